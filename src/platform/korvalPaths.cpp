// Folder rules: KORVAL_HOME first, then the system folder for machine-wide files,
// then the XDG base folders of the user running the program.
#include "platform/korvalPaths.h"

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

namespace korval {

namespace {

using std::filesystem::path;

// An environment variable, treating an empty value as unset.
const char* variable(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

path homeFolder() {
    if (const char* home = variable("HOME")) return home;
    passwd entry{};
    passwd* found = nullptr;
    std::array<char, 4096> buffer{};
    int failure = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
    if (failure != 0) throw std::runtime_error("getpwuid_r: " + std::generic_category().message(failure));
    if (!found) throw std::runtime_error("getpwuid_r: no entry for this user");
    return found->pw_dir;
}

// An XDG base folder; a relative value is invalid by that convention and ignored.
path xdgFolder(const char* name, const char* belowHome) {
    const char* value = variable(name);
    if (value && value[0] == '/') return value;
    return homeFolder() / belowHome;
}

std::optional<path> korvalHome() {
    if (const char* home = variable("KORVAL_HOME")) return path(home);
    return std::nullopt;
}

std::optional<std::string> whyUnusable(const path& folder) {
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);  // succeeds on an existing folder
    if (failure) return "create_directories " + folder.string() + ": " + failure.message();
    if (access(folder.c_str(), W_OK | X_OK) != 0) {
        return "access " + folder.string() + ": " + std::generic_category().message(errno);
    }
    return std::nullopt;
}

// The folder below an XDG base, or KORVAL_HOME.
path userSideFolder(const char* name, const char* belowHome) {
    if (auto home = korvalHome()) return firstUsableFolder({*home});
    return firstUsableFolder({xdgFolder(name, belowHome) / "korval"});
}

}  // namespace

path firstUsableFolder(std::initializer_list<path> candidates) {
    std::string reason = "firstUsableFolder: no candidate folder";
    for (const path& folder : candidates) {
        auto problem = whyUnusable(folder);
        if (!problem) return folder;
        reason = *problem;
    }
    throw std::runtime_error(reason);
}

path machineFolder() {
    if (auto home = korvalHome()) return firstUsableFolder({*home});
    return firstUsableFolder({"/var/lib/korval", xdgFolder("XDG_DATA_HOME", ".local/share") / "korval"});
}

path userFolder() { return userSideFolder("XDG_CONFIG_HOME", ".config"); }

path cacheFolder() { return userSideFolder("XDG_CACHE_HOME", ".cache"); }

path runtimeFolder() {
    if (auto home = korvalHome()) return firstUsableFolder({*home});
    const char* runtime = variable("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') return firstUsableFolder({path(runtime) / "korval"});
    return cacheFolder();
}

path defaultLogFile() { return machineFolder() / "korval.log"; }

}  // namespace korval
