// replaceFile: a file written whole, replaced whole, and a failure that names the
// call and leaves nothing beside the file (a kill during a save is in tests/users).
#include "platform/replaceFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/temporaryHome.h"

namespace korval {
namespace {

// Reads the whole file as bytes, including any zeros.
std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A view of the string's bytes, valid only while the string lives.
std::span<const uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST(replaceFile, writesANewFileThenReplacesItWholeForItsOwnerAlone) {
    const auto folder = test::freshFolder();
    const auto file = folder / "users";
    // The second content is shorter, so leftover bytes from the first would show.
    const std::string first(10000, 'a'), second = "short";
    EXPECT_EQ(replaceFile(file, bytesOf(first)), std::nullopt);
    EXPECT_EQ(contents(file), first);
    EXPECT_EQ(replaceFile(file, bytesOf(second)), std::nullopt);
    EXPECT_EQ(contents(file), second);
    struct stat status {};
    ASSERT_EQ(stat(file.c_str(), &status), 0);
    // Only the owner may read and write the file.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    // The folder holds just the file, so no temporary file remains beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

TEST(replaceFile, aFailureNamesTheCallAndThePath) {
    // The parent folder does not exist, so the temporary file cannot be made.
    const auto file = test::freshFolder() / "missing" / "users";
    const std::optional<std::string> fault = replaceFile(file, bytesOf("x"));
    ASSERT_TRUE(fault);
    // The message names mkostemp and a temporary path beginning with the file's path and a dot.
    EXPECT_EQ(fault->rfind("mkostemp " + file.string() + ".", 0), 0u) << *fault;
    EXPECT_TRUE(fault->ends_with(": No such file or directory")) << *fault;
}

}  // namespace
}  // namespace korval
