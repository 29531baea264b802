// The folder rules: KORVAL_HOME replaces every folder, otherwise the XDG variables or
// the home folder decide, and the machine folder falls back when the system one is
// unusable. Each test restores the environment it changes.
#include "platform/korvalPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "support/temporaryHome.h"

namespace korval {
namespace {

namespace fs = std::filesystem;

// Each test changes environment variables. The constructor saves the five that matter and the
// destructor puts them back.
class korvalPathsTest : public ::testing::Test {
protected:
    korvalPathsTest() {
        for (const char* name : {"KORVAL_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "HOME"}) {
            const char* value = std::getenv(name);
            // nullopt records "unset", which differs from an empty value; the tests treat the two
            // apart.
            saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
        }
    }
    ~korvalPathsTest() override {
        // Variables that were unset are unset again, not set to an empty value.
        for (const auto& [name, value] : saved_) set(name.c_str(), value);
    }

    // nullopt unsets the variable. Otherwise setenv overwrites any current value.
    static void set(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

    // Each test gets its own folder, so created folders never leak between tests.
    fs::path folder = test::freshFolder();

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST_F(korvalPathsTest, KorvalHomeIsEveryFolderAndIsCreatedWhenMissing) {
    // A nested folder that does not exist yet, to show machineFolder creates it.
    auto home = folder / "relocated" / "korval";
    set("KORVAL_HOME", home.string());
    set("XDG_CONFIG_HOME", (folder / "config").string());

    EXPECT_EQ(machineFolder(), home);
    EXPECT_TRUE(fs::is_directory(home));
    EXPECT_EQ(userFolder(), home);
    EXPECT_EQ(cacheFolder(), home);
    EXPECT_EQ(defaultLogFile(), home / "korval.log");
    // With KORVAL_HOME set, XDG_CONFIG_HOME is ignored and its folder is never created.
    EXPECT_FALSE(fs::exists(folder / "config"));
}

TEST_F(korvalPathsTest, WithoutKorvalHomeTheUserFoldersFollowTheXdgVariables) {
    set("KORVAL_HOME", std::nullopt);
    set("XDG_CONFIG_HOME", (folder / "config").string());
    set("XDG_CACHE_HOME", (folder / "cache").string());

    // Each XDG folder gets a korval subfolder, created on demand.
    EXPECT_EQ(userFolder(), folder / "config" / "korval");
    EXPECT_EQ(cacheFolder(), folder / "cache" / "korval");
    EXPECT_TRUE(fs::is_directory(folder / "config" / "korval"));
    EXPECT_TRUE(fs::is_directory(folder / "cache" / "korval"));
}

// An empty KORVAL_HOME counts as unset, and a relative XDG value is ignored like an unset one.
TEST_F(korvalPathsTest, UnsetEmptyOrRelativeXdgVariablesLeadBelowTheHomeFolder) {
    set("KORVAL_HOME", "");
    set("HOME", folder.string());
    set("XDG_CONFIG_HOME", std::nullopt);
    set("XDG_CACHE_HOME", "relative/cache");

    EXPECT_EQ(userFolder(), folder / ".config" / "korval");
    EXPECT_EQ(cacheFolder(), folder / ".cache" / "korval");
}

TEST_F(korvalPathsTest, TheFirstCandidateThatIsOrCanBeAWritableFolderWins) {
    // A plain file, so no folder can be created beneath it.
    auto notAFolder = test::writeFile("plain", "x");
    EXPECT_EQ(firstUsableFolder({notAFolder / "sub", folder / "second"}), folder / "second");
    // An existing writable folder wins even when a later candidate exists. The earlier call
    // created second.
    EXPECT_EQ(firstUsableFolder({folder, folder / "second"}), folder);
    EXPECT_TRUE(fs::is_directory(folder / "second"));
}

TEST_F(korvalPathsTest, WhenNoCandidateIsUsableTheLastOnesReasonIsThrown) {
    auto notAFolder = test::writeFile("plain", "x");
    try {
        // Both candidates fail: the first lies beneath a file, and the second is itself a file.
        firstUsableFolder({notAFolder / "first", notAFolder});
        FAIL() << "no exception";
    } catch (const std::runtime_error& failure) {
        // rfind at position 0 tests for a prefix: the message must start with the failing call and
        // the last candidate's path.
        EXPECT_EQ(std::string(failure.what()).rfind("create_directories " + notAFolder.string() + ": ", 0), 0u)
            << failure.what();
    }
}

}  // namespace
}  // namespace korval
