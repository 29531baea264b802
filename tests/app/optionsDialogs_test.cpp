// The "Options" dialogs driven as the operator does: valid preferences take effect
// at once and are kept, a value out of range shows its message and changes
// nothing; the log settings are refused below LogFileLevel, check their values,
// keep the old file when the new one cannot be opened, and apply the rest.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <fstream>

#include "app/alarmSoundRepeat.h"
#include "app/logBar.h"
#include "app/logSettingsDialog.h"
#include "app/mainWindow.h"
#include "app/optionsMenu.h"
#include "app/preferencesDialog.h"
#include "app/screenView.h"
#include "log/logStartup.h"
#include "dialogScreenshot.h"
#include "log/plog.h"
#include "platform/settingsStore.h"
#include "support/stationFixture.h"
#include "support/temporaryHome.h"

namespace korval {
namespace {

// Gives each test a fresh folder, machine and user settings stores, a log already writing to
// first.log, a security service holding two accounts, and a main window that is shown; nobody is
// signed on until a test calls signOn.
class optionsDialogs : public ::testing::Test {
protected:
    // The id file is written and KORVAL_MACHINE_ID_FILE is set before gsecurity is constructed,
    // and the log is opened on first.log before any test switches files, so the log tests can
    // later check that this first file still receives events.
    optionsDialogs() {
        const auto id = folder / "machine-id";
        std::ofstream(id) << "0123456789abcdef0123456789abcdef\n";
        setenv("KORVAL_MACHINE_ID_FILE", id.c_str(), 1);
        log.open(firstLog);
        // The admin account gets level 4, the LogFileLevel named at the refusal test; op gets
        // level 3, one below it. The accounts are kept under folder/users, so each test starts
        // with only these two.
        security = std::make_unique<gsecurity>(gsecurityServices{ui, log, machine, folder / "users"});
        EXPECT_EQ(security->addUser("admin", "secret5", "secret5").outcome, guserOutcome::done);
        EXPECT_EQ(security->setUserLevel("admin", 4).outcome, guserOutcome::done);
        EXPECT_EQ(security->addUser("op", "secret5", "secret5").outcome, guserOutcome::done);
        EXPECT_EQ(security->setUserLevel("op", 3).outcome, guserOutcome::done);
        // The pointer is filled in here because the member initialiser below passes nullptr. It
        // must be set before the window is built from the context.
        context.security = security.get();
        window = std::make_unique<gmainWindow>(context);
        window->show();
    }
    // A failed ASSERT_EQ inside a void helper returns from this helper only, so the calling test
    // carries on after a failed sign-on.
    void signOn(const char* name) {
        ASSERT_EQ(security->signOn(name, "secret5", gsignOnSource::local()), gsignOnOutcome::signedOn);
    }

