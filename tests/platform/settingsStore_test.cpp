// gsettingsStore in one process: the three value types, reads of the wrong type,
// letter case of keys and names, removal and enumeration, opening failures, a busy
// file, and several threads sharing one store.
#include "platform/settingsStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/temporaryHome.h"

namespace korval {
namespace {

using namespace std::string_literals;
using Names = std::vector<std::string>;
using Values = std::vector<gsettingsValueName>;

// Each test gets a new folder and a store on test.settings inside it. file is declared before
// store, so it is initialized first. The store's initializer reads it.
class settingsStoreTest : public ::testing::Test {
protected:
    std::filesystem::path file = test::freshFolder() / "test.settings";
    gsettingsStore store{file};
};

TEST_F(settingsStoreTest, NumbersReadBackExactlyAcrossTheWholeRange) {
    // The values cover zero, both signs and both ends of the 32-bit range. The call with default 7
    // must still return the stored value whenever one is present.
    for (int32_t number : {0, 1, -1, 60000, INT32_MIN, INT32_MAX}) {
        ASSERT_TRUE(store.writeNumber("Settings\\LogPort", "LoadDelay", number));
        EXPECT_EQ(store.readNumber("Settings\\LogPort", "LoadDelay"), number);
        EXPECT_EQ(store.readNumber("Settings\\LogPort", "LoadDelay", 7), number);
    }
}

TEST_F(settingsStoreTest, TextsReadBackByteForByte) {
    // The cases include the empty text and "a\0b"s, which the s suffix keeps at three bytes with
    // the NUL inside. They also include non-ASCII UTF-8 and a text shaped like SQL, which must
    // come back as plain text.
    for (const std::string& text : {""s, "COM1"s, "19200, 8N1, no flow control"s, "a\0b"s, "Fichiers de station é"s,
                                    "'); DROP TABLE settingsValues; --"s}) {
        ASSERT_TRUE(store.writeText("Settings", "LogFile", text));
        EXPECT_EQ(store.readText("Settings", "LogFile"), text);
        EXPECT_EQ(store.readText("Settings", "LogFile", "fallback"), text);
    }
}

TEST_F(settingsStoreTest, BinaryValuesReadBackIncludingEmptyAndZeroBytes) {
    // The 100 bytes are mostly zeros, so zero bytes inside a value must not shorten it.
    std::vector<uint8_t> addresses(100, 0);
    addresses[0] = 192;
    addresses[99] = 255;
    // An empty vector compares equal only to an optional that holds a value. An empty binary value
    // therefore reads back as present and empty, not as absent.
    for (const auto& bytes : {std::vector<uint8_t>{}, std::vector<uint8_t>{0}, addresses}) {
        ASSERT_TRUE(store.writeBinary("Settings", "RemoteHostAddresses", bytes));
        EXPECT_EQ(store.readBinary("Settings", "RemoteHostAddresses"), bytes);
    }
}

// Without a default, a missing value reads as std::nullopt. With a default, a missing value or a
// missing key yields that default.
TEST_F(settingsStoreTest, AbsentValuesAndKeysReadAsAbsentOrTheDefault) {
    store.writeNumber("Settings", "UseGMT", 1);
    EXPECT_EQ(store.readNumber("Settings", "SlowPolling"), std::nullopt);
    EXPECT_EQ(store.readNumber("Nowhere\\At All", "UseGMT", 2048), 2048);
    EXPECT_EQ(store.readText("Settings\\LogPort", "DevicePath", "COM1"), "COM1");
    EXPECT_EQ(store.readBinary("Settings", "RemoteHostAddresses"), std::nullopt);
}

// Each value keeps the type it was written with, and nothing is converted. The text "1" does not
// read as the number 1, and the number 1 reads as absent for both the text and the binary readers.
TEST_F(settingsStoreTest, AValueOfAnotherTypeReadsAsAbsent) {
    store.writeText("Register Data\\demo.stn\\PUMP1", "Masked", "1");
    store.writeNumber("Register Data\\demo.stn\\PUMP1", "Inverted", 1);
    store.writeBinary("Register Data\\demo.stn\\PUMP1", "Name", std::vector<uint8_t>{'P'});

    EXPECT_EQ(store.readNumber("Register Data\\demo.stn\\PUMP1", "Masked", 0), 0);
    EXPECT_EQ(store.readText("Register Data\\demo.stn\\PUMP1", "Inverted"), std::nullopt);
    EXPECT_EQ(store.readBinary("Register Data\\demo.stn\\PUMP1", "Inverted"), std::nullopt);
    EXPECT_EQ(store.readText("Register Data\\demo.stn\\PUMP1", "Name", "declared"), "declared");
    EXPECT_EQ(store.readNumber("Register Data\\demo.stn\\PUMP1", "Name"), std::nullopt);
}

// A rewrite with another type replaces the old entry instead of adding one beside it. values()
// lists a single entry with the new type.
TEST_F(settingsStoreTest, RewritingAValueWithAnotherTypeReplacesItsType) {
    store.writeText("Settings", "LogFileSize", "2048");
    store.writeNumber("Settings", "LogFileSize", 4096);
    EXPECT_EQ(store.readText("Settings", "LogFileSize"), std::nullopt);
    EXPECT_EQ(store.readNumber("Settings", "LogFileSize"), 4096);
    EXPECT_EQ(store.values("Settings"), (Values{{"LogFileSize", gsettingsType::Number}}));
}

// The second write differs only in letter case, so it overwrites the first value with 0. subKeys
// and values still report the spelling from the first write.
TEST_F(settingsStoreTest, KeysAndNamesMatchInAnyCaseAndKeepTheirFirstSpelling) {
    store.writeNumber("Register Data\\demo.stn\\PUMP1", "Masked", 1);
    store.writeNumber("REGISTER DATA\\Demo.STN\\pump1", "MASKED", 0);

    EXPECT_EQ(store.readNumber("register data\\DEMO.stn\\Pump1", "masked"), 0);
    EXPECT_EQ(store.subKeys(""), Names{"Register Data"});
    EXPECT_EQ(store.subKeys("register DATA"), Names{"demo.stn"});
    EXPECT_EQ(store.subKeys("Register Data\\DEMO.STN"), Names{"PUMP1"});
    EXPECT_EQ(store.values("register data\\demo.stn\\pump1"), (Values{{"Masked", gsettingsType::Number}}));
}

TEST_F(settingsStoreTest, AccentedCapitalsMatchTheirSmallLetters) {
    store.writeText("Register Data\\Éclairage.stn\\LAMPE", "Name", "Hall d'entrée");
    // É and é match, as do the other letters. The read finds the text written under a differently
    // cased key and name.
    EXPECT_EQ(store.readText("register data\\éCLAIRAGE.STN\\lampe", "NAME"), "Hall d'entrée");
    // × and ÷ are not letters: they stay apart.
    store.writeNumber("Settings", "a×b", 1);
    EXPECT_EQ(store.readNumber("Settings", "a÷b"), std::nullopt);
}

TEST_F(settingsStoreTest, StrayBackslashesNameTheSameKey) {
    // Leading, doubled and trailing backslashes are dropped. The key resolves to Settings\LogPort,
    // and no empty subkey appears.
    store.writeNumber("\\Settings\\\\LogPort\\", "Enable", 1);
    EXPECT_EQ(store.readNumber("Settings\\LogPort", "Enable"), 1);
    EXPECT_EQ(store.subKeys("Settings"), Names{"LogPort"});
}

// The root key "" holds values of its own. values("") lists only those values and none that belong
// to its subkeys.
TEST_F(settingsStoreTest, TheRootKeyHoldsValuesOfItsOwn) {
    store.writeText("", "LogBrowser", "/usr/bin/less");
    store.writeNumber("Settings", "UseGMT", 1);
    EXPECT_EQ(store.readText("", "LogBrowser"), "/usr/bin/less");
    EXPECT_EQ(store.values(""), (Values{{"LogBrowser", gsettingsType::Text}}));
}

// Writing under a deep path creates every parent on the way. "Drivers" and "Drivers\demo.stn"
// appear although nothing was written to them directly.
TEST_F(settingsStoreTest, WritingCreatesEveryParentAndEnumerationIsInCaseInsensitiveOrder) {
    store.writeNumber("RERoz\\ttyS1", "Open", 1);
    store.writeNumber("RERoz\\*Defaults", "Address", 32);
    store.writeNumber("RERoz\\ttyS0", "Open", 0);
    store.writeText("RERoz\\ttyS0", "CommSettings", "19200, 8N1, no flow control");
    store.writeNumber("RERoz\\ttyS0", "address", 33);
    store.writeNumber("Security", "AllowConnect", 1);
    store.writeNumber("Drivers\\demo.stn\\ttyS0", "PUMPDRV", 0);

    EXPECT_EQ(store.subKeys(""), (Names{"Drivers", "RERoz", "Security"}));
    EXPECT_EQ(store.subKeys("Drivers"), Names{"demo.stn"});
    EXPECT_EQ(store.subKeys("RERoz"), (Names{"*Defaults", "ttyS0", "ttyS1"}));
    EXPECT_EQ(store.subKeys("RERoz\\ttyS0"), Names{});
    EXPECT_EQ(store.subKeys("Missing"), Names{});
    // The order ignores case: "address" < "CommSettings" < "Open", as a < c < o. A plain byte
    // order would put 'C' and 'O' ahead of 'a'. In the same way, '*' sorts before 't' in the
    // subkeys of RERoz.
    EXPECT_EQ(store.values("RERoz\\ttyS0"), (Values{{"address", gsettingsType::Number},
                                                    {"CommSettings", gsettingsType::Text},
                                                    {"Open", gsettingsType::Number}}));
}

TEST_F(settingsStoreTest, AValueOfAnyTypeReadsBackWithItsType) {
    store.writeNumber("Security", "Salt", -5);
    store.writeText("Security", "DefaultPassword", "secret");
    store.writeBinary("Settings", "RemoteHostAddresses", std::vector<uint8_t>{192, 0});
    // readValue returns the value as a gsettingsData holding whichever type was stored. Key and
    // name match in any case here too.
    EXPECT_EQ(store.readValue("security", "salt"), gsettingsData(int32_t{-5}));
    EXPECT_EQ(store.readValue("Security", "DefaultPassword"), gsettingsData("secret"s));
    EXPECT_EQ(store.readValue("Settings", "RemoteHostAddresses"), gsettingsData(std::vector<uint8_t>{192, 0}));
    // Salt exists only under Security, so the same name under Settings is absent.
    EXPECT_EQ(store.readValue("Settings", "Salt"), std::nullopt);
}

TEST_F(settingsStoreTest, ListingWalksAKeyAndEverythingBelowItWithTheStoredSpelling) {
    using Entries = std::vector<gsettingsEntry>;
    store.writeText("", "LogBrowser", "less");
    store.writeNumber("Settings\\LogPort", "BaudRate", 9600);
    store.writeNumber("Settings", "UseGMT", 1);
    store.writeBinary("Settings\\Sounds", "Alarm", std::vector<uint8_t>{1, 2});
    store.writeNumber("Security", "Salt", 7);
    store.writeNumber("SettingsOther", "Near", 1);
    // The listing of a key starts with that key's own values, then walks its subkeys. Every entry
    // carries the key path as first written, not as the query spelled it.
    const Entries settings{{"Settings", "UseGMT", 1},
                           {"Settings\\LogPort", "BaudRate", 9600},
                           {"Settings\\Sounds", "Alarm", std::vector<uint8_t>{1, 2}}};
    EXPECT_EQ(store.listValues("SETTINGS"), settings);
    // The query may use any case and may end in a backslash. The result still names the key as
    // stored.
    EXPECT_EQ(store.listValues("settings\\logport\\"), (Entries{{"Settings\\LogPort", "BaudRate", 9600}}));
    EXPECT_EQ(store.listValues("Nowhere"), Entries{});
    // The s suffix makes "less" a std::string text value. The full walk from the root puts the
    // whole Settings subtree before SettingsOther.
    Entries everything{{"", "LogBrowser", "less"s}, {"Security", "Salt", 7}};
    everything.insert(everything.end(), settings.begin(), settings.end());
    everything.push_back({"SettingsOther", "Near", 1});
    EXPECT_EQ(store.listValues(""), everything);
}

TEST_F(settingsStoreTest, DeletingAValueLeavesItsNeighboursAndItsKey) {
    store.writeNumber("Settings", "UseGMT", 1);
    store.writeNumber("Settings", "SlowPolling", 1);
    // deleteValue matches key and name in any case. It returns true even when the value or its key
    // does not exist.
    EXPECT_TRUE(store.deleteValue("SETTINGS", "usegmt"));
    EXPECT_TRUE(store.deleteValue("Settings", "UseGMT"));  // already gone
    EXPECT_TRUE(store.deleteValue("Missing", "UseGMT"));

    EXPECT_EQ(store.readNumber("Settings", "UseGMT"), std::nullopt);
    EXPECT_EQ(store.readNumber("Settings", "SlowPolling"), 1);
    store.deleteValue("Settings", "SlowPolling");
    // Deleting the last value of a key leaves the key itself in place.
    EXPECT_EQ(store.subKeys(""), Names{"Settings"});
}

TEST_F(settingsStoreTest, DeletingAKeyRemovesEverythingBelowItButNotKeysThatShareItsPrefix) {
    store.writeNumber("Register Data\\demo.stn\\PUMP1", "Masked", 1);
    store.writeNumber("Register Data\\demo.stn\\PUMP1\\Deeper", "Masked", 1);
    store.writeNumber("Register Data\\demo.stn\\PUMP2", "Masked", 1);
    store.writeNumber("Register Data\\demo.stn", "Own", 1);
    store.writeNumber("Register Data\\demo.stn2\\PUMP1", "Masked", 1);
    store.writeNumber("Register Data\\demo.stn]\\PUMP1", "Masked", 1);

    // Deleting a key removes its own values and every key at any depth below it. demo.stn2 and
    // demo.stn] survive: their names run on past "demo.stn", so they are siblings, not children.
    EXPECT_TRUE(store.deleteKey("REGISTER DATA\\Demo.stn"));

    EXPECT_EQ(store.subKeys("Register Data"), (Names{"demo.stn2", "demo.stn]"}));
    EXPECT_EQ(store.readNumber("Register Data\\demo.stn", "Own"), std::nullopt);
    EXPECT_EQ(store.readNumber("Register Data\\demo.stn\\PUMP1\\Deeper", "Masked"), std::nullopt);
    EXPECT_EQ(store.readNumber("Register Data\\demo.stn2\\PUMP1", "Masked"), 1);
    EXPECT_EQ(store.readNumber("Register Data\\demo.stn]\\PUMP1", "Masked"), 1);
    // A second delete of a key that is gone still returns true.
    EXPECT_TRUE(store.deleteKey("Register Data\\demo.stn"));  // already gone
}

TEST_F(settingsStoreTest, TheRootKeyCannotBeDeleted) {
    store.writeText("", "LogBrowser", "viewer");
    store.writeNumber("Settings", "UseGMT", 1);
    // The root cannot be deleted, whether it is spelled "" or "\\". The call returns false and
    // leaves every value in place.
    EXPECT_FALSE(store.deleteKey(""));
    EXPECT_FALSE(store.deleteKey("\\"));
    EXPECT_EQ(store.readText("", "LogBrowser"), "viewer");
    EXPECT_EQ(store.readNumber("Settings", "UseGMT"), 1);
}

TEST_F(settingsStoreTest, AnotherStoreOnTheSameFileSeesEveryWriteAndSoDoesAReopenedOne) {
    // A second store on the same file sees each write and delete at once, in both directions, with
    // no reopening.
    gsettingsStore second(file);
    store.writeNumber("Security", "AllowSignOn", 0);
    EXPECT_EQ(second.readNumber("Security", "AllowSignOn", 1), 0);
    second.deleteKey("Security");
    EXPECT_EQ(store.readNumber("Security", "AllowSignOn", 1), 1);

    store.writeText("Settings", "ImageLib", "/srv/images.korval-images");
    gsettingsStore reopened(file);
    EXPECT_EQ(reopened.readText("Settings", "ImageLib"), "/srv/images.korval-images");
}

// Returns the message of the std::runtime_error that opening threw, or "opened" if no error was
// thrown.
std::string openingFailure(const std::filesystem::path& file) {
    try {
        gsettingsStore store(file);
    } catch (const std::runtime_error& failure) {
        return failure.what();
    }
    return "opened";
}

// Each message is the failing SQLite call, a colon, then SQLite's own text. A missing parent
// folder and a folder itself both fail in sqlite3_open_v2. A text file opens there and only fails
// at the first statement, in sqlite3_exec.
TEST(settingsStoreOpening, AFileThatCannotBeAStoreThrowsNamingTheCallAndTheReason) {
    auto folder = test::freshFolder();
    EXPECT_EQ(openingFailure(folder / "missing" / "x.settings"), "sqlite3_open_v2: unable to open database file");
    EXPECT_EQ(openingFailure(folder), "sqlite3_open_v2: unable to open database file");
    EXPECT_EQ(openingFailure(test::writeFile("text.settings", std::string(4096, 'x'))),
              "sqlite3_exec: file is not a database");
}

// openMachine and openUser use separate files in the temporary home. A value written through the
// user store is therefore absent from the machine store.
TEST(settingsStoreOpening, TheNamedStoresLiveInTheirFolders) {
    gsettingsStore::openMachine().writeNumber("Settings", "UseGMT", 1);
    gsettingsStore::openUser().writeNumber("General", "ShowNetwork", 1);
    EXPECT_TRUE(std::filesystem::exists(test::temporaryHome() / "machine.settings"));
    EXPECT_TRUE(std::filesystem::exists(test::temporaryHome() / "user.settings"));
    EXPECT_EQ(gsettingsStore::openMachine().readNumber("General", "ShowNetwork"), std::nullopt);
    EXPECT_EQ(gsettingsStore::openUser().readNumber("General", "ShowNetwork"), 1);
}

TEST_F(settingsStoreTest, WhileAnotherWriterHoldsTheFileWritesFailWithoutThrowingAndReadsGoOn) {
    store.writeNumber("Settings", "UseGMT", 1);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE makes the other connection take the write lock right away. SQLite still lets
    // other connections read while that lock is held.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(store.writeNumber("Settings", "UseGMT", 0));
    EXPECT_FALSE(store.deleteValue("Settings", "UseGMT"));
    // The two refused calls took at least nine seconds together. Each one waited for the lock
    // before returning false, without throwing.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(9));  // waited on each
    EXPECT_EQ(store.readNumber("Settings", "UseGMT"), 1);

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Once the other connection rolls back and closes, the same write succeeds.
    EXPECT_TRUE(store.writeNumber("Settings", "UseGMT", 0));
    EXPECT_EQ(store.readNumber("Settings", "UseGMT"), 0);
}

TEST_F(settingsStoreTest, SeveralThreadsShareOneStoreWithoutLosingAWrite) {
    constexpr int threadCount = 4;
    constexpr int writesEach = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        // Each thread writes, reads back and enumerates under its own key while the other threads
        // do the same through the one shared store.
        threads.emplace_back([&, t] {
            std::string key = "Register Data\\demo.stn\\R" + std::to_string(t);
            for (int i = 0; i < writesEach; ++i) {
                // The values are distinct across threads. For example, thread 3 writing i = 199
                // stores 3 × 200 + 199 = 799.
                EXPECT_TRUE(store.writeNumber(key, "v" + std::to_string(i), t * writesEach + i));
                EXPECT_EQ(store.readNumber(key, "v" + std::to_string(i)), t * writesEach + i);
                store.subKeys("Register Data\\demo.stn");
            }
        });
    }
    for (auto& thread : threads) thread.join();

    // Exactly four subkeys, R0 to R3, must exist. Each must hold all 200 of its thread's values.
    EXPECT_EQ(store.subKeys("Register Data\\demo.stn").size(), static_cast<size_t>(threadCount));
    for (int t = 0; t < threadCount; ++t) {
        std::string key = "Register Data\\demo.stn\\R" + std::to_string(t);
        ASSERT_EQ(store.values(key).size(), static_cast<size_t>(writesEach));
        for (int i = 0; i < writesEach; ++i) EXPECT_EQ(store.readNumber(key, "v" + std::to_string(i)), t * writesEach + i);
    }
}

}  // namespace
}  // namespace korval
