// SHA-1, HMAC-SHA1 and password digests against known answers; the machine key
// from its file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/settingsStore.h"
#include "support/temporaryHome.h"
#include "users/machineKey.h"
#include "users/passwordDigest.h"
#include "users/sha1.h"

namespace korval {
namespace {

// Lowercase hex, two digits a byte; the buffer holds the two digits and the terminating NUL.
std::string hex(const gsha1Digest& digest) {
    std::string text;
    for (uint8_t byte : digest) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", byte);
        text += pair;
    }
    return text;
}

// Known answers for "abc", the empty string and a million 'a's.
TEST(sha1, answersThePublishedVectors) {
    EXPECT_EQ(hex(sha1({bytesOf("abc")})), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(hex(sha1({bytesOf("")})), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    // A million bytes fill many 64-byte blocks, so the block loop and the length field are
    // exercised well beyond a single block.
    const std::string million(1000000, 'a');
    EXPECT_EQ(hex(sha1({bytesOf(million)})), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

TEST(sha1, digestsItsPartsAsOneString) {
    // sha1 takes a list of parts and digests them as if joined; an empty part adds nothing.
    EXPECT_EQ(sha1({bytesOf("a"), bytesOf(""), bytesOf("bc")}), sha1({bytesOf("abc")}));
}

TEST(sha1, hmacAnswersTheFirstPublishedCase) {
    // A key of twenty 0x0b bytes.
    const std::string key(20, '\x0b');
    EXPECT_EQ(hex(hmacSha1(bytesOf(key), bytesOf("Hi There"))), "b617318655057264e28bc0b6fb378c8ef146be00");
}

TEST(sha1, sameDigestTellsEveryByte) {
    const gsha1Digest digest = sha1({bytesOf("abc")});
    // The low bit of each byte is flipped in turn, so a comparison that skipped any byte would
    // pass one of these and fail.
    for (size_t i = 0; i < digest.size(); ++i) {
        gsha1Digest other = digest;
        other[i] ^= 0x01;
        EXPECT_FALSE(sameDigest(digest, other)) << "byte " << i;
    }
    EXPECT_TRUE(sameDigest(digest, sha1({bytesOf("abc")})));
}

// SHA-1 of 01 02 03 04, A0 B0 C0 D0 and "secret", worked out with sha1sum.
TEST(passwordDigest, isTheDigestOfBothSaltsBigEndianThenThePassword) {
    EXPECT_EQ(hex(passwordDigest(0x01020304, 0xA0B0C0D0, "secret")), "954dbfec9f0fa90948afa6c4d4da866cd938f65d");
}

TEST(passwordDigest, randomSaltsDiffer) {
    const uint32_t first = randomSalt();
    bool differs = false;
    // Up to four more draws: one equal draw can happen by chance, so the check only asks that one
    // of them differs.
    for (int i = 0; i < 4 && !differs; ++i) differs = randomSalt() != first;
    EXPECT_TRUE(differs);
}

class machineKeyFile : public ::testing::Test {
protected:
    // The variable is removed so that a later test does not read this test's id file.
    void TearDown() override { unsetenv("KORVAL_MACHINE_ID_FILE"); }
    // Each call writes the id file, names it and reads the key through a fresh settings store, so
    // the constants are always their defaults.
    gmachineKey keyOfFile(const std::string& contents) {
        const auto file = test::writeFile("machine-id", contents);
        setenv("KORVAL_MACHINE_ID_FILE", file.c_str(), 1);
        gsettingsStore machine(test::freshFolder() / "machine.settings");
        return machineKey(machine);
    }
};

TEST_F(machineKeyFile, isTheKeyedDigestOfTheIdWithoutItsBlanks) {
    // The key expected for the bare id with the two default constants.
    const gmachineKey expected =
        machineKeyOf("3d1219c7c4c5", machineKeyConstants[0].defaultValue, machineKeyConstants[1].defaultValue);
    EXPECT_EQ(keyOfFile("3d1219c7c4c5\n"), expected);
    // Blanks and a carriage return around the id are dropped, and only the first line is read.
    EXPECT_EQ(keyOfFile("  3d1219c7c4c5 \r\nsecond line\n"), expected);
    EXPECT_NE(keyOfFile("3d1219c7c4c6\n"), expected);
    // The constants take part in the key: the same id with other constants gives another key.
    EXPECT_NE(machineKeyOf("3d1219c7c4c5", 1, 2), expected);
}

TEST_F(machineKeyFile, takesItsConstantsFromTheSettings) {
    const auto file = test::writeFile("machine-id", "abc\n");
    setenv("KORVAL_MACHINE_ID_FILE", file.c_str(), 1);
    gsettingsStore machine(test::freshFolder() / "machine.settings");
    // The constants are read from the Security section in place of their defaults.
    machine.writeNumber("Security", "MachineKeyConstant1", 7);
    machine.writeNumber("Security", "MachineKeyConstant2", -1);
    // The stored -1 is taken as the unsigned 32-bit 0xFFFFFFFF.
    EXPECT_EQ(machineKey(machine), machineKeyOf("abc", 7, 0xFFFFFFFFu));
}

TEST_F(machineKeyFile, refusesAMissingOrEmptyId) {
    // An id of blanks only is refused with an exception.
    EXPECT_THROW(keyOfFile(" \n"), std::runtime_error);
    // A file that does not exist: the message names the open and carries the system's reason.
    setenv("KORVAL_MACHINE_ID_FILE", (test::freshFolder() / "none").c_str(), 1);
    gsettingsStore machine(test::freshFolder() / "machine.settings");
    try {
        machineKey(machine);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("open "), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("No such file"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace korval
