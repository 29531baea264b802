// The recent files: four, the newest first, each once, kept in the user's settings.
#include "app/recentFiles.h"

#include <gtest/gtest.h>

#include "platform/settingsStore.h"
#include "support/temporaryHome.h"

namespace korval {
namespace {

using paths = std::vector<std::string>;

TEST(recentFiles, theNewestComesFirstOnceAndTheOldestFallsOffAFullList) {
    grecentFiles list;
    // Each add puts its path in front, so after four adds the list runs newest to oldest and is
    // full.
    for (const char* path : {"/a.stn", "/b.stn", "/c.stn", "/d.stn"}) list.add(path);
    EXPECT_EQ(list.paths(), (paths{"/d.stn", "/c.stn", "/b.stn", "/a.stn"}));
    // Adding a path that is already listed moves it to the front instead of listing it twice.
    list.add("/b.stn");
    EXPECT_EQ(list.paths(), (paths{"/b.stn", "/d.stn", "/c.stn", "/a.stn"}));
    // A fifth distinct path on a full list of four drops the oldest, /a.stn, from the end.
    list.add("/e.stn");
    EXPECT_EQ(list.paths(), (paths{"/e.stn", "/b.stn", "/d.stn", "/c.stn"}));
    list.remove("/d.stn");
    EXPECT_EQ(list.paths(), (paths{"/e.stn", "/b.stn", "/c.stn"}));
}

TEST(recentFiles, theListReadsBackAsWrittenAndAShorterOneLeavesNoOldEntry) {
    gsettingsStore user(test::freshFolder() / "user.settings");
    grecentFiles list;
    for (const char* path : {"/a.stn", "/b.stn", "/c.stn"}) list.add(path);
    list.write(user);
    EXPECT_EQ(grecentFiles::read(user).paths(), list.paths());
    // Entries are written under the Recent File List section as File1, File2 and so on, the newest
    // first.
    EXPECT_EQ(user.readText("Recent File List", "File1"), "/c.stn");
    list.remove("/a.stn");
    // Writing two entries after three must also clear File3, or reading back would return the
    // removed path as a stale tail.
    list.write(user);
    EXPECT_EQ(grecentFiles::read(user).paths(), (paths{"/c.stn", "/b.stn"}));
    EXPECT_FALSE(user.readText("Recent File List", "File3"));
}

}  // namespace
}  // namespace korval
