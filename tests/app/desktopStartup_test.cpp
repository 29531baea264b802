// The event log at the desktop's start-up: chosen on the first start (the
// service's default file proposed), chosen again while it cannot be opened, and
// the program ended when the operator cancels.
#include "app/desktopStartup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "log/logStartup.h"
#include "log/plog.h"
#include "platform/korvalPaths.h"
#include "platform/settingsStore.h"
#include "support/stationFixture.h"
#include "support/temporaryHome.h"

namespace korval {
namespace {

// Each test gets its own folder, so the machine and user settings start empty; ui records each
// message in shown and gives the scripted answers.
class desktopLog : public ::testing::Test {
protected:
    std::filesystem::path folder = test::freshFolder();
    gsettingsStore machine{folder / "machine.settings"};
    gsettingsStore user{folder / "user.settings"};
    test::scriptedOperator ui;
    plog log{ui};
    std::vector<std::string> proposed;  // what each choice proposed

    // A chooser that answers the given files in turn, then cancels.
    glogFileChooser answering(std::vector<std::string> files) {
        // The lambda is mutable, so its own copy of files shrinks as answers are used. For
        // example, answering({a, b}) returns a, then b, then an empty string (a cancel) on every
        // later call, and each offered file is added to proposed.
        return [this, files](const std::string& offer) mutable {
            proposed.push_back(offer);
            if (files.empty()) return std::string();
            std::string next = files.front();
            files.erase(files.begin());
            return next;
        };
    }
};

TEST_F(desktopLog, firstStartTellsTheOperatorAndProposesTheServicesDefaultFile) {
    const std::string chosen = (folder / "station.log").string();
    // With no LogFile set, noLogFileMessage is shown once and the chooser is offered
    // defaultLogFile(); the chosen file is stored as LogFile and created on disk.
    ASSERT_TRUE(startDesktopLog(log, machine, user, ui, answering({chosen})));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0], noLogFileMessage);
    ASSERT_EQ(proposed.size(), 1u);
    EXPECT_EQ(proposed[0], defaultLogFile().string());
    EXPECT_EQ(machine.readText("Settings", "LogFile"), chosen);
    EXPECT_TRUE(std::filesystem::exists(chosen));
}

TEST_F(desktopLog, cancellingTheFirstChoiceEndsTheStartAndSetsNothing) {
    // A chooser that cancels at once makes the start fail, and LogFile stays unset.
    EXPECT_FALSE(startDesktopLog(log, machine, user, ui, answering({})));
    EXPECT_FALSE(machine.readText("Settings", "LogFile"));
}

// A set file in an existing folder opens at once, so neither a message nor a choice happens.
TEST_F(desktopLog, aSetFileThatOpensAsksNothing) {
    machine.writeText("Settings", "LogFile", (folder / "set.log").string());
    EXPECT_TRUE(startDesktopLog(log, machine, user, ui, answering({})));
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_TRUE(proposed.empty());
}

// Trace: the set file fails, so a message is shown and unusable is offered. The operator picks
// unusable again, so a second message is shown. good is then offered and opens. That gives two
// messages, two proposals, and LogFile ends as good.
TEST_F(desktopLog, aFileThatCannotBeOpenedIsChosenAgainUntilTheOperatorCancels) {
    const std::string unusable = (folder / "no-such-folder" / "x.log").string();
    machine.writeText("Settings", "LogFile", unusable);
    const std::string good = (folder / "good.log").string();
    ASSERT_TRUE(startDesktopLog(log, machine, user, ui, answering({unusable, good})));
    EXPECT_EQ(proposed.size(), 2u);
    EXPECT_EQ(ui.shown, (std::vector<std::string>{cannotOpenLogMessage, cannotOpenLogMessage}));
    EXPECT_EQ(machine.readText("Settings", "LogFile"), good);

    // A second plog starts again with the bad file and a chooser that cancels at once; the start
    // returns false.
    plog second{ui};
    machine.writeText("Settings", "LogFile", unusable);
    EXPECT_FALSE(startDesktopLog(second, machine, user, ui, answering({})));
}

// An open plog keeps a second one from opening the same file. The chooser is offered the held
// file's own name, not the service default.
TEST_F(desktopLog, aFileAnotherLogHoldsIsShownAndChosenAgain) {
    const std::string held = (folder / "held.log").string();
    plog holder{ui};
    ASSERT_TRUE(holder.open(held));
    machine.writeText("Settings", "LogFile", held);
    const std::string other = (folder / "other.log").string();
    ASSERT_TRUE(startDesktopLog(log, machine, user, ui, answering({other})));
    EXPECT_EQ(ui.shown, (std::vector<std::string>{cannotOpenLogMessage}));
    EXPECT_EQ(proposed, (std::vector<std::string>{held}));
}

}  // namespace
}  // namespace korval