    // Members are initialised in declaration order, and that order is needed: firstLog, machine
    // and user use folder; log uses ui; context takes ui, machine, user and log. Moving folder
    // lower would build paths from an empty folder.
    std::filesystem::path folder = test::freshFolder();
    std::string firstLog = (folder / "first.log").string();
    gsettingsStore machine{folder / "machine.settings"};
    gsettingsStore user{folder / "user.settings"};
    test::scriptedOperator ui;
    plog log{ui};
    std::unique_ptr<gsecurity> security;
    gdesktopContext context{ui, machine, user, log, nullptr, nullptr, {}, 100, {}, std::chrono::milliseconds(200)};
    std::unique_ptr<gmainWindow> window;
};

// Preferences ------------------------------------------------------------------------

TEST_F(optionsDialogs, validPreferencesTakeEffectAtOnceAndAreKept) {
    // The dialog starts from what is currently in force: the context's settings plus the user and
    // machine stores. accept() checks the fields, and applyPreferences then pushes the accepted
    // values into the running window.
    gpreferencesDialog dialog(gpreferences::read(context.settings, user, machine), ui, window.get());
    dialog.show();
    test::saveDialogScreenshot(dialog, QStringLiteral("preferences"));
    dialog.blinkInterval()->setText(QStringLiteral("500"));
    dialog.useSpeaker()->setChecked(true);
    dialog.activateOnAlarm()->setChecked(true);
    dialog.repeatAlarmSound()->setChecked(false);
    dialog.resizeWindow()->setChecked(false);
    dialog.imageLibrary()->setCurrentText(QStringLiteral("/srv/images/station.korval-images"));
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    applyPreferences(*window, dialog.preferences());

    // The first group checks the running window (blink clock at 500 ms, alarm repeat off). The
    // rest reads the stores back from scratch: the speaker and window settings go to the user
    // store, and the image library goes to the machine store under Settings/ImageLib.
    EXPECT_EQ(window->blinkClock().interval(), 500);
    EXPECT_FALSE(window->alarmRepeat()->enabled());
    EXPECT_TRUE(context.settings.activateOnAlarm);
    EXPECT_FALSE(context.settings.resizeWindow);
    const gdesktopSettings kept = gdesktopSettings::read(user);
    EXPECT_EQ(kept.speaker.blinkIntervalMs, 500);
    EXPECT_TRUE(kept.speaker.useSpeaker);
    EXPECT_TRUE(kept.activateOnAlarm);
    EXPECT_FALSE(kept.repeatAlarmSound);
    EXPECT_FALSE(kept.resizeWindow);
    EXPECT_EQ(machine.readText("Settings", "ImageLib", ""), "/srv/images/station.korval-images");
    const gpreferences again = gpreferences::read(kept, user, machine);
    EXPECT_EQ(again.libraries, QStringList{"/srv/images/station.korval-images"});
}

// The typed values are a non-number, an empty field, a negative number, and 99 and 10001, which
// sit just outside each end of the accepted range. Each one must be refused on its own.
TEST_F(optionsDialogs, aBlinkIntervalOutOfRangeShowsItsMessageAndChangesNothing) {
    for (const char* typed : {"abc", "", "99", "10001", "-5"}) {
        gpreferencesDialog dialog(gpreferences::read(context.settings, user, machine), ui, window.get());
        dialog.show();
        dialog.blinkInterval()->setText(QString::fromUtf8(typed));
        dialog.useSpeaker()->setChecked(true);
        // Clearing before each accept means only this round's message is counted, and exactly one
        // message must appear.
        ui.shown.clear();
        dialog.accept();
        EXPECT_EQ(ui.shown, std::vector<std::string>{blinkIntervalMessage}) << typed;
        EXPECT_TRUE(dialog.isVisible()) << typed;
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        // A refused entry leaves the dialog open and not accepted, with the focus on the field at
        // fault so the operator can retype it.
        EXPECT_EQ(dialog.focusWidget(), dialog.blinkInterval()) << typed;
    }
    // The speaker box was ticked in every round, yet UseSpeaker was never written and the clock
    // kept its 1000 ms. So one bad field blocks the whole dialog, not only its own value.
    EXPECT_EQ(window->blinkClock().interval(), 1000);
    EXPECT_FALSE(user.readNumber("Settings", "UseSpeaker").has_value());
}

// Log settings ------------------------------------------------------------------------

TEST_F(optionsDialogs, theLogSettingsAreRefusedBelowLogFileLevel) {
    // op is one level short of LogFileLevel.
    signOn("op");  // level 3; LogFileLevel is 4
    editLogSettings(*window);
    // The refusal comes before any dialog opens: the only message is the refusal, and no modal
    // widget is left behind.
    EXPECT_EQ(ui.shown, std::vector<std::string>{refusalText(goperationOutcome::notPermitted, {}).toStdString()});
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(optionsDialogs, invalidLogSettingsShowTheirMessageAndChangeNothing) {
    signOn("admin");
    // The operations object joins the log, both stores and security; the dialog uses it to check
    // and carry out a change.
    glogSettingsOperations operations(log, machine, user, security.get());
    struct invalidCase {
        const char* what;
        std::function<void(glogSettingsDialog&)> type;
        QString message;
    };
    // Each case spoils one field on top of an otherwise valid change to second.log. The last case
    // instead points the file into a folder that does not exist, so only the opening of the file
    // fails.
    const invalidCase cases[] = {
        {"size 0", [](glogSettingsDialog& d) { d.logFileSize()->setText("0"); }, logFileSizeMessage},
        {"size too big", [](glogSettingsDialog& d) { d.logFileSize()->setText("4194304"); }, logFileSizeMessage},
        {"size not a number", [](glogSettingsDialog& d) { d.logFileSize()->setText("2k"); }, logFileSizeMessage},
        {"window 0", [](glogSettingsDialog& d) { d.logWindowSize()->setText("0"); }, logWindowSizeMessage},
        {"window 401", [](glogSettingsDialog& d) { d.logWindowSize()->setText("401"); }, logWindowSizeMessage},
        {"printer without port",
         [](glogSettingsDialog& d) {
             d.printer()->setChecked(true);
             d.printerPort()->setCurrentText({});
         },
         logPrinterPortMessage},
        {"file in a missing folder",
         [this](glogSettingsDialog& d) {
             d.logFile()->setText(QString::fromStdString((folder / "missing" / "x.log").string()));
         },
         cannotOpenLogMessage},
    };
    for (const invalidCase& c : cases) {
        // A new dialog is read from the stores in each round. Since a refused round keeps nothing,
        // every round starts from the same values. The two device names are the serial ports
        // offered.
        glogSettingsDialog dialog(operations, glogSettingsChange::read(machine, user), ui, {"ttyS0", "ttyUSB0"},
                                  window.get());
        dialog.show();
        dialog.logFile()->setText(QString::fromStdString((folder / "second.log").string()));
        // Runs after the valid file name is set, so the missing-folder case can overwrite it.
        c.type(dialog);
        ui.shown.clear();
        dialog.accept();
        EXPECT_EQ(ui.shown, std::vector<std::string>{c.message.toStdString()}) << c.what;
        EXPECT_TRUE(dialog.isVisible()) << c.what;
    }
    // After all the refusals, neither LogFile nor LogFileSize was written and second.log was never
    // created. The line logged next must still reach first.log; it is flushed so it is in the file
    // before the file is read.
    EXPECT_FALSE(machine.readText("Settings", "LogFile").has_value());
    EXPECT_FALSE(machine.readNumber("Settings", "LogFileSize").has_value());
    EXPECT_FALSE(std::filesystem::exists(folder / "second.log"));
    log.logEvent(geventKind::plain, "still the first");
    log.flush();
    std::ifstream first(firstLog);
    const std::string text((std::istreambuf_iterator<char>(first)), {});
    EXPECT_NE(text.find("still the first"), std::string::npos);
}

TEST_F(optionsDialogs, validLogSettingsSwitchTheFileAndAreKept) {
    signOn("admin");
    glogSettingsOperations operations(log, machine, user, security.get());
    glogSettingsDialog dialog(operations, glogSettingsChange::read(machine, user), ui, {"ttyS0", "ttyUSB0"},
                                  window.get());
    dialog.show();
    test::saveDialogScreenshot(dialog, QStringLiteral("logSettings"));
    const std::string second = (folder / "second.log").string();
    dialog.logFile()->setText(QString::fromStdString(second));
    dialog.logFileSize()->setText(QStringLiteral("64"));
    dialog.sizeWarning()->setChecked(true);
    dialog.useGmt()->setChecked(true);
    dialog.logWindowSize()->setText(QStringLiteral("50"));
    dialog.printer()->setChecked(true);
    EXPECT_EQ(dialog.printerPort()->count(), 2) << "the serial devices offered";
    dialog.printerPort()->setCurrentText(QStringLiteral("/dev/ttyUSB1"));
    dialog.baudRate()->setCurrentText(QStringLiteral("19200"));
    dialog.lineTerm()->setCurrentIndex(3);
    dialog.soundFile(0)->setText(QStringLiteral("/usr/share/sounds/alarm.wav"));
    // Tabs 1 and 2 are shown only to take screenshots of the printer and sounds pages. The values
    // were already set on their widgets.
    auto* pages = dialog.findChild<QTabWidget*>();
    ASSERT_NE(pages, nullptr);
    pages->setCurrentIndex(1);
    test::saveDialogScreenshot(dialog, QStringLiteral("logSettingsPrinter"));
    pages->setCurrentIndex(2);
    test::saveDialogScreenshot(dialog, QStringLiteral("logSettingsSounds"));
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    // applyLogSettings applies the accepted change to the running window: the log bar holds 50
    // lines, and new events go to second.log instead of first.log.
    applyLogSettings(*window, dialog.applied());

    EXPECT_EQ(window->logBar()->capacity(), 50);
    log.logEvent(geventKind::plain, "now in the second");
    log.flush();
    std::ifstream file(second);
    const std::string text((std::istreambuf_iterator<char>(file)), {});
    EXPECT_NE(text.find("now in the second"), std::string::npos);

    const glogSettingsChange kept = glogSettingsChange::read(machine, user);
    EXPECT_EQ(kept.logFile, second);
    EXPECT_EQ(kept.logFileSizeKb, 64);
    EXPECT_TRUE(kept.sizeWarning);
    EXPECT_TRUE(kept.useGmt);
    EXPECT_EQ(kept.logWindowSize, 50);
    EXPECT_TRUE(kept.printer.enabled);
    EXPECT_EQ(kept.printer.devicePath, "/dev/ttyUSB1");
    EXPECT_EQ(kept.printer.line.baudRate, 19200u);
    EXPECT_EQ(kept.printer.lineTerm, glineTerm::crLf);
    EXPECT_EQ(kept.sounds[0], "/usr/share/sounds/alarm.wav");
    // The port's DummyInterval is read with 0 as its default and must equal noDummyLines.
    EXPECT_EQ(machine.readNumber("Settings\\LogPort", "DummyInterval", 0), noDummyLines);
}

}  // namespace
}  // namespace korval
