// Recognising a response or message in received bytes (its PREFIX, PATTERN and
// SUFFIX, each the mask's own or else the driver's, then the error pattern) and
// cutting the fields of a recognised one out of its data. Decoding runs on the
// processing queue.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace korval {

class gbytePattern;
class gdriver;
class gdriverResponse;
class gresponseField;

enum class greplyKind { none, valid, error };

struct grecognised {
    greplyKind kind = greplyKind::none;
    std::string_view data;  // valid: the bytes PATTERN alone matched
};

// The patterns that recognise one response of a driver. The error pattern is tried
// only when the response itself does not match.
class greplyPatterns {
public:
    greplyPatterns(const gdriverResponse& response, const gdriver& driver);
    grecognised recognise(std::string_view received) const;
    bool matchesError(std::string_view received) const;

private:
    const gbytePattern* sequence_[3];  // PREFIX, PATTERN, SUFFIX; absent ones null
    const gbytePattern* error_;
};

// Where a field lies in the data: after its KEY (found anywhere) or at the start,
// plus OFFSET, LENGTH bytes or the rest; none when it is not wholly inside.
std::optional<std::string_view> fieldBytes(const gresponseField& field, std::string_view data);

// Each field decodes its bytes, or fails (not a communication loss) without them.
void decodeFields(const std::vector<gresponseField*>& fields, std::string_view data);
void failFields(const std::vector<gresponseField*>& fields, bool communicationLost);

}  // namespace korval
