// The list of recently opened station files: 4 entries, the newest first, kept in
// the user's settings ("Recent File List", File1 to File4).
#pragma once

#include <string>
#include <vector>

namespace korval {

class gsettingsStore;

class grecentFiles {
public:
    static constexpr size_t capacity = 4;

    static grecentFiles read(const gsettingsStore& user);
    void write(gsettingsStore& user) const;

    // path moves to the front (once in the list); the oldest falls off a full list.
    void add(const std::string& path);
    // A file that no longer opens leaves the list.
    void remove(const std::string& path);
    const std::vector<std::string>& paths() const { return paths_; }

private:
    std::vector<std::string> paths_;
};

}  // namespace korval
