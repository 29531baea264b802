// Reply frames and the numbered reply texts.
#include "uplink/replyFrame.h"

#include <algorithm>
#include <cstdio>

#include "uplink/frameReader.h"

namespace korval {

std::string parameterMismatchText(size_t position) {
    char text[8];
    // Positions above 99 are held at 99 so "PRM" and two digits fit the buffer: position 150 gives
    // "PRM99", position 3 gives "PRM03".
    std::snprintf(text, sizeof text, "PRM%02zu", std::min<size_t>(position, 99));
    return text;
}

std::string programErrorText(uint32_t line, std::string_view errorText) {
    char number[8];
    std::snprintf(number, sizeof number, "%04u", std::min<uint32_t>(line, 9999));
    return "PRG" + std::string(number) + std::string(errorText);
}

std::string replyFrame(greplyKind kind, uint8_t address, char letter, std::string_view text) {
    std::string frame;
    frame.reserve(text.size() + 5);
    frame.push_back(static_cast<char>(kind == greplyKind::ack ? rerozByte::ack : rerozByte::nak));
    frame.push_back(static_cast<char>(address));
    frame.push_back(letter);
    frame.append(text);
    frame.push_back(static_cast<char>(rerozByte::etx));
    // The BCC is the exclusive-or of every byte before it, from ACK or NAK through ETX, and is
    // appended last.
    uint8_t bcc = 0;
    for (char byte : frame) bcc ^= static_cast<uint8_t>(byte);
    frame.push_back(static_cast<char>(bcc));
    return frame;
}

}  // namespace korval
