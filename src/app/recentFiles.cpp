// The recent files list and its settings.
#include "app/recentFiles.h"

#include <algorithm>

#include "platform/settingsStore.h"

namespace korval {

namespace {

constexpr const char* recentKey = "Recent File List";

// Value names count from 1: index 0 reads and writes "File1", index 3 "File4".
std::string valueName(size_t index) { return "File" + std::to_string(index + 1); }

}  // namespace

grecentFiles grecentFiles::read(const gsettingsStore& user) {
    grecentFiles list;
    for (size_t i = 0; i < capacity; ++i) {
        auto path = user.readText(recentKey, valueName(i));
        // Missing or empty values are skipped, so with File2 empty the path in File3 becomes the
        // list's second entry.
        if (path && !path->empty()) list.paths_.push_back(*path);
    }
    return list;
}

void grecentFiles::write(gsettingsStore& user) const {
    for (size_t i = 0; i < capacity; ++i) {
        if (i < paths_.size()) {
            user.writeText(recentKey, valueName(i), paths_[i]);
        } else {
            // Slots past the list's end are deleted, so a shorter list leaves no older paths
            // behind in the settings.
            user.deleteValue(recentKey, valueName(i));
        }
    }
}

void grecentFiles::add(const std::string& path) {
    // Removing first keeps each path once: adding a path already listed moves it to the front.
    remove(path);
    paths_.insert(paths_.begin(), path);
    // Adding a fifth path drops the last one, which is the oldest.
    if (paths_.size() > capacity) paths_.resize(capacity);
}

void grecentFiles::remove(const std::string& path) { std::erase(paths_, path); }

}  // namespace korval
