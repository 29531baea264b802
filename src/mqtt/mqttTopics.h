// The topics the bridge publishes on: <prefix>/<station>/registers/<register>,
// <prefix>/<station>/events and <prefix>/<station>/status. Names from the station
// are escaped so that each stays one topic level whatever it holds.
#pragma once

#include <string>
#include <string_view>

namespace korval {

// '%' followed by two upper-case hex digits stands for '%', '/', '+', '#', a
// control byte, and any byte that is not part of valid UTF-8; everything else is
// kept. The escaping is reversible and leaves ordinary names readable.
std::string escapeTopicLevel(std::string_view name);

// The length of the valid UTF-8 sequence at the start of text (1 to 4), or 0.
size_t utf8SequenceLength(std::string_view text);

// The station's name in topics: the file's name without its extension.
std::string stationTopicName(std::string_view stationFileName);

struct gmqttTopics {
    std::string station;  // "<prefix>/<station>", the station level escaped

    gmqttTopics(std::string_view prefix, std::string_view stationName);
    std::string registerTopic(std::string_view registerName) const;
    std::string events() const { return station + "/events"; }
    std::string status() const { return station + "/status"; }
};

}  // namespace korval
