// Test support: the temporary KORVAL_HOME, installed before any test runs.
#include "support/temporaryHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>

namespace korval::test {

namespace {

// mkdtemp fills in the XXXXXX in place and creates the folder; if it fails, the program aborts
// rather than run with KORVAL_HOME unset.
std::filesystem::path makeHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "korval-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    setenv("KORVAL_HOME", pattern.c_str(), 1);
    return pattern;
}

class HomeEnvironment final : public ::testing::Environment {
public:
    // Calling temporaryHome() here sets KORVAL_HOME before the first test runs, not at the first
    // call made from inside one.
    void SetUp() override { temporaryHome(); }
    void TearDown() override {
        std::error_code ignored;
        // Errors are ignored so that a folder that cannot be removed does not fail the run after
        // every test has passed.
        std::filesystem::remove_all(temporaryHome(), ignored);
    }
};

// Registering during static initialisation installs the environment without any call from main.
[[maybe_unused]] auto* const installed = ::testing::AddGlobalTestEnvironment(new HomeEnvironment);

}  // namespace

const std::filesystem::path& temporaryHome() {
    static const std::filesystem::path home = makeHome();
    return home;
}

std::filesystem::path freshFolder(const std::string& tag) {
    static std::atomic<int> serial{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Outside a test, folders are named outside-test.
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "outside-test";
    for (char& c : name) {
        // Parameterised test names contain '/', which would otherwise make a subfolder:
        // stationFiles/korvalStationCheck becomes stationFiles_korvalStationCheck.
        if (c == '/') c = '_';
    }
    // The serial keeps names unique when one test asks for several folders: Suite.Case then gets
    // Suite.Case-0, then Suite.Casesettings-1.
    auto folder = temporaryHome() / (name + tag + "-" + std::to_string(serial++));
    std::filesystem::create_directories(folder);
    return folder;
}

std::filesystem::path writeFile(const std::string& name, const std::string& text) {
    auto path = freshFolder() / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

void pointLink(const std::filesystem::path& link, const std::filesystem::path& target) {
    std::filesystem::path beside = link;
    beside += ".new";
    // The new link is made beside the old name and renamed over it, because rename replaces an
    // existing link in one step.
    std::filesystem::create_symlink(target, beside);
    std::filesystem::rename(beside, link);
}

}  // namespace korval::test
