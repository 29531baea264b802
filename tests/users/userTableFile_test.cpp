// The user table file: its exact layout, the parser's rules, damaged and foreign
// files that end in the built-in user alone, and saves that a kill cannot tear.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <thread>

#include "platform/replaceFile.h"
#include "securityFixture.h"
#include "support/childProcess.h"
#include "users/userTableFile.h"

namespace korval {
namespace {

using namespace test;
using bytes = std::vector<uint8_t>;

// fill sets every field. For fill 2 the salt is 0x22446688 (the multiplication wraps at 32 bits),
// each digest byte is 2, and the period is 120000 ms.
std::unique_ptr<guser> makeUser(const std::string& name, uint8_t fill, int32_t level, bool builtIn = false) {
    auto user = std::make_unique<guser>();
    user->setName(gstr(std::string_view(name)));
    user->salt = 0x11223344u * fill;
    user->digest.fill(fill);
    user->level = level;
    user->signOnPeriodMs = 60000 * fill;
    user->builtIn = builtIn;
    return user;
}

// One record as the file lays it out.
bytes record(const std::string& name, uint32_t salt, uint8_t digestFill, uint8_t level, uint32_t period) {
    // Layout: the name's bytes and a zero byte, the salt in four bytes low first, 20 digest bytes,
    // one level byte, and the period in four bytes low first. That makes 29 bytes after the name's
    // terminator, for example 44 bytes for "Administrateur".
    bytes out(name.begin(), name.end());
    out.push_back(0);
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(salt >> shift));
    out.insert(out.end(), 20, digestFill);
    out.push_back(level);
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(period >> shift));
    return out;
}

// The 20-byte integrity value covers all the records under the machine key and is appended after
// the last record.
bytes sealed(bytes records, const gmachineKey& key) {
    const gsha1Digest integrity = integrityValue(records, key);
    records.insert(records.end(), integrity.begin(), integrity.end());
    return records;
}

// Taken by value so the left operand can be extended and returned.
bytes operator+(bytes a, const bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class userTableFile : public securityFixture {};

// The built-in user at level 4 is stored with level byte 5. The first seven bytes show the name
// and terminator, then the salt low byte first, then the first digest byte.
TEST_F(userTableFile, laysOutEachRecordThenTheIntegrityValue) {
    guserTable users;
    auto builtIn = makeUser("A", 0xAB, 4, true);
    builtIn->salt = 0x11223344;
    builtIn->signOnPeriodMs = 0x01020304;
    users.add(std::move(builtIn));
    const bytes expected = sealed(record("A", 0x11223344, 0xAB, 5, 0x01020304), key());
    EXPECT_EQ(userTableImage(users, key()), expected);
    EXPECT_EQ(bytes(expected.begin(), expected.begin() + 7), (bytes{'A', 0, 0x44, 0x33, 0x22, 0x11, 0xAB}));
}

// Records come back in table order, with every field equal, non-ASCII names included.
TEST_F(userTableFile, readsBackWhatItWroteInTableOrder) {
    guserTable users;
    users.add(makeUser("Administrateur du système", 1, 4, true));
    users.add(makeUser("alice", 2, 1));
    users.add(makeUser("bob", 3, 3));
    users.add(makeUser("Émile", 4, 2));
    guserTable read;
    ASSERT_EQ(parseUserTable(userTableImage(users, key()), key(), read), guserTableFault::none);
    std::vector<const guser*> written, back;
    users.forEach([&](const guser& u) { written.push_back(&u); });
    read.forEach([&](const guser& u) { back.push_back(&u); });
    ASSERT_EQ(back.size(), written.size());
    for (size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i]->name(), written[i]->name());
        EXPECT_EQ(back[i]->salt, written[i]->salt);
        EXPECT_EQ(back[i]->digest, written[i]->digest);
        EXPECT_EQ(back[i]->level, written[i]->level);
        EXPECT_EQ(back[i]->signOnPeriodMs, written[i]->signOnPeriodMs);
        EXPECT_EQ(back[i]->builtIn, written[i]->builtIn);
    }
}

struct damagedFile {
    const char* what;
    std::function<bytes(const gmachineKey& key)> make;
    // fault none means the case only requires some fault, not a particular one.
    guserTableFault fault;  // none: any fault will do
};

// 99 bytes: the built-in record at 0 to 43 (name 0 to 13, salt 15 to 18, digest 19 to 38), alice's
// record at 44 to 78, and the integrity value at 79 to 98.
bytes valid(const gmachineKey& key) {
    return sealed(record("Administrateur", 1, 0xAA, 5, 0) + record("alice", 2, 0xBB, 2, 60000), key);
}

// XOR with 0x20 swaps the case of an ASCII letter, so a flipped name still parses, and only the
// integrity value catches it.
bytes flipped(bytes image, size_t at) {
    image[at] ^= 0x20;
    return image;
}

