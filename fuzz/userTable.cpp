// Fuzz target for the user table file parser. The first byte says what the rest
// is: 0, a file as it stands (its integrity value checked as stored); any other
// value, a file first sealed with the fuzzing machine's key (its last 20 bytes
// replaced by the integrity value), so that the rules of the records are reached
// past the integrity check. A finding: a crash, users left after a refusal, or an
// accepted table without its one built-in user or that does not read back the
// same from its own image.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "users/machineKey.h"
#include "users/userTableFile.h"

namespace {

using namespace korval;

constexpr size_t maximumInput = 1 << 16;

void check(bool condition) {
    if (!condition) std::abort();
}

const gmachineKey& fuzzingKey() {
    static const gmachineKey key = machineKeyOf("korval-fuzz-machine", machineKeyConstants[0].defaultValue,
                                                machineKeyConstants[1].defaultValue);
    return key;
}

void seal(std::vector<uint8_t>& image) {
    if (image.size() < 20) return;
    const size_t records = image.size() - 20;
    const gsha1Digest integrity = integrityValue(std::span(image).first(records), fuzzingKey());
    std::copy(integrity.begin(), integrity.end(), image.begin() + static_cast<ptrdiff_t>(records));
}

void checkAccepted(const guserTable& users) {
    int builtIns = 0;
    users.forEach([&](const guser& user) {
        builtIns += user.builtIn;
        check(user.level >= lowestUserLevel && user.level <= highestUserLevel);
    });
    check(builtIns == 1);
    guserTable again;
    check(parseUserTable(userTableImage(users, fuzzingKey()), fuzzingKey(), again) == guserTableFault::none);
    check(again.count() == users.count());
    users.forEach([&](const guser& user) {
        const guser* read = again.find(user.name());
        check(read && read->salt == user.salt && read->digest == user.digest && read->level == user.level &&
              read->signOnPeriodMs == user.signOnPeriodMs && read->builtIn == user.builtIn);
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > maximumInput) return 0;
    std::vector<uint8_t> image(data + 1, data + size);
    if (data[0] != 0) seal(image);
    guserTable users;
    if (parseUserTable(image, fuzzingKey(), users) != guserTableFault::none) {
        check(users.count() == 0);
        return 0;
    }
    checkAccepted(users);
    return 0;
}
