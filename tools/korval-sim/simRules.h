// The rules of the equipment simulator, as read from a rules file: the values it
// shows, the requests it answers, the messages it sends on its own and the faults
// it makes. The file format is described in docs/simulator.md.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "drivers/bytePattern.h"

namespace korval {

using simClock = std::chrono::steady_clock;
using simDuration = std::chrono::milliseconds;

enum class simValueKind { fixed, counter, ramp, walk, toggle };

// counter: low, low + step, ... up to high, then low again. ramp: from start up to
// high and back down to low, by step. walk: a random step within ±step, kept
// between low and high. toggle: low and high in turn. period 0: the value takes
// its next step each time a message shows it, else once per period.
struct simValueRule {
    std::string name;
    simValueKind kind = simValueKind::fixed;
    double low = 0;
    double high = 0;
    double step = 1;
    double start = 0;
    simDuration period{0};
};

// How a value is written into a message. printf: a conversion such as "%05.1f"
// (integer conversions take the value rounded). bcd: packed decimal digits, most
// significant first, in width bytes. binary: the value rounded, its two's
// complement cut to width bytes (1, 2 or 4) in the given byte order.
enum class simFormatKind { printf, bcd, binary };
enum class simByteOrder { bigEndian, littleEndian };

struct simFormat {
    simFormatKind kind = simFormatKind::printf;
    std::string conversion = "%g";  // printf only
    int width = 1;                  // bcd and binary: bytes
    simByteOrder order = simByteOrder::bigEndian;
};

// A message to send: literal bytes and values (by index into simRules::values).
struct simPiece {
    std::string bytes;
    int value = -1;  // -1: a literal piece
    simFormat format;
};
using simTemplate = std::vector<simPiece>;

enum class simAction { reply, flood, silence };

// A request recognised by a byte pattern (full variant), and what it causes.
struct simRequestRule {
    std::shared_ptr<const gbytePattern> pattern;
    simAction action = simAction::reply;
    simTemplate reply;
    simDuration delay{0};  // reply: before it is sent; flood, silence: how long it lasts
};

struct simPeriodicRule {
    simDuration period{0};
    simTemplate message;
};

struct simRules {
    std::vector<simValueRule> values;
    std::vector<simRequestRule> requests;
    std::vector<simPeriodicRule> periodic;
    double lossPercent = 0;
    double garblePercent = 0;
    uint32_t seed = 1;

    int valueIndex(std::string_view name) const;  // -1 when no value has that name
};

// What reading a rules file found: ok, or the line (from 1) and the fault.
struct simRulesParse {
    bool ok = false;
    int line = 0;
    std::string message;
};

simRulesParse parseSimRules(std::string_view text, simRules& out);
// The file read whole, then parsed; a file that cannot be read answers line 0.
simRulesParse loadSimRules(const std::string& path, simRules& out);

}  // namespace korval
