// gcaptureSink: where a port's data capture goes while it records: each entry is
// one of the capture texts (a transmission, a valid or error reply, a time-out, a
// message...) with the bytes it is about, perhaps none. The texts are the system's
// own; gstreamCaptureSink prints them, one entry a line, bytes escaped.
#pragma once

#include <mutex>
#include <ostream>
#include <string>
#include <string_view>

namespace korval {

class gcaptureSink {
public:
    virtual ~gcaptureSink() = default;
    // Called on the port's thread.
    virtual void captured(std::string_view portName, std::string_view text, std::string_view bytes) = 0;
};

// "PORT: text" then, when there are bytes, " [bytes]" with every byte outside
// printable ASCII (and the backslash) written \xHH.
class gstreamCaptureSink final : public gcaptureSink {
public:
    explicit gstreamCaptureSink(std::ostream& out) : out_(out) {}
    void captured(std::string_view portName, std::string_view text, std::string_view bytes) override;

private:
    std::mutex mutex_;  // several ports may print to one stream
    std::ostream& out_;
};

std::string escapedBytes(std::string_view bytes);
// One entry as the sinks show it: "PORT: text", then " [bytes]" when there are any.
std::string captureLine(std::string_view portName, std::string_view text, std::string_view bytes);

// Who a transmission is for, which chooses its capture text.
struct gtransmission {
    std::string_view request;       // empty: a request without a name
    std::string_view driver;
    std::string_view remoteCommand; // empty: polling
    bool isReply = false;
    bool expectsResponse = false;
};
std::string transmissionText(const gtransmission& sent);

namespace captureText {
inline constexpr std::string_view leftOver = "Charactères superflues dans la mémoire tampon";
inline constexpr std::string_view noResponseRequired = "(Pas de réponse requise)";
inline constexpr std::string_view validResponse = "Réponse valide reçue";
inline constexpr std::string_view errorResponse = "Réponse d'erreur reçue";
inline constexpr std::string_view timedOut = "Dépassement du temps imparti";
inline constexpr std::string_view unknownMessage = "Message inconnu reçu";
inline constexpr std::string_view messageReceived = "Message « ^1 » reçu de ^2";
inline constexpr std::string_view replySent = "Réplique envoyée";
}  // namespace captureText

}  // namespace korval
