// Building, parsing and reading the user table file. Parsing takes the rules in
// order and refuses the whole file at the first one broken.
#include "users/userTableFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/korvalPaths.h"

namespace korval {

namespace {

// Sizes in a record after the name's zero byte: salt, digest, level, period.
constexpr size_t saltSize = 4, digestSize = 20, periodSize = 4;
// A record is the name, its zero byte and these 4 + 20 + 1 + 4 = 29 bytes, so an empty name still
// takes 30 bytes.
constexpr size_t recordTail = saltSize + digestSize + 1 + periodSize;
constexpr size_t integritySize = 20;
// The level byte of the built-in user. It is read back as highestUserLevel, and userTableImage
// writes 5 again whatever that user's level is.
constexpr uint8_t builtInMark = 5;
// A one-character name gives a 31-byte record, plus the 20-byte integrity value, for 51 bytes. Any
// image of 50 bytes or fewer is refused as tooShort before any record is read.
constexpr size_t minimumImage = 51;

// Writes the low byte first: 0x01020304 is appended as 04 03 02 01.
void appendLittleEndian(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// The caller must make sure at + 3 lies inside bytes. In readRecord, the size check before each
// use makes sure of this.
uint32_t littleEndianAt(std::span<const uint8_t> bytes, size_t at) {
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
}

// The record that starts at at; nullptr with fault set when it breaks a rule.
std::unique_ptr<guser> readRecord(std::span<const uint8_t> image, size_t& at, guserTableFault& fault) {
    // A name ends at the first zero byte from at onward, so a stored name can never contain one.
    const auto zero = std::find(image.begin() + static_cast<ptrdiff_t>(at), image.end(), uint8_t{0});
    if (zero == image.end()) {
        fault = guserTableFault::unterminatedName;
        return nullptr;
    }
    const size_t nameEnd = static_cast<size_t>(zero - image.begin());
    const size_t tail = nameEnd + 1;
    // The record's 29 bytes and the 20-byte integrity value must both still fit, so the last
    // record can never run into the trailing digest. The subtraction cannot wrap, because the zero
    // byte was found before the end, so tail is at most the image size.
    if (image.size() - tail < recordTail + integritySize) {
        fault = guserTableFault::truncatedRecord;
        return nullptr;
    }
    // The level byte follows the salt and the digest: tail + 24.
    const uint8_t level = image[tail + saltSize + digestSize];
    if (level < lowestUserLevel || level > builtInMark) {
        fault = guserTableFault::badLevel;
        return nullptr;
    }
    auto user = std::make_unique<guser>();
    // The name is the bytes from at up to the zero byte, without it, so a zero byte at at gives an
    // empty name.
    user->setName(gstr(reinterpret_cast<const char*>(image.data() + at), static_cast<uint32_t>(nameEnd - at)));
    user->salt = littleEndianAt(image, tail);
    std::copy_n(image.begin() + static_cast<ptrdiff_t>(tail + saltSize), digestSize, user->digest.begin());
    user->builtIn = level == builtInMark;
    user->level = user->builtIn ? highestUserLevel : level;
    // The four bytes are read back as a signed value. userTableImage writes signOnPeriodMs through
    // uint32_t, so a negative period survives the round trip unchanged.
    user->signOnPeriodMs = static_cast<int32_t>(littleEndianAt(image, tail + saltSize + digestSize + 1));
    // The caller's cursor moves past the record only on success. On a fault it is left where it
    // was.
    at = tail + recordTail;
    return user;
}

// Reads only the structure. The integrity value is checked afterwards by parseUserTable, so a file
// with a broken structure reports its structural fault and never badIntegrity.
guserTableFault readRecords(std::span<const uint8_t> image, guserTable& users) {
    if (image.size() > maximumUserTableSize) return guserTableFault::tooLarge;
    if (image.size() < minimumImage) return guserTableFault::tooShort;
    bool builtInSeen = false;
    size_t at = 0;
    do {
        guserTableFault fault = guserTableFault::none;
        std::unique_ptr<guser> user = readRecord(image, at, fault);
        if (!user) return fault;
        if (user->builtIn && builtInSeen) return guserTableFault::secondBuiltIn;
        builtInSeen = builtInSeen || user->builtIn;
        // A failed add is reported as duplicateName.
        if (!users.add(std::move(user))) return guserTableFault::duplicateName;
    } while (image.size() - at > integritySize);
    return builtInSeen ? guserTableFault::none : guserTableFault::noBuiltIn;
}

}  // namespace

std::filesystem::path userTablePath() { return machineFolder() / "users"; }

// The key is hashed after the records. A file copied from another machine, or with any record byte
// changed, therefore gets a different value.
gsha1Digest integrityValue(std::span<const uint8_t> records, const gmachineKey& key) { return sha1({records, key}); }

// Records follow forEach order, each as readRecord expects it, and the integrity value over all of
// them comes last.
std::vector<uint8_t> userTableImage(const guserTable& users, const gmachineKey& key) {
    std::vector<uint8_t> image;
    users.forEach([&](const guser& user) {
        const std::string_view name = user.name().view();
        image.insert(image.end(), name.begin(), name.end());
        image.push_back(0);
        appendLittleEndian(image, user.salt);
        image.insert(image.end(), user.digest.begin(), user.digest.end());
        image.push_back(user.builtIn ? builtInMark : static_cast<uint8_t>(user.level));
        appendLittleEndian(image, static_cast<uint32_t>(user.signOnPeriodMs));
    });
    const gsha1Digest integrity = integrityValue(image, key);
    image.insert(image.end(), integrity.begin(), integrity.end());
    return image;
}

guserTableFault parseUserTable(std::span<const uint8_t> image, const gmachineKey& key, guserTable& users) {
    // Emptied first, so records from an earlier table never mix with the new ones.
    users.clear();
    guserTableFault fault = readRecords(image, users);
    if (fault == guserTableFault::none) {
        // readRecords succeeded, so the image holds at least 51 bytes and records is at least 31.
        const size_t records = image.size() - integritySize;
        gsha1Digest stored{};
        std::copy_n(image.begin() + static_cast<ptrdiff_t>(records), integritySize, stored.begin());
        if (!sameDigest(stored, integrityValue(image.first(records), key))) fault = guserTableFault::badIntegrity;
    }
    // Records added before a later fault, or before a failed integrity check, are dropped too. On
    // any fault users is left empty.
    if (fault != guserTableFault::none) users.clear();
    return fault;
}

std::optional<std::vector<uint8_t>> readUserTableFile(const std::filesystem::path& file) {
    const int descriptor = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        // A missing file is not an error here. Every other failure to open throws.
        if (errno == ENOENT) return std::nullopt;
        throw std::runtime_error("open " + file.string() + ": " + std::strerror(errno));
    }
    std::vector<uint8_t> bytes;
    std::array<uint8_t, 4096> buffer{};
    // Reading stops once the limit is passed, at most 4096 bytes beyond it. parseUserTable then
    // refuses the image as tooLarge without the rest of the file being read.
    while (bytes.size() <= maximumUserTableSize) {
        const ssize_t got = read(descriptor, buffer.data(), buffer.size());
        // A read interrupted by a signal is retried, not treated as a failure.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            // The reason is copied before close, since close may change errno.
            const std::string reason = std::strerror(errno);
            close(descriptor);
            throw std::runtime_error("read " + file.string() + ": " + reason);
        }
        if (got == 0) break;
        bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + got);
    }
    close(descriptor);
    return bytes;
}

}  // namespace korval
