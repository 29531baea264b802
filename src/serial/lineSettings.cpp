// Line settings text: a strict left-to-right reader and its formatter.
#include "serial/lineSettings.h"

#include <array>

namespace korval {

namespace {

// Position i holds the name of gflowControl value i; readFlowControl casts the matched index back
// to the enum, and flowControlName indexes by it, so the order must follow the enum's numbering.
constexpr std::array<std::string_view, 4> flowControlNames = {"no flow control", "RTS/CTS", "XON/XOFF", "DTR/DSR"};

// Reads an unsigned decimal number at position; false without a digit or past
// the 32-bit range.
bool readNumber(std::string_view text, size_t& position, uint32_t& out) {
    // Accumulated in 64 bits so the check below catches overflow before narrowing: "4294967296"
    // passes UINT32_MAX only at its last digit and is rejected.
    uint64_t value = 0;
    size_t start = position;
    while (position < text.size() && text[position] >= '0' && text[position] <= '9') {
        value = value * 10 + static_cast<uint64_t>(text[position++] - '0');
        if (value > UINT32_MAX) return false;
    }
    out = static_cast<uint32_t>(value);
    // False when not a single digit was read, such as at a comma or at the end of the text.
    return position > start;
}

bool readText(std::string_view text, size_t& position, std::string_view expected) {
    if (text.substr(position, expected.size()) != expected) return false;
    position += expected.size();
    return true;
}

bool readParity(std::string_view text, size_t& position, gparity& out) {
    if (position >= text.size()) return false;
    switch (text[position++]) {
        case 'N': out = gparity::none; return true;
        case 'E': out = gparity::even; return true;
        case 'O': out = gparity::odd; return true;
        default: return false;
    }
}

bool readStopBits(std::string_view text, size_t& position, int32_t& out) {
    if (position >= text.size() || (text[position] != '1' && text[position] != '2')) return false;
    // The character is already known to be '1' or '2', so subtracting '0' gives the stop bits 1 or
    // 2.
    out = text[position++] - '0';
    return true;
}

// Matches the whole remainder exactly, so trailing spaces or extra text after the name reject the
// line.
bool readFlowControl(std::string_view rest, gflowControl& out) {
    for (size_t i = 0; i < flowControlNames.size(); ++i) {
        if (rest == flowControlNames[i]) {
            out = static_cast<gflowControl>(i);
            return true;
        }
    }
    return false;
}

}  // namespace

bool parseLineSettings(std::string_view text, glineSettings& out) {
    glineSettings parsed;
    size_t position = 0;
    uint32_t dataBits = 0;
    // Steps run left to right and stop at the first failure. "9600, 8N1, no flow control" reads
    // 9600, ", ", 8, then N directly after the digits, then 1, ", " and the name. Data bits are
    // read unsigned, then must lie between 1 and INT32_MAX to fit the int32_t field.
    bool ok = readNumber(text, position, parsed.baudRate) && readText(text, position, ", ") &&
              readNumber(text, position, dataBits) && dataBits >= 1 && dataBits <= INT32_MAX &&
              readParity(text, position, parsed.parity) && readStopBits(text, position, parsed.stopBits) &&
              readText(text, position, ", ") && readFlowControl(text.substr(position), parsed.flowControl);
    // Everything was read into the local parsed, so a failure leaves out as it was.
    if (!ok) return false;
    parsed.dataBits = static_cast<int32_t>(dataBits);
    out = parsed;
    return true;
}

std::string formatLineSettings(const glineSettings& settings) {
    static constexpr char parityLetters[] = {'N', 'E', 'O'};
    auto parity = static_cast<size_t>(settings.parity);
    std::string text = std::to_string(settings.baudRate) + ", " + std::to_string(settings.dataBits);
    // A parity value outside the enum is written as '?', which parseLineSettings would reject.
    text += parity < 3 ? parityLetters[parity] : '?';
    text += std::to_string(settings.stopBits) + ", ";
    text += flowControlName(settings.flowControl);
    return text;
}

std::string_view flowControlName(gflowControl flowControl) {
    auto index = static_cast<size_t>(flowControl);
    // An unknown value is named "no flow control".
    return index < flowControlNames.size() ? flowControlNames[index] : flowControlNames[0];
}

glineTerm lineTermFromNumber(int32_t number) {
    // The settings numbers 1 to 3 equal the enum values of cr, lf and crLf; anything else, 0
    // included, gives none.
    return number >= 1 && number <= 3 ? static_cast<glineTerm>(number) : glineTerm::none;
}

std::string_view lineTermBytes(glineTerm term) {
    switch (term) {
        case glineTerm::cr: return "\r";
        case glineTerm::lf: return "\n";
        case glineTerm::crLf: return "\r\n";
        case glineTerm::none: break;
    }
    return "";
}

}  // namespace korval