const damagedFile damagedFiles[] = {
    {"an empty file", [](const gmachineKey&) { return bytes{}; }, guserTableFault::tooShort},
    {"50 bytes",
     [](const gmachineKey& key) {
         bytes image = valid(key);
         image.resize(50);
         return image;
     },
     guserTableFault::tooShort},
    {"a name without its zero byte", [](const gmachineKey&) { return bytes(80, 'A'); },
     guserTableFault::unterminatedName},
    {"a file cut short by one byte",
     [](const gmachineKey& key) {
         bytes image = sealed(record("Administrateur", 1, 0xAA, 5, 0), key);
         image.pop_back();
         return image;
     },
     guserTableFault::truncatedRecord},
    {"a level of 0", [](const gmachineKey& key) { return sealed(record("Admin", 1, 0xAA, 5, 0) + record("x", 1, 1, 0, 0), key); },
     guserTableFault::badLevel},
    {"a level of 6", [](const gmachineKey& key) { return sealed(record("Admin", 1, 0xAA, 6, 0), key); },
     guserTableFault::badLevel},
    {"the built-in user twice",
     [](const gmachineKey& key) { return sealed(record("Admin", 1, 0xAA, 5, 0) + record("Other", 2, 0xBB, 5, 0), key); },
     guserTableFault::secondBuiltIn},
    {"no built-in user",
     [](const gmachineKey& key) { return sealed(record("alice", 1, 0xAA, 4, 0) + record("bob", 2, 0xBB, 1, 0), key); },
     guserTableFault::noBuiltIn},
    {"one name twice",
     [](const gmachineKey& key) {
         return sealed(record("Admin", 1, 0xAA, 5, 0) + record("bob", 2, 0xBB, 1, 0) + record("bob", 3, 0xCC, 2, 0), key);
     },
     guserTableFault::duplicateName},
    {"a flipped byte in a name", [](const gmachineKey& key) { return flipped(valid(key), 2); },
     guserTableFault::badIntegrity},
    {"a flipped byte in a salt", [](const gmachineKey& key) { return flipped(valid(key), 16); },
     guserTableFault::badIntegrity},
    {"a flipped byte in a digest", [](const gmachineKey& key) { return flipped(valid(key), 30); },
     guserTableFault::badIntegrity},
    {"a level raised from 2 to 3",
     [](const gmachineKey& key) {
         bytes image = valid(key);
         // 15 + 29 + 6 + 24 = 74 is alice's level byte: "alice" and its zero take 6 bytes, and the
         // level follows 4 salt and 20 digest bytes. Going from 2 to 3 is still a valid level, so
         // only the integrity check can catch it.
         image[15 + 29 + 6 + 24] = 3;
         return image;
     },
     guserTableFault::badIntegrity},
    {"a flipped byte in the integrity value", [](const gmachineKey& key) { return flipped(valid(key), 98); },
     guserTableFault::badIntegrity},
    {"bytes after the integrity value", [](const gmachineKey& key) { return valid(key) + bytes(7, 'x'); },
     guserTableFault::none},
    {"a file sealed on another computer",
     [](const gmachineKey&) { return valid(machineKeyOf("another machine", 1, 2)); }, guserTableFault::badIntegrity},
    {"two megabytes", [](const gmachineKey& key) { return valid(key) + bytes(2 << 20, 0); },
     guserTableFault::tooLarge},
};

// users already holds two users from a good parse, and each failed parse must leave it empty.
// Opening on a damaged file lists only the built-in user, at level 4, with the default password.
// It shows usersDamaged exactly once per open and leaves the file untouched.
TEST_F(userTableFile, aDamagedFileIsRefusedWholeAndLeavesTheBuiltInUserAlone) {
    guserTable users;
    ASSERT_EQ(parseUserTable(valid(key()), key(), users), guserTableFault::none);
    ASSERT_EQ(users.count(), 2u);
    for (const damagedFile& damaged : damagedFiles) {
        SCOPED_TRACE(damaged.what);
        const bytes image = damaged.make(key());
        const guserTableFault fault = parseUserTable(image, key(), users);
        if (damaged.fault == guserTableFault::none) {
            EXPECT_NE(fault, guserTableFault::none);
        } else {
            EXPECT_EQ(fault, damaged.fault);
        }
        EXPECT_EQ(users.count(), 0u);

        writeTable(image);
        const size_t shownBefore = ui.shown.lines().size();
        auto security = openSecurity();
        const std::vector<guserListing> listed = security->users();
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_TRUE(listed[0].builtIn);
        EXPECT_EQ(listed[0].name, userMessage::builtInName.text);
        EXPECT_EQ(listed[0].level, 4);
        EXPECT_TRUE(security->usesDefaultPassword());
        const std::vector<std::string> shown = ui.shown.lines();
        ASSERT_EQ(shown.size(), shownBefore + 1);
        EXPECT_EQ(shown.back(), userMessage::usersDamaged.text);
        EXPECT_EQ(readTable(), image) << "the file stays until the next save";
    }
}

