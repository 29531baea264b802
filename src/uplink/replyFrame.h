// The RERoz reply: ACK or NAK, the line's address, the command letter, the text,
// ETX and the BCC over all of them, and the texts the station answers itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korval {

enum class greplyKind { ack, nak };

struct guplinkReply {
    greplyKind kind = greplyKind::ack;
    std::string text;

    bool operator==(const guplinkReply&) const = default;
};

// The letter of a reply to a frame without data, which has no character to repeat.
constexpr char rerozNoLetter = ' ';

// The texts of the station's own refusals.
namespace rerozText {
constexpr std::string_view noHandler = "OPC";            // no handler, no station, programs cannot run
constexpr std::string_view tooLong = "PRM##";            // more characters than the command takes
constexpr std::string_view badUserRequest = "PRM01";     // 'U' with a second character other than '-', 'R'
constexpr std::string_view noUser = "PRM02";             // sign-on without a user
constexpr std::string_view userRefused = "USR";          // sign-on, sign-off or acknowledgement refused
}  // namespace rerozText

// "PRM%02d": position is one more than the furthest parameter any candidate
// matched; at most 99.
std::string parameterMismatchText(size_t position);
// "PRG%04d%s": the line of the error (at most 9999) and the error's text.
std::string programErrorText(uint32_t line, std::string_view errorText);

// The bytes of the whole frame, written in one write.
std::string replyFrame(greplyKind kind, uint8_t address, char letter, std::string_view text);

}  // namespace korval
