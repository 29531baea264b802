// The JSON the bridge publishes: a register's state (its value as its class gives
// it, the text its operator reads with units, its flags, the time of the change)
// and a logged event (time, colour letter, text). Texts are UTF-8; a byte that is
// not part of valid UTF-8 is taken as Latin-1.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace korval {

class gregister;
struct gloggedEvent;

// {"value":...,"text":"...","noValue":b,"alarm":b,"acknowledged":b,"masked":b,
//  "hidden":b,"time":"YYYY-MM-DDTHH:MM:SS.mmmZ"}. The value is 0 or 1 for a bistate,
// an integer for a digital, a number for an analog, a string for a string
// register, and null without a value. Read on the processing queue.
void writeRegisterPayload(std::string& out, gregister& reg, std::chrono::system_clock::time_point changedAt);

// {"time":"YYYY-MM-DDTHH:MM:SSZ","kind":"R","text":"..."}
std::string eventPayload(const gloggedEvent& event);

// text as the contents of a JSON string, quotes included.
void appendJsonString(std::string& out, std::string_view text);

}  // namespace korval