// The machine id feeds the key, so the table sealed on the first computer fails its integrity
// check on the second. Adding bob saves a table sealed with the second key, holding the built-in
// user and bob.
TEST_F(userTableFile, aFileFromAnotherComputerIsReplacedAtTheNextSave) {
    useMachineId("first-computer");
    {
        auto security = openSecurity();
        addUser(*security, "alice", "password");
    }
    useMachineId("second-computer");
    auto security = openSecurity();
    // A zero wait only looks at what was already shown, since the message appears during the open.
    EXPECT_TRUE(ui.shown.waitFor(std::string(userMessage::usersDamaged.text), std::chrono::milliseconds(0)));
    EXPECT_FALSE(security->checkPassword("alice", "password"));
    addUser(*security, "bob", "password");
    guserTable users;
    EXPECT_EQ(parseUserTable(readTable(), key(), users), guserTableFault::none);
    EXPECT_EQ(users.count(), 2u);
}

// Without a file, the built-in user exists in memory only, no message is shown, and the file is
// not created.
TEST_F(userTableFile, noFileMeansTheBuiltInUserWithoutAMessage) {
    auto security = openSecurity();
    EXPECT_EQ(security->users().size(), 1u);
    EXPECT_TRUE(ui.shown.lines().empty());
    EXPECT_FALSE(std::filesystem::exists(tablePath)) << "nothing is written until a change";
}

// A directory at the table path cannot be read as a file, and opening throws instead of falling
// back to the built-in user.
TEST_F(userTableFile, aFileThatCannotBeReadStopsTheSetUp) {
    std::filesystem::create_directory(tablePath);
    EXPECT_THROW(openSecurity(), std::runtime_error);
}

// A child saves one of two tables after the other as fast as it can and is killed
// at a random moment: the file is then one of them, whole.
TEST_F(userTableFile, aSaveKilledAtAnyMomentLeavesTheOldFileOrTheNewOne) {
    // Two tables of 401 users each, differing in digest fill, salt, period and level, are large
    // enough that a write spans many bytes.
    std::vector<bytes> images;
    for (int version = 0; version < 2; ++version) {
        guserTable users;
        users.add(makeUser("Admin", 1, 4, true));
        for (int i = 0; i < 400; ++i) users.add(makeUser("user" + std::to_string(i), uint8_t(version + 2), 1 + version));
        images.push_back(userTableImage(users, key()));
    }
    // replaceFile returns false when it succeeds, so this writes the first table before any child
    // starts.
    ASSERT_FALSE(replaceFile(tablePath, images[0]));
    // Fixed seed, so the kill delays, 500 to 20499 µs, repeat from run to run.
    std::mt19937 random(12345);
    for (int round = 0; round < 25; ++round) {
        childRun child = startChild([&] {
            for (size_t i = 0;; ++i) {
                // The child returns 1 only when a save fails, so it never ends by itself while
                // saves succeed.
                if (replaceFile(tablePath, images[i % 2])) return 1;
            }
        });
        std::this_thread::sleep_for(std::chrono::microseconds(500 + random() % 20000));
        kill(child.pid, SIGKILL);
        // -1 is the expected status after SIGKILL. Any other status means the child ended on its
        // own.
        EXPECT_EQ(exitStatus(child), -1) << "the child stopped saving by itself";
        const bytes left = readTable();
        // Whatever moment the kill hit, the file must equal one whole table and parse without a
        // fault.
        EXPECT_TRUE(left == images[0] || left == images[1]) << "round " << round << ": " << left.size() << " bytes";
        guserTable users;
        EXPECT_EQ(parseUserTable(left, key(), users), guserTableFault::none);
    }
}

// Past RLIMIT_FSIZE a write fails with EFBIG (SIGXFSZ ignored), as on a full disk.
TEST_F(userTableFile, aSaveThatCannotWriteKeepsTheOldFileAndTheChangeInMemory) {
    auto security = openSecurity();
    addUser(*security, "alice", "password");
    const bytes before = readTable();

    // With SIGXFSZ ignored, a write past the 16-byte soft limit fails with EFBIG instead of ending
    // the process. The hard limit is kept so the old limit can be restored right after the save.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit small{16, limit.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const guserChange change = security->addUser("bob", "password", "password");
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    signal(SIGXFSZ, SIG_DFL);

    // The save fault names the aside file, which is the table path followed by a dot and more. The
    // old file is unchanged, yet bob is still known in memory.
    EXPECT_EQ(change.outcome, guserOutcome::notSaved);
    EXPECT_EQ(change.saveFault.rfind("write " + tablePath.string() + ".", 0), 0u) << change.saveFault;
    EXPECT_EQ(readTable(), before);
    EXPECT_TRUE(security->checkPassword("bob", "password"));
    std::vector<std::string> left;
    // No file whose name starts with "users." may remain in the folder after the failed save.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) left.push_back(entry.path().filename());
    EXPECT_EQ(std::count_if(left.begin(), left.end(), [](const std::string& n) { return n.rfind("users.", 0) == 0; }),
              0) << "the aside file is removed";
    // saveUsers returns false on success, and the retried save now writes bob into the file.
    EXPECT_FALSE(security->saveUsers()) << "the next save writes the change";
    EXPECT_NE(readTable(), before);
}

}  // namespace
}  // namespace korval
