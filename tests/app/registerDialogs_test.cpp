// The register menu's dialogs: calibration, limits, response delay and configure.
// Valid input is confirmed, applied through the operator operations and stored
// under the register's settings; invalid input shows its message and posts
// nothing; each operation is refused before its dialog opens below its level, and
// opens at it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <fstream>

#include "app/calibrationDialog.h"
#include "app/configureDialog.h"
#include "app/limitsDialog.h"
#include "app/registerCommands.h"
#include "app/responseDelayDialog.h"
#include "dialogScreenshot.h"
#include "registers/analogSupplement.h"
#include "registers/bistateSupplement.h"
#include "registers/register.h"
#include "registers/registerSettings.h"
#include "runtime/stationRuntime.h"
#include "support/stationFixture.h"
#include "support/temporaryHome.h"
#include "users/userMessages.h"

namespace korval {
namespace {

constexpr const char* password = "secret5";

const char* stationText =
    "BISTATE_REG DOOR\n  TITLE \"Porte\"\n  SET_TITLE YES\n  SET_LOG_STRINGS YES\n  ASK_MASK NO\n"
    "  SET_DELAY YES\n  SET_POLARITY YES\nEND\n"
    "BISTATE_REG RELAY\n  TITLE \"Relais\"\n  SET_POLARITY YES\nEND\n"
    "ANALOG_REG VOLTS\n  TITLE \"Tension\"\n  MINIMUM 40\n  MAXIMUM 60\n  SET_LIMITS YES\n"
    "  CALIBRATE 0, 0, 10, 100\nEND\n";

class registerDialogs : public test::stationFixture {
protected:
    // Builds a station from stationText, creates users u2, u3 and u4 with levels 2 to 4 and the
    // same password, then starts the runtime and signs on at level 4, so every dialog test begins
    // with all operations permitted.
    void SetUp() override {
        const auto id = test::freshFolder("id") / "machine-id";
        std::ofstream(id) << "0123456789abcdef0123456789abcdef\n";
        // The machine identity is read from the file this variable names, so the test writes its
        // own file and points the variable at it before the station and security are set up.
        setenv("KORVAL_MACHINE_ID_FILE", id.c_str(), 1);
        ASSERT_EQ(load(stationText, "dialogs.stn").code, gloadCode::ok);
        security = std::make_unique<gsecurity>(
            gsecurityServices{ui, events, *settings, test::freshFolder("users") / "users"});
        for (int level = 2; level <= 4; ++level) {
            const std::string name = "u" + std::to_string(level);
            ASSERT_EQ(security->addUser(name, password, password).outcome, guserOutcome::done);
            ASSERT_EQ(security->setUserLevel(name, level).outcome, guserOutcome::done);
        }
        runtime = std::make_unique<gstationRuntime>(*station, gruntimeServices{events, nullptr, nullptr, security.get()});
        signOn(4);
    }
    void TearDown() override { runtime.reset(); }

    // Signs off whoever is signed on, then signs on the user whose name matches the level; a level
    // of 1 or below leaves nobody signed on.
    void signOn(int level) {
        if (std::optional<gsignedOnUser> present = security->status().signedOn) security->signOff(present->source);
        if (level > 1) {
            ASSERT_EQ(security->signOn("u" + std::to_string(level), password, gsignOnSource::local()),
                      gsignOnOutcome::signedOn);
        }
    }
    gregister& reg(const char* name) { return *station->registers().find(gstr(name)); }
    goperatorOperations& ops() { return runtime->operations(); }
    // Reads a value the dialogs stored under the register's own settings key, which is built from
    // the station file name and the register name.
    std::optional<std::string> stored(const char* registerName, const char* value) {
        return settings->readText(gregisterSettings::keyOf("dialogs.stn", gstr(registerName)), value);
    }
    // Types each box's text.
    static void fill(QWidget& dialog, const std::vector<std::pair<const char*, QString>>& boxes) {
        for (const auto& [name, text] : boxes) dialog.findChild<QLineEdit*>(QString::fromUtf8(name))->setText(text);
    }
    // Every outcome the dialog posted, once run.
    static std::vector<goperationOutcome> outcomes(CRegisterDialog& dialog) {
        std::vector<goperationOutcome> answers;
        for (goperatorOperations::outcome& outcome : dialog.outcomes()) answers.push_back(outcome.get());
        return answers;
    }

