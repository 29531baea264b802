// A station's image library, opened as the station file loads: the configured
// library, the question about an invalid one, and the loader's code 15.
#include <gtest/gtest.h>

#include <string>

#include "net/libraryBytes.h"
#include "station/stationDocument.h"
#include "support/stationFixture.h"
#include "support/temporaryHome.h"

namespace korval {
namespace {

using test::bytes;
using test::image;
using test::named;

// The smallest station text that loads; these tests vary only the image library.
const std::string stationText = "PROGRAM P\nEND\n";

// stationFixture supplies the station, its settings store, and a ui that records shown messages
// and replays queued answers.
class stationImages : public test::stationFixture {
protected:
    void configureLibrary(const std::string& content) {
        libraryPath = test::writeFile("station.korval-images", content).string();
        // Pointing ImageLib at the file makes each later load open it.
        settings->writeText("Settings", "ImageLib", libraryPath);
    }

    // Every open rewrites a.stn and loads it again into the same station.
    gloadOutcome open() { return openStation(*station, test::writeFile("a.stn", stationText).string()); }

    std::string libraryPath;
};

TEST_F(stationImages, aStationWithoutALibraryLoadsWithTheBuiltInDefaultImage) {
    EXPECT_EQ(open().code, gloadCode::ok);
    // With no ImageLib setting, loading uses the built-in default image and asks nothing.
    EXPECT_TRUE(station->images().defaultImage().isBuiltIn());
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(stationImages, theConfiguredLibraryIsOpenedForEachLoad) {
    configureLibrary(image(1, 1, bytes({34, 0})) + named("pump", image(1, 1, bytes({5, 0}))));
    ASSERT_EQ(open().code, gloadCode::ok);
    gbitmap* pump = station->images().find("pump");
    ASSERT_NE(pump, nullptr);
    EXPECT_EQ(station->images().picture(*pump).pixel(0, 0), 5);
    // A second load must reopen the library and still find pump.
    ASSERT_EQ(open().code, gloadCode::ok) << "loading again closes the library first";
    EXPECT_NE(station->images().find("pump"), nullptr);
}

TEST_F(stationImages, anInvalidLibraryTheOperatorCancelsFailsTheLoadWithCodeFifteen) {
    // The same library as the tool test's invalid one: a second image named "a".
    configureLibrary(image(1, 1, bytes({34, 0})) + named("a", image(1, 1, bytes({5, 0}))) + named("a", ""));
    ui.answers = {gmessageAnswer::Cancel};
    EXPECT_EQ(open().code, gloadCode::imageLibrary);
    // Cancelling the question must show only that one message before the load fails.
    ASSERT_EQ(ui.shown.size(), 1u) << "the library's question and no invalid-station message";
    EXPECT_EQ(ui.shown[0], "The fichier " + libraryPath + " n'est pas une collection d'images K.O.R.V.A.L. valide.");
    EXPECT_FALSE(station->isLoaded());
}

TEST_F(stationImages, anInvalidLibraryTheOperatorAcceptsLeavesItsDefaultImage) {
    configureLibrary(image(1, 1, bytes({34, 0})) + named("a", image(1, 1, bytes({5, 0}))) + named("a", ""));
    ui.answers = {gmessageAnswer::Ok};
    EXPECT_EQ(open().code, gloadCode::ok);
    // Accepting keeps the default image read before the bad entry, but no named image.
    EXPECT_EQ(station->images().count(), 0u);
    EXPECT_FALSE(station->images().defaultImage().isBuiltIn());
}

TEST_F(stationImages, aConfiguredLibraryThatIsMissingFailsTheLoadWithCodeFifteen) {
    // A missing library fails the load with the same code, without asking the operator.
    settings->writeText("Settings", "ImageLib", (test::freshFolder() / "absent.korval-images").string());
    EXPECT_EQ(open().code, gloadCode::imageLibrary);
    EXPECT_TRUE(ui.shown.empty());
}

}  // namespace
}  // namespace korval
