// Recognising replies and cutting fields.
#include "drivers/responseDecoding.h"

#include <span>

#include "drivers/driver.h"
#include "drivers/matchSequence.h"
#include "drivers/responseField.h"

namespace korval {

namespace {

// The mask's own pattern wins; otherwise the driver's is used. Null means the element is absent.
const gbytePattern* either(const std::optional<gbytePattern>& own, const std::optional<gbytePattern>& fallBack) {
    if (own) return &*own;
    return fallBack ? &*fallBack : nullptr;
}

// The sequence may start anywhere in the bytes. The last element matches lazily, taking its
// shortest match.
gsequenceMatch find(std::span<const gbytePattern* const> patterns, std::string_view bytes) {
    return matchSequence(patterns, bytes, gmatchStart::anywhere, gmatchLast::lazy);
}

}  // namespace

// PATTERN has no driver fallback. mask() is dereferenced, so the response must have a mask.
greplyPatterns::greplyPatterns(const gdriverResponse& response, const gdriver& driver) {
    const gmask& mask = *response.mask();
    sequence_[0] = either(mask.prefix(), driver.prefix());
    sequence_[1] = mask.pattern() ? &*mask.pattern() : nullptr;
    sequence_[2] = either(mask.suffix(), driver.suffix());
    error_ = either(mask.errorPattern(), driver.errorPattern());
}

// The data is the span from where PREFIX's match ends to where PATTERN's ends. Example: PREFIX
// "<", PATTERN two digits, SUFFIX ">" on "xx<12>" gives ends 3 and 5, so the data is "12".
grecognised greplyPatterns::recognise(std::string_view received) const {
    gsequenceMatch match = find(sequence_, received);
    if (match.matched()) return {greplyKind::valid, received.substr(match.ends[0], match.ends[1] - match.ends[0])};
    // The error pattern is tried only after the response failed. Neither a none nor an error
    // result carries any data.
    return {matchesError(received) ? greplyKind::error : greplyKind::none, {}};
}

// Without an error pattern, no reply counts as an error.
bool greplyPatterns::matchesError(std::string_view received) const {
    if (!error_) return false;
    const gbytePattern* alone[] = {error_};
    return find(alone, received).matched();
}

// Signed 64-bit arithmetic keeps a negative OFFSET or an overlong LENGTH from wrapping. Example:
// data "T=25C", KEY "T=", OFFSET 0, LENGTH 0 give start 2 and length 3, so the field is "25C". A
// start at or past the end leaves a length of 0 or less, and the result is none.
std::optional<std::string_view> fieldBytes(const gresponseField& field, std::string_view data) {
    int64_t start = 0;
    if (field.key()) {
        const gbytePattern* key[] = {&*field.key()};
        gsequenceMatch match = find(key, data);
        if (!match.matched()) return std::nullopt;
        start = match.ends[0];
    }
    start += field.offset();
    auto size = static_cast<int64_t>(data.size());
    int64_t length = field.length() != 0 ? field.length() : size - start;
    if (start < 0 || length <= 0 || start + length > size) return std::nullopt;
    return data.substr(static_cast<size_t>(start), static_cast<size_t>(length));
}

// A field missing from a valid reply fails as not a communication loss.
void decodeFields(const std::vector<gresponseField*>& fields, std::string_view data) {
    for (gresponseField* field : fields) {
        std::optional<std::string_view> bytes = fieldBytes(*field, data);
        if (bytes) {
            field->decode(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
        } else {
            field->fail(false);
        }
    }
}

// Every field fails with the same flag.
void failFields(const std::vector<gresponseField*>& fields, bool communicationLost) {
    for (gresponseField* field : fields) field->fail(communicationLost);
}

}  // namespace korval
