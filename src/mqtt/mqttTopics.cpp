// Topic names and their escaping.
#include "mqtt/mqttTopics.h"

namespace korval {

size_t utf8SequenceLength(std::string_view text) {
    if (text.empty()) return 0;
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    size_t length = 0;
    // The second byte's allowed range is narrowed for some lead bytes: E0 80 80 would be an
    // overlong form, and the raised low bound of 0xA0 rejects it.
    unsigned char low = 0x80, high = 0xBF;  // the bounds of the second byte
    // Leads C0 and C1 could only start overlong forms, and 0x80 to 0xBF are continuation bytes, so
    // all of these fall to 0.
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;         // no overlong forms
        if (lead == 0xED) high = 0x9F;        // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;        // nothing beyond U+10FFFF
    } else {
        return 0;
    }
    // A sequence cut short by the end of the text is invalid too.
    if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    }
    return length;
}

std::string escapeTopicLevel(std::string_view name) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string level;
    level.reserve(name.size());
    while (!name.empty()) {
        const unsigned char c = static_cast<unsigned char>(name.front());
        const size_t length = utf8SequenceLength(name);
        // Escaping '%' itself keeps the encoding reversible. An invalid byte is escaped alone, so
        // 0xFF becomes "%FF" and "a/b" becomes "a%2Fb".
        const bool escaped = c == '%' || c == '/' || c == '+' || c == '#' || c < 0x20 || c == 0x7F || length == 0;
        if (escaped) {
            level += '%';
            level += hex[c >> 4];
            level += hex[c & 0x0F];
            name.remove_prefix(1);
        } else {
            level.append(name.substr(0, length));
            name.remove_prefix(length);
        }
    }
    return level;
}

std::string stationTopicName(std::string_view stationFileName) {
    const size_t dot = stationFileName.find_last_of('.');
    // Only the last extension goes: "plant.stn" gives "plant" and "a.b.c" gives "a.b". A name
    // whose only dot comes first, such as ".stn", is kept whole.
    return std::string(dot == std::string_view::npos || dot == 0 ? stationFileName : stationFileName.substr(0, dot));
}

gmqttTopics::gmqttTopics(std::string_view prefix, std::string_view stationName)
    : station(std::string(prefix) + "/" + escapeTopicLevel(stationName)) {}

std::string gmqttTopics::registerTopic(std::string_view registerName) const {
    return station + "/registers/" + escapeTopicLevel(registerName);
}

}  // namespace korval
