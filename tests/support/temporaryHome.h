// Test support: every test program runs with KORVAL_HOME set to a fresh temporary
// folder, so no test reads or writes the real settings, users file or log; the
// folders, files and links tests make live below it.
#pragma once

#include <filesystem>
#include <string>

namespace korval::test {

// The temporary KORVAL_HOME of this test program.
const std::filesystem::path& temporaryHome();

// A new empty folder below temporaryHome(), named after the running test.
std::filesystem::path freshFolder(const std::string& tag = "");

// Writes text to a file below temporaryHome() and returns its path.
std::filesystem::path writeFile(const std::string& name, const std::string& text);

// Makes link a symbolic link to target, in one step over whatever link was: a
// device that comes back under the same name.
void pointLink(const std::filesystem::path& link, const std::filesystem::path& target);

}  // namespace korval::test
