// Register and event payloads in JSON.
#include "mqtt/mqttPayloads.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "log/loggedEvent.h"
#include "mqtt/mqttTopics.h"
#include "registers/analogSupplement.h"
#include "registers/digitalSupplement.h"
#include "registers/register.h"
#include "registers/registerValueText.h"
#include "registers/stringSupplement.h"

namespace korval {

namespace {

// name carries the comma, the quoted key and the colon, so the call writes a whole JSON member;
// the value is the bare literal true or false.
void appendBool(std::string& out, const char* name, bool value) {
    out += name;
    out += value ? "true" : "false";
}

void appendValue(std::string& out, gregister& reg) {
    gregisterSupplement* supplement = reg.supplement();
    // A register without a value, or without a supplement to read one from, gives the JSON null;
    // otherwise the supplement's class picks the form.
    if (reg.noValue() || !supplement) {
        out += "null";
        return;
    }
    switch (supplement->classCode()) {
        // A bistate is written as 1 when its condition is abnormal and 0 otherwise.
        case classBistate: out += reg.condition() == gcondition::abnormal ? '1' : '0'; return;
        case classDigital: out += std::to_string(reg.getDigitalSupplement()->value()); return;
        case classAnalog: {
            const double value = reg.getAnalogSupplement()->value();
            // NaN and infinities have no JSON number form, so they are written as null.
            if (!std::isfinite(value)) {
                out += "null";
                return;
            }
            char number[32];
            // Up to 15 significant digits and no trailing zeros: 0.1 is written as "0.1" and 2.0
            // as "2".
            std::snprintf(number, sizeof number, "%.15g", value);
            out += number;
            return;
        }
        case classString: appendJsonString(out, reg.getStringSupplement()->value().view()); return;
    }
    // A class code that none of the four cases handles also gives null.
    out += "null";
}

void appendTime(std::string& out, std::chrono::system_clock::time_point at) {
    const auto since = at.time_since_epoch();
    const std::time_t seconds = std::chrono::duration_cast<std::chrono::seconds>(since).count();
    // The remainder keeps only the part below a second: 1500 ms since the epoch gives 1 second and
    // 500 ms, written "1970-01-01T00:00:01.500Z".
    const int milliseconds = int(std::chrono::duration_cast<std::chrono::milliseconds>(since).count() % 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[80];
    std::snprintf(text, sizeof text, "\"%04d-%02d-%02dT%02d:%02d:%02d.%03dZ\"", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, milliseconds);
    out += text;
}

}  // namespace

void appendJsonString(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    while (!text.empty()) {
        const unsigned char c = static_cast<unsigned char>(text.front());
        // The length is found before the byte tests, and it decides whether a byte that needs no
        // escape is copied as a sequence or re-encoded.
        const size_t length = utf8SequenceLength(text);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        } else if (length == 0) {
            // Latin-1: the byte is the code point, written as UTF-8.
            out += char(0xC0 | (c >> 6));
            // For example, 0xE9 is written as 0xC3 0xA9.
            out += char(0x80 | (c & 0x3F));
        } else {
            // A valid sequence, ASCII included, is copied whole. The continue skips the
            // single-byte step below.
            out.append(text.substr(0, length));
            text.remove_prefix(length);
            continue;
        }
        text.remove_prefix(1);
    }
    out += '"';
}

void writeRegisterPayload(std::string& out, gregister& reg, std::chrono::system_clock::time_point changedAt) {
    // The buffer is cleared first, so a caller may reuse one string for many payloads.
    out.clear();
    out += "{\"value\":";
    appendValue(out, reg);
    out += ",\"text\":";
    appendJsonString(out, reg.noValue() ? std::string() : registerValueText(reg));
    appendBool(out, ",\"noValue\":", reg.noValue());
    // Only an alarm register whose abnormal state is shown counts as an alarm.
    appendBool(out, ",\"alarm\":", reg.isAlarmRegister() && reg.abnormalShown());
    appendBool(out, ",\"acknowledged\":", reg.acknowledged());
    appendBool(out, ",\"masked\":", reg.masked());
    appendBool(out, ",\"hidden\":", reg.hidden());
    out += ",\"time\":";
    appendTime(out, changedAt);
    out += '}';
}

std::string eventPayload(const gloggedEvent& event) {
    char time[128];
    // The event's time fields are printed as they stand, with no milliseconds, and are marked Z.
    std::snprintf(time, sizeof time, "{\"time\":\"%04d-%02d-%02dT%02d:%02d:%02dZ\"", event.time.year, event.time.month,
                  event.time.day, event.time.hour, event.time.minute, event.time.second);
    std::string out = time;
    out += ",\"kind\":\"";
    out += colourLetter(event.type);
    out += "\",\"text\":";
    appendJsonString(out, event.text.view());
    out += '}';
    return out;
}

}  // namespace korval
