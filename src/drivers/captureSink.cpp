// The capture texts of a transmission, and the printing sink.
#include "drivers/captureSink.h"

#include "foundation/messageText.h"

namespace korval {

// Bytes 0x20 to 0x7E other than the backslash are copied as they are. Every other byte becomes
// "\x" and two uppercase hex digits, high nibble first: 0x0D gives "\x0D" and the backslash gives
// "\x5C". As a result, any backslash in the output starts an escape.
std::string escapedBytes(std::string_view bytes) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char byte : bytes) {
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            out += static_cast<char>(byte);
        } else {
            out += "\\x";
            out += hex[byte >> 4];
            out += hex[byte & 0x0F];
        }
    }
    return out;
}

// For example, port "COM1", text "Réponse valide reçue" and bytes "OK\r" give "COM1: Réponse
// valide reçue [OK\x0D]".
std::string captureLine(std::string_view portName, std::string_view text, std::string_view bytes) {
    std::string line;
    line.append(portName).append(": ").append(text);
    if (!bytes.empty()) line.append(" [").append(escapedBytes(bytes)).append("]");
    return line;
}

void gstreamCaptureSink::captured(std::string_view portName, std::string_view text, std::string_view bytes) {
    // The lock covers both the write and the flush, so lines from ports sharing one stream never
    // interleave.
    std::lock_guard lock(mutex_);
    out_ << captureLine(portName, text, bytes) << '\n' << std::flush;
}

// Without a remote command (polling), ^1 is the request and ^2 the driver. With one, ^1 is the
// remote command, ^2 the request and ^3 the driver. The shorter patterns leave the later arguments
// unused.
std::string transmissionText(const gtransmission& sent) {
    std::string_view pattern;
    if (sent.remoteCommand.empty()) {
        pattern = "Commande « ^1 » envoyée à ^2";
        return std::string(fillMessage(pattern, {sent.request, sent.driver}).view());
    }
    if (sent.request.empty()) {
        pattern = sent.expectsResponse ? "Commande non-standarde avec réponse « ^2 » envoyée à ^3 par télécommande « ^1 »"
                                       : "Commande non-standarde envoyée par télécommande « ^1 »";
    } else {
        pattern = sent.isReply ? "Réplique « ^2 » envoyée à ^3 par télécommande « ^1 »"
                               : "Commande « ^2 » envoyée à ^3 par télécommande « ^1 »";
    }
    return std::string(fillMessage(pattern, {sent.remoteCommand, sent.request, sent.driver}).view());
}

}  // namespace korval