    // One input the dialog must reject: the text for each box, the message expected, and the box
    // that should be emptied.
    struct invalidCase {
        std::vector<std::pair<const char*, QString>> boxes;
        std::string_view message;
        const char* fault;  // the box emptied and focused
    };
    // Types the case's boxes and presses OK: only its message is shown, its box is
    // emptied, the dialog stays open and nothing is posted.
    void expectRefused(CRegisterDialog& dialog, const invalidCase& c) {
        dialog.show();
        fill(dialog, c.boxes);
        dialog.accept();
        // Exactly one message must appear; the list is cleared afterwards so the next check of
        // ui.shown starts empty.
        ASSERT_EQ(ui.shown.size(), 1u) << c.fault;
        EXPECT_EQ(ui.shown[0], c.message);
        ui.shown.clear();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.findChild<QLineEdit*>(c.fault)->text().isEmpty()) << c.fault;
        EXPECT_TRUE(dialog.outcomes().empty());
    }

    std::unique_ptr<gsecurity> security;
    std::unique_ptr<gstationRuntime> runtime;
};

const std::vector<goperationOutcome> oneDone{goperationOutcome::done};

TEST_F(registerDialogs, limitsMustBeNumbersAndApplyOnceConfirmed) {
    // Rejected inputs: letters, a letter O in place of a zero, and 1e999, which is beyond what a
    // double holds and so is treated as not a number.
    const invalidCase cases[] = {
        {{{"low", "abc"}, {"high", "60"}}, lowLimitNotANumber, "low"},
        {{{"low", "40"}, {"high", "6O"}}, highLimitNotANumber, "high"},
        {{{"low", "1e999"}, {"high", "60"}}, lowLimitNotANumber, "low"},
    };
    // Each case gets a fresh dialog, so a box emptied by an earlier case cannot affect the next
    // one.
    for (const invalidCase& c : cases) {
        CLimitsDialog dialog(ops(), reg("VOLTS"), ui);
        expectRefused(dialog, c);
    }

    CLimitsDialog dialog(ops(), reg("VOLTS"), ui);
    dialog.show();
    // The low box opens with the current low limit, which is 40 from MINIMUM in stationText.
    EXPECT_EQ(dialog.findChild<QLineEdit*>("low")->text(), "40");
    fill(dialog, {{"low", "12,5"}, {"high", ""}});
    test::saveDialogScreenshot(dialog, "limits");
    // The first OK gets No to the confirmation question, so nothing is posted and the dialog stays
    // open for the second OK, which gets Yes.
    ui.answers = {gmessageAnswer::No};
    dialog.accept();
    EXPECT_EQ(ui.shown.back(), "Appliquer les modifications à Tension ?");
    EXPECT_TRUE(dialog.outcomes().empty()) << "a No changes nothing";
    ui.answers = {gmessageAnswer::Yes};
    dialog.accept();
    EXPECT_EQ(outcomes(dialog), oneDone);
    EXPECT_EQ(reg("VOLTS").getAnalogSupplement()->lowLimit(), 12.5);
    EXPECT_EQ(reg("VOLTS").getAnalogSupplement()->highLimit(), ganalogSupplement::noHighLimit);
    EXPECT_EQ(stored("VOLTS", "LowLimit"), "12.5");
    EXPECT_EQ(stored("VOLTS", "HighLimit"), "<none>");
}

TEST_F(registerDialogs, calibrationShowsThePointsAndAddsOrDeletesThemOnceConfirmed) {
    // The current calibration is fetched once and given to each dialog; CALIBRATE 0, 0, 10, 100
    // gives two points, (0, 0) and (10, 100).
    const std::optional<goperatorOperations::calibrationView> now = ops().calibrationOf(reg("VOLTS")).get();
    ASSERT_TRUE(now);
    const invalidCase cases[] = {
        {{{"raw", "5"}, {"value", "beaucoup"}}, newValueNotANumber, "value"},
        {{{"raw", ""}, {"value", "42"}}, rawValueNotANumber, "raw"},
    };
    for (const invalidCase& c : cases) {
        CCalibrationDialog dialog(ops(), reg("VOLTS"), *now, ui);
        expectRefused(dialog, c);
    }

    CCalibrationDialog dialog(ops(), reg("VOLTS"), *now, ui);
    dialog.show();
    auto* points = dialog.findChild<QTableWidget*>("points");
    // Row 1 holds the second point, raw 10 and value 100.
    ASSERT_EQ(points->rowCount(), 2);
    EXPECT_EQ(points->item(1, 0)->text(), "10");
    EXPECT_EQ(points->item(1, 1)->text(), "100");
    fill(dialog, {{"raw", "5"}, {"value", "42.5"}});
    test::saveDialogScreenshot(dialog, "calibration");
    // Removing row 1 and adding (5, 42.5) posts two operations, a removal and an addition, which
    // both come back done; the result still has two points, with (5, 42.5) second.
    points->setCurrentCell(1, 0);
    dialog.removeSelectedPoint();
    ui.answers = {gmessageAnswer::Yes};
    dialog.accept();
    EXPECT_EQ(ui.shown.back(), "Appliquer les modifications à Tension ?");
    EXPECT_EQ(outcomes(dialog), std::vector<goperationOutcome>(2, goperationOutcome::done));
    const std::optional<goperatorOperations::calibrationView> after = ops().calibrationOf(reg("VOLTS")).get();
    ASSERT_EQ(after->calibration.points().size(), 2u);
    EXPECT_EQ(after->calibration.points()[1].x, 5);
    EXPECT_EQ(after->calibration.points()[1].y, 42.5);
    // The second point is stored under index 1, with its raw value and value separated by a
    // semicolon.
    EXPECT_EQ(stored("VOLTS", "CalPoint1"), "(5; 42.5)");
}

TEST_F(registerDialogs, theResponseDelayIsAWholeNumberOfMillisecondsFromZero) {
    // The delay must be a whole number from zero: a negative, a fraction, letters and 99999999999,
    // which exceeds a 32-bit int, are all refused.
    for (const char* wrong : {"-1", "1.5", "abc", "99999999999"}) {
        CResponseDelayDialog dialog(ops(), reg("DOOR"), ui);
        expectRefused(dialog, {{{"delay", wrong}}, newValueNotANumber, "delay"});
    }
    CResponseDelayDialog dialog(ops(), reg("DOOR"), ui);
    dialog.show();
    fill(dialog, {{"delay", "250"}});
    test::saveDialogScreenshot(dialog, "responseDelay");
    ui.answers = {gmessageAnswer::Yes};
    dialog.accept();
    EXPECT_EQ(ui.shown.back(), "Appliquer les modifications à Porte ?");
    EXPECT_EQ(outcomes(dialog), oneDone);
    EXPECT_EQ(reg("DOOR").getBistateSupplement()->responseTime(), 250);
    // The stored delay is read with a default of -1, so a missing entry cannot pass as 250.
    EXPECT_EQ(settings->readNumber(gregisterSettings::keyOf("dialogs.stn", gstr("DOOR")), "ResponseTime", -1), 250);
}

TEST_F(registerDialogs, thePolarityIsConfirmedAppliedAndKeptOnlyWhileInverted) {
    const std::string key = gregisterSettings::keyOf("dialogs.stn", gstr("RELAY"));
    struct polarityCase {
        bool inverted;
        std::optional<int32_t> kept;  // "Inverted" as stored afterwards
    };
    // The two cases run in order on the same register: the first starts unchecked and inverts, the
    // second starts checked from the first and restores normal polarity, which is why the box is
    // expected to start at the opposite of the case's value.
    for (const polarityCase& c : {polarityCase{true, 1}, polarityCase{false, std::nullopt}}) {
        CResponseDelayDialog dialog(ops(), reg("RELAY"), ui);
        dialog.show();
        // RELAY declares SET_POLARITY without SET_DELAY, so the dialog shows only the polarity
        // box.
        EXPECT_EQ(dialog.findChild<QLineEdit*>("delay"), nullptr) << "no SET_DELAY: no delay to change";
        auto* inverted = dialog.findChild<QCheckBox*>("inverted");
        ASSERT_NE(inverted, nullptr);
        EXPECT_EQ(inverted->isChecked(), !c.inverted);
        inverted->setChecked(c.inverted);
        if (c.inverted) test::saveDialogScreenshot(dialog, "polarity");
        ui.answers = {gmessageAnswer::Yes};
        dialog.accept();
        EXPECT_EQ(ui.shown.back(), "Appliquer les modifications à Relais ?");
        ui.shown.clear();
        EXPECT_EQ(outcomes(dialog), oneDone);
        EXPECT_EQ(reg("RELAY").getBistateSupplement()->getPolarity(), c.inverted);
        // While inverted, the entry is stored as 1; after the polarity is restored it is removed,
        // so the read returns no value.
        const std::optional<int32_t> kept = settings->readNumber(key, "Inverted");
        EXPECT_EQ(kept, c.kept) << c.inverted;
    }
}

TEST_F(registerDialogs, aPolarityNotConfirmedChangesNothing) {
    CResponseDelayDialog dialog(ops(), reg("DOOR"), ui);
    dialog.show();
    dialog.findChild<QCheckBox*>("inverted")->setChecked(true);
    // Answering No leaves the dialog open, posts nothing and keeps DOOR's polarity normal.
    ui.answers = {gmessageAnswer::No};
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.outcomes().empty());
    EXPECT_FALSE(reg("DOOR").getBistateSupplement()->getPolarity());
}

