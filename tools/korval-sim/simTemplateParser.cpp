// Messages of a rules file: literal bytes (escapes decoded) and value fields.
#include "simTemplateParser.h"

#include <cstring>

#include "stationfile/valueFields.h"

namespace korval {

namespace {

// Eight bytes of packed BCD hold 16 decimal digits; parseSimFormat accepts bcd1 up to this.
constexpr int widestBcd = 8;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// At most two digits from text[at], so that no width or precision runs away.
void skipDigits(std::string_view text, size_t& at) {
    for (int taken = 0; taken < 2 && at < text.size() && isDigit(text[at]); ++taken) ++at;
}

// "%" [flags] [width] ["." precision] conversion, and nothing else.
bool isConversion(std::string_view text) {
    size_t at = 1;
    while (at < text.size() && at <= 5 && std::strchr("-+ 0#", text[at]) && text[at] != '\0') ++at;
    skipDigits(text, at);
    if (at < text.size() && text[at] == '.') skipDigits(text, ++at);
    // strchr also matches the terminating null, hence the test against '\0' here and in the flag
    // loop.
    return at + 1 == text.size() && std::strchr("diuxXofFeEgG", text[at]) && text[at] != '\0';
}

bool binaryFormat(std::string_view text, simFormat& out) {
    static const struct {
        const char* name;
        int width;
        simByteOrder order;
    } binaries[] = {{"byte", 1, simByteOrder::bigEndian},  {"be16", 2, simByteOrder::bigEndian},
                    {"le16", 2, simByteOrder::littleEndian}, {"be32", 4, simByteOrder::bigEndian},
                    {"le32", 4, simByteOrder::littleEndian}};
    for (const auto& binary : binaries) {
        if (text == binary.name) {
            out = {simFormatKind::binary, {}, binary.width, binary.order};
            return true;
        }
    }
    return false;
}

// The name ends at the first colon; without one the piece keeps the simFormat defaults, printf
// "%g". A value declared on a later line is not yet in rules and fails here.
bool valueField(std::string_view field, const simRules& rules, simPiece& piece, std::string& error) {
    size_t colon = field.find(':');
    std::string_view name = field.substr(0, colon);
    piece.value = rules.valueIndex(name);
    if (piece.value < 0) {
        error = "no value named \"" + std::string(name) + "\" (values are declared before the rules that use them)";
        return false;
    }
    if (colon == std::string_view::npos) return true;
    std::string_view format = field.substr(colon + 1);
    if (parseSimFormat(format, piece.format)) return true;
    error = "unknown format \"" + std::string(format) + "\" (printf such as %05.1f, bcd1 to bcd8, byte, be16, le16, be32, le32)";
    return false;
}

// Consecutive literal bytes share one piece; a new one starts at the beginning or after a value
// piece, whose value index is 0 or more.
void appendLiteral(simTemplate& out, char byte) {
    if (out.empty() || out.back().value >= 0) out.push_back({});
    out.back().bytes += byte;
}

}  // namespace

bool parseSimFormat(std::string_view text, simFormat& out) {
    if (!text.empty() && text[0] == '%') {
        if (!isConversion(text)) return false;
        out = {simFormatKind::printf, std::string(text), 1, simByteOrder::bigEndian};
        return true;
    }
    // bcd1 to bcd8: the digit is the width in bytes.
    if (text.size() == 4 && text.substr(0, 3) == "bcd" && text[3] >= '1' && text[3] <= '0' + widestBcd) {
        out = {simFormatKind::bcd, {}, text[3] - '0', simByteOrder::bigEndian};
        return true;
    }
    return binaryFormat(text, out);
}

bool parseSimTemplate(std::string_view raw, const simRules& rules, simTemplate& out, std::string& error) {
    simTemplate pieces;
    uint32_t at = 0;
    while (at < raw.size()) {
        char byte = raw[at];
        if (byte == '\\') {
            if (!decodeEscape(raw, at, byte)) {
                error = "bad escape in a message (\\xHH takes two hexadecimal digits)";
                return false;
            }
            appendLiteral(pieces, byte);
        } else if (byte == '{') {
            // The field runs to the first '}' after the '{', so "{temp:%5.1f}" yields the field
            // "temp:%5.1f".
            size_t close = raw.find('}', at);
            if (close == std::string_view::npos) {
                error = "missing '}' after a value field";
                return false;
            }
            simPiece piece;
            if (!valueField(raw.substr(at + 1, close - at - 1), rules, piece, error)) return false;
            pieces.push_back(std::move(piece));
            at = static_cast<uint32_t>(close + 1);
        } else {
            appendLiteral(pieces, byte);
            ++at;
        }
    }
    // A message of nothing, such as reply "", is refused; out is written only on success.
    if (pieces.empty()) {
        error = "empty message";
        return false;
    }
    out = std::move(pieces);
    return true;
}

}  // namespace korval
