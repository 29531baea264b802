// glineSettings: the line settings of a serial line (speed, character frame, flow
// control) and their text form "9600, 8N1, no flow control", as PORT declarations,
// the uplink configuration and the log printer give them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korval {

// Stored as numbers in settings (log printer, uplink): never renumber.
enum class gparity : int32_t { none = 0, even = 1, odd = 2 };
enum class gflowControl : int32_t { none = 0, rtsCts = 1, xonXoff = 2, dtrDsr = 3 };
// The end of a line sent to a printer or a device; LineTerm settings use 1 to 3.
enum class glineTerm : int32_t { none = 0, cr = 1, lf = 2, crLf = 3 };

struct glineSettings {
    uint32_t baudRate = 19200;
    int32_t dataBits = 8;
    gparity parity = gparity::none;
    int32_t stopBits = 1;
    gflowControl flowControl = gflowControl::none;

    bool operator==(const glineSettings&) const = default;
};

// "%d, %d%c%d, %s": baud rate, data bits (at least 1), parity letter N, E or O,
// stop bits 1 or 2, a flow-control name. Any deviation rejects the whole text and
// leaves out untouched.
bool parseLineSettings(std::string_view text, glineSettings& out);
std::string formatLineSettings(const glineSettings& settings);

// "no flow control", "RTS/CTS", "XON/XOFF", "DTR/DSR".
std::string_view flowControlName(gflowControl flowControl);
// Out-of-range numbers (from settings) give none.
glineTerm lineTermFromNumber(int32_t number);
std::string_view lineTermBytes(glineTerm term);

}  // namespace korval