TEST_F(registerDialogs, configureRenamesAndSetsTheLogStringsThatChanged) {
    CConfigureDialog dialog(ops(), reg("DOOR"), ui);
    dialog.show();
    // OK with no box changed posts nothing and asks no question.
    dialog.accept();
    EXPECT_TRUE(ui.shown.empty()) << "nothing changed: nothing to confirm";
    fill(dialog, {{"title", "Porte nord"}, {"onText", "Porte nord ouverte"}, {"offText", "Porte nord fermée"}});
    test::saveDialogScreenshot(dialog, "configure");
    ui.answers = {gmessageAnswer::Yes};
    dialog.accept();
    EXPECT_EQ(ui.shown.back(), "Appliquer les modifications à Porte ?");
    // The new title and the new log strings come back as two done operations.
    EXPECT_EQ(outcomes(dialog), std::vector<goperationOutcome>(2, goperationOutcome::done));
    EXPECT_EQ(reg("DOOR").logTitle(), gstr("Porte nord"));
    EXPECT_EQ(stored("DOOR", "Name"), "Porte nord");
    EXPECT_EQ(stored("DOOR", "OnLogString"), "Porte nord ouverte");
    EXPECT_EQ(stored("DOOR", "OffLogString"), "Porte nord fermée");
}

// One operation, the register it is run on, and the level at which it first becomes permitted.
struct levelCase {
    gregisterOperation operation;
    const char* target;
    int level;  // the default level of its privilege
};

TEST_F(registerDialogs, eachOperationIsRefusedBelowItsLevelBeforeItsDialogAndOpensAtIt) {
    const levelCase cases[] = {
        {gregisterOperation::calibrate, "VOLTS", 3},
        {gregisterOperation::setLimits, "VOLTS", 3},
        {gregisterOperation::setDelay, "DOOR", 3},
        {gregisterOperation::setDelay, "RELAY", 3},
        {gregisterOperation::configure, "DOOR", 4},
        {gregisterOperation::mask, "DOOR", 2},
    };
    // A timer checks every 20 ms for a modal dialog, records its title and closes it. This stands
    // in for the user closing it, so runRegisterCommand can return, and the recorded title shows
    // whether a dialog opened.
    QWidget parent;
    // Closes whatever dialog opens, remembering its title.
    QString opened;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            opened = dialog->windowTitle();
            dialog->close();
        }
    });
    closer.start(20);
    for (const levelCase& c : cases) {
        // The menu item is built directly: its command is the operation's number and its register
        // index is 0.
        const gregisterMenuItem item{int(c.operation), c.operation, 0, &reg(c.target), QString()};
        std::vector<goperatorOperations::outcome> posted;
        auto await = [&](goperatorOperations::outcome outcome) { posted.push_back(std::move(outcome)); };

        // One level below the operation's level; for mask this is level 1, so nobody is signed on.
        signOn(c.level - 1);
        opened.clear();
        runRegisterCommand(parent, item, ops(), ui, await);
        // Waits long enough for the timer to catch any dialog before checking that none opened.
        QTest::qWait(100);
        EXPECT_TRUE(opened.isEmpty()) << opened.toStdString();
        ASSERT_EQ(ui.shown.size(), 1u) << int(c.operation);
        EXPECT_EQ(ui.shown[0], userMessage::notPermitted.text);
        ui.shown.clear();
        EXPECT_TRUE(posted.empty());

        // The at-level run relies on opened still being empty from the refused run, so only a
        // dialog opened now can fill it.
        signOn(c.level);
        runRegisterCommand(parent, item, ops(), ui, await);
        // Masking opens no dialog: it posts at once and comes back done. For DOOR, which declares
        // ASK_MASK NO, no message is shown either.
        if (c.operation == gregisterOperation::mask) {
            ASSERT_EQ(posted.size(), 1u);
            EXPECT_EQ(posted[0].get(), goperationOutcome::done);
            EXPECT_TRUE(reg("DOOR").masked());
        } else {
            // The other operations open a dialog, which the timer closes without OK, so nothing is
            // posted.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 3000)) << int(c.operation);
            EXPECT_TRUE(posted.empty()) << "closed without OK";
        }
        EXPECT_TRUE(ui.shown.empty());
    }
}

}  // namespace
}  // namespace korval
