// The security menu's dialogs: sign-on, the change of one's password, the user
// administration with its forms, the privilege levels and the network options.
// Valid input applies and is saved (a fresh reading of the users or the settings
// sees it), each invalid input shows its message and changes nothing, and every
// administration command is refused below the administrator's level.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <fstream>

#include "app/changePasswordDialog.h"
#include "app/mainWindow.h"
#include "app/networkOptionsDialog.h"
#include "app/privilegeLevelsDialog.h"
#include "app/securityMenu.h"
#include "app/signOnDialog.h"
#include "app/userAdministrationDialog.h"
#include "app/userForms.h"
#include "dialogScreenshot.h"
#include "log/plog.h"
#include "platform/settingsStore.h"
#include "support/stationFixture.h"
#include "support/temporaryHome.h"
#include "users/userAdministration.h"

namespace korval {
namespace {

// Drives each security dialog through its named child widgets and calls accept as the user's
// confirmation would, then checks the message the scripted operator recorded, whether the dialog
// stayed open, and what a second gsecurity reads back from the same users folder. The fixture's
// members build in declaration order: a fresh folder, a machine-id file, the two settings stores,
// then gsecurity, the administration over it and the desktop context that menu commands run with.
// Every fixture user shares this seven-character password, so a test signs on by name alone.
constexpr const char* password = "secret5";

// Each test constructs its own fixture, so each starts from a new folder with its own users file
// and settings.
class securityDialogs : public ::testing::Test {
protected:
    securityDialogs() {
        // Three users at levels 2, 3 and 4: the tests treat 4 as the administrator's level and
        // find 2 and 3 refused for administration.
        for (auto [name, level] : {std::pair{"oper", 2}, {"super", 3}, {"admin", 4}}) {
            // Goes straight to gsecurity, with nobody signed on; the last test shows
            // guserAdministration refusing the same call below the administrator's level.
            EXPECT_EQ(security->addUser(name, password, password).outcome, guserOutcome::done);
            EXPECT_EQ(security->setUserLevel(name, level).outcome, guserOutcome::done);
        }
        // The log file lives in the test's own folder.
        log.open((folder / "test.log").string());
    }

    // Runs as the initialiser of machineId, so the file exists and the environment variable names
    // it before the stores and gsecurity below are built; setenv's last argument 1 overwrites a
    // value left by an earlier test.
    static std::filesystem::path useMachineId(const std::filesystem::path& folder) {
        const auto id = folder / "machine-id";
        std::ofstream(id) << "0123456789abcdef0123456789abcdef\n";
        setenv("KORVAL_MACHINE_ID_FILE", id.c_str(), 1);
        return id;
    }
    std::unique_ptr<gsecurity> openSecurity() {
        // A new gsecurity over the same users folder: the tests read back through one of these to
        // see what reached the file, not what the first instance holds in memory.
        return std::make_unique<gsecurity>(gsecurityServices{ui, events, machine, folder / "users"});
    }
    void signOn(const char* name) {
        // Local sign-on with the shared password; a refusal is a fatal failure that ends the
        // helper.
        ASSERT_EQ(security->signOn(name, password, gsignOnSource::local()), gsignOnOutcome::signedOn);
    }
    // The users as a fresh start reads them from the file.
    std::vector<guserListing> savedUsers() { return openSecurity()->users(); }
    // Exact name match over a fresh reading; nullopt means the user is not in the file, which the
    // tests use to mean removed or never added.
    std::optional<guserListing> savedUser(const std::string& name) {
        for (const guserListing& user : savedUsers()) {
            if (user.name == name) return user;
        }
        return std::nullopt;
    }
    template <class Widget>
    static Widget& field(QWidget& dialog, const char* name) {
        // findChild searches all descendants by object name, so a box nested in a layout or group
        // is found too.
        auto* found = dialog.findChild<Widget*>(QString::fromUtf8(name));
        // Throws rather than returning null, so a renamed widget fails the test with its name
        // instead of dereferencing null.
        if (!found) throw std::runtime_error(std::string("no field ") + name);
        return *found;
    }
    static void type(QWidget& dialog, const char* name, const QString& text) {
        // setText fills the box directly without key events.
        field<QLineEdit>(dialog, name).setText(text);
    }
    // The message shown last, and forgets those shown.
    std::string lastShown() {
        // An empty string when nothing was shown, which matches the cases whose expected message
        // is empty.
        std::string last = ui.shown.empty() ? std::string() : ui.shown.back();
        // Clearing makes each check see only the messages shown since the previous one.
        ui.shown.clear();
        return last;
    }

    std::filesystem::path folder = test::freshFolder();
    // Initialised through useMachineId, so the machine-id file is in place before machine is
    // constructed on the next line.
    std::filesystem::path machineId = useMachineId(folder);
    gsettingsStore machine{folder / "machine.settings"};
    gsettingsStore user{folder / "user.settings"};
    // Records each message shown in shown and answers questions from answers, in order.
    test::scriptedOperator ui;
    test::recordingEventSink events;
    plog log{ui};
    // Declared after the stores and the operator because openSecurity hands them to gsecurity.
    std::unique_ptr<gsecurity> security = openSecurity();
    // Privilege levels and network options changed through administration go to the machine store,
    // where gprivilegeLevels and gnetworkOptions read them back.
    guserAdministration administration{*security, machine};
    // The context runSecurityCommand works with: the operator, both stores, the log and this
    // gsecurity.
    gdesktopContext context{ui, machine, user, log, security.get(), nullptr, {}, 100, {}, std::chrono::milliseconds(200)};
};

TEST_F(securityDialogs, signOnTakesAValidPairAndKeepsTheDialogOpenOnAWrongOne) {
    CSignOnDialog dialog(*security, ui);
    dialog.show();
    type(dialog, "name", "super");
    type(dialog, "password", "wrong55");
    // A wrong password must show invalidSignOn, leave the dialog open, empty only the password box
    // and sign nobody on.
    dialog.accept();
    EXPECT_EQ(lastShown(), userMessage::invalidSignOn.text);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(field<QLineEdit>(dialog, "password").text().isEmpty());
    EXPECT_FALSE(security->status().signedOn);
    // The screenshot shows the dialog in its error state.
    test::saveDialogScreenshot(dialog, "signOn");

    // The name box still holds super from the first try, so only the password is typed again.
    type(dialog, "password", password);
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_TRUE(security->status().signedOn);
    EXPECT_EQ(security->status().signedOn->name, "super");
    // super was given level 3 by the fixture, and that level is now in force.
    EXPECT_EQ(security->status().levelInForce, 3);
}

TEST_F(securityDialogs, signOffAsksFirstAndANoKeepsTheUserOn) {
    signOn("oper");
    // The first answer, No, is consumed by the question askSignOff asks, and the user stays on.
    ui.answers = {gmessageAnswer::No};
    askSignOff(*security, ui);
    // The question names the user who is signed on.
    EXPECT_EQ(lastShown(), "Êtes-vous sûr que vous voulez sortir oper ?");
    EXPECT_TRUE(security->status().signedOn);
    ui.answers = {gmessageAnswer::Yes};
    askSignOff(*security, ui);
    EXPECT_FALSE(security->status().signedOn);
    // With nobody signed on, level 1 is in force.
    EXPECT_EQ(security->status().levelInForce, 1);
}

// One attempt at changing the signed-on user's password: focus names the line edit expected
// emptied and focused after a refusal, and is null for the accepted case.
struct passwordCase {
    const char* old;
    const char* password;
    const char* verification;
    std::string_view message;  // empty: accepted
    const char* focus;         // the box at fault, emptied
};

TEST_F(securityDialogs, changingOnesPasswordChecksTheOldOneTheVerificationAndTheLength) {
    signOn("oper");
    // The cases run in order against one users file: each refusal must leave secret5 in force, and
    // only the last, whose five characters pass where abcd's four failed, changes it to abcde.
    const passwordCase cases[] = {
        {"wrong55", "newpass", "newpass", userMessage::wrongOldPassword.text, "old"},
        {password, "abcd", "abcd", userMessage::passwordTooShort.text, "password"},
        {password, "newpass", "newpasz", userMessage::newVerificationDiffers.text, "verification"},
        {password, "abcde", "abcde", {}, nullptr},
    };
    for (const passwordCase& c : cases) {
        // A new dialog for each case, so no box carries text over from the previous try.
        CChangePasswordDialog dialog(administration, ui);
        dialog.show();
        // Makes the dialog the active window, so the hasFocus check below can see which box the
        // dialog focused.
        QApplication::setActiveWindow(&dialog);
        type(dialog, "old", c.old);
        type(dialog, "password", c.password);
        type(dialog, "verification", c.verification);
        dialog.accept();
        // The new password is streamed on failure to say which case failed.
        EXPECT_EQ(lastShown(), c.message) << c.password;
        if (c.focus) {
            test::saveDialogScreenshot(dialog, "changePassword");
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_TRUE(field<QLineEdit>(dialog, c.focus).text().isEmpty()) << c.focus;
            EXPECT_TRUE(field<QLineEdit>(dialog, c.focus).hasFocus()) << c.focus;
            // A fresh gsecurity proves the file still holds the old password after the refusal.
            EXPECT_TRUE(openSecurity()->checkPassword("oper", password)) << "unchanged after " << c.focus;
        } else {
            EXPECT_FALSE(dialog.isVisible());
            // After acceptance the file holds the new password and the dialog has closed.
            EXPECT_TRUE(openSecurity()->checkPassword("oper", "abcde"));
        }
    }
}

TEST_F(securityDialogs, changingOnesPasswordNeedsSomeoneSignedOnHere) {
    QWidget window;
    // With nobody signed on the command returns false and shows notPermitted.
    EXPECT_FALSE(runSecurityCommand(CSecurityCommand::changePassword, window, context));
    EXPECT_EQ(lastShown(), userMessage::notPermitted.text);
}

struct newUserCase {
    const char* name;
    const char* password;
    const char* verification;
    std::string_view message;
};

TEST_F(securityDialogs, aNewUserNeedsAFreeNameTheSamePasswordTwiceAndFiveCharacters) {
    signOn("admin");
    // Run in order: oper is taken by the fixture, and night is refused twice before the last case
    // adds it.
    const newUserCase cases[] = {
        {"oper", "abcde", "abcde", userMessage::nameTaken.text},
        {"night", "abcde", "abcdf", userMessage::verificationDiffers.text},
        {"night", "abcd", "abcd", userMessage::passwordTooShort.text},
        {"night", "abcde", "abcde", {}},
    };
    for (const newUserCase& c : cases) {
        CNewUserDialog dialog(administration, ui);
        dialog.show();
        type(dialog, "name", c.name);
        type(dialog, "password", c.password);
        type(dialog, "verification", c.verification);
        dialog.accept();
        EXPECT_EQ(lastShown(), c.message) << c.name << " " << c.password;
        // The dialog stays open exactly when a message was shown.
        EXPECT_EQ(dialog.isVisible(), !c.message.empty());
        if (!c.message.empty()) test::saveDialogScreenshot(dialog, "newUser");
    }
    const std::optional<guserListing> night = savedUser("night");
    ASSERT_TRUE(night);
    // A new user starts at level 1.
    EXPECT_EQ(night->level, 1);
    EXPECT_TRUE(openSecurity()->checkPassword("night", "abcde"));
    // Five users in the file in all, night being the only one the cases added.
    EXPECT_EQ(savedUsers().size(), 5u);
}

TEST_F(securityDialogs, editingAUserRenamesItSetsItsLevelAndItsPeriodInHoursAndMinutes) {
    signOn("admin");
    CUserAdministrationDialog list(administration, ui);
    list.show();
    // select returns whether the name was found in the list.
    ASSERT_TRUE(list.select("oper"));
    list.editUser();
    // editUser opens the form as a child of the list, which is how findChild reaches it.
    auto* form = list.findChild<CUserEditDialog*>();
    ASSERT_TRUE(form);
    type(*form, "name", "super");
    form->accept();
    // super belongs to another user, so the rename is refused with nameTaken and the form stays
    // open.
    EXPECT_EQ(lastShown(), userMessage::nameTaken.text);
    EXPECT_TRUE(form->isVisible());
    test::saveDialogScreenshot(*form, "userEdit");

    type(*form, "name", "day");
    // Index 2 is level 3: the combo's indexes start at level 1.
    field<QComboBox>(*form, "level").setCurrentIndex(2);
    field<QSpinBox>(*form, "hours").setValue(1);
    field<QSpinBox>(*form, "minutes").setValue(30);
    form->accept();
    EXPECT_TRUE(ui.shown.empty());
    const std::optional<guserListing> day = savedUser("day");
    ASSERT_TRUE(day);
    EXPECT_EQ(day->level, 3);
    // One hour and thirty minutes is 90 minutes, 90 × 60000 = 5,400,000 ms.
    EXPECT_EQ(day->signOnPeriodMs, (60 + 30) * 60000);
    // The rename replaces oper rather than adding a second user.
    EXPECT_FALSE(savedUser("oper"));
    // The list's refresh is waited for through the event loop, up to qWaitFor's default timeout.
    EXPECT_TRUE(QTest::qWaitFor([&] { return list.select("day"); }));
    test::saveDialogScreenshot(list, "userAdministration");
}

TEST_F(securityDialogs, theLevelOfTheBuiltInUserAndOfTheUserSignedOnIsNotOffered) {
    signOn("admin");
    for (const guserListing& listed : administration.users()) {
        CUserEditDialog form(administration, listed, ui);
        // Only the built-in user and admin, the user signed on, must get a disabled level box;
        // every other user's box is enabled.
        const bool fixed = listed.builtIn || listed.name == "admin";
        EXPECT_EQ(field<QComboBox>(form, "level").isEnabled(), !fixed) << listed.name;
    }
}

// One removal attempt: answer replies to the question, message is the one expected after it, and
// removed says whether the user is gone afterwards.
struct removalCase {
    std::string name;
    gmessageAnswer answer;
    std::string_view message;  // after the question; empty: none
    bool removed;
};

TEST_F(securityDialogs, deletingRefusesTheBuiltInUserAndOneselfAndAsksFirst) {
    signOn("admin");
    // Run in order against one list: the two refusals and the No must each leave their user, and
    // only the second try on oper removes it.
    const removalCase cases[] = {
        {security->builtInName(), gmessageAnswer::Yes, userMessage::builtInNotRemovable.text, false},
        {"admin", gmessageAnswer::Yes, userMessage::cannotRemoveYourself.text, false},
        {"oper", gmessageAnswer::No, {}, false},
        {"oper", gmessageAnswer::Yes, {}, true},
    };
    CUserAdministrationDialog list(administration, ui);
    for (const removalCase& c : cases) {
        // Each case's user must still be listed before removal is tried.
        ASSERT_TRUE(list.select(c.name));
        ui.answers = {c.answer};
        list.removeUser();
        ASSERT_FALSE(ui.shown.empty());
        // The question comes first in every case, even when a refusal follows.
        EXPECT_EQ(ui.shown.front(), "Supprimer l'usager " + c.name + " ?");
        // A refusal is a second message; without one the expected message is the empty string.
        EXPECT_EQ(ui.shown.size() == 2 ? ui.shown[1] : std::string(), c.message) << c.name;
        ui.shown.clear();
        // !savedUser is true exactly when the user is missing from the file.
        EXPECT_EQ(!savedUser(c.name), c.removed) << c.name;
        // The list must agree with the file.
        EXPECT_EQ(!list.select(c.name), c.removed) << c.name;
    }
}

TEST_F(securityDialogs, anAdministratorSetsAnotherUsersPassword) {
    signOn("admin");
    // Sets oper's password without asking for the old one.
    CPasswordResetDialog dialog(administration, "oper", ui);
    dialog.show();
    type(dialog, "password", "fresh5");
    type(dialog, "verification", "fresh6");
    dialog.accept();
    EXPECT_EQ(lastShown(), userMessage::newVerificationDiffers.text);
    // Only the verification box is emptied; the password box keeps fresh5, so only the
    // verification is typed again.
    EXPECT_TRUE(field<QLineEdit>(dialog, "verification").text().isEmpty());
    test::saveDialogScreenshot(dialog, "passwordReset");
    type(dialog, "verification", "fresh5");
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
    // The file holds the password set by the administrator.
    EXPECT_TRUE(openSecurity()->checkPassword("oper", "fresh5"));
}

TEST_F(securityDialogs, privilegeLevelsApplyAtOnceAndAreStored) {
    signOn("admin");
    CPrivilegeLevelsDialog dialog(administration, ui);
    dialog.show();
    test::saveDialogScreenshot(dialog, "privilegeLevels");
    // Index 2 shows level 3, the default: indexes start at level 1.
    EXPECT_EQ(field<QComboBox>(dialog, "CalibrateLevel").currentIndex(), 2) << "the default, 3";
    // Index 3 sets level 4; index 0 on the next line sets level 1.
    field<QComboBox>(dialog, "CalibrateLevel").setCurrentIndex(3);
    field<QComboBox>(dialog, "AcknowledgeLevel").setCurrentIndex(0);
    dialog.accept();
    EXPECT_TRUE(ui.shown.empty());
    // The new levels are in force at once in the running gsecurity.
    EXPECT_EQ(security->levels().levelOf(gprivilege::calibrate), 4);
    EXPECT_EQ(security->levels().levelOf(gprivilege::acknowledge), 1);
    // A gprivilegeLevels read from the machine store sees what was stored, independently of
    // gsecurity.
    const gprivilegeLevels stored(machine);
    EXPECT_EQ(stored.levelOf(gprivilege::calibrate), 4);
    EXPECT_EQ(stored.levelOf(gprivilege::acknowledge), 1);
    // Mask was not touched, so it keeps its default of 2.
    EXPECT_EQ(stored.levelOf(gprivilege::mask), 2);
    security->signOff(gsignOnSource::local());
    // After signing off only level 1 is in force, and acknowledge is now allowed at that level.
    EXPECT_TRUE(security->levelAllows(gprivilege::acknowledge)) << "level 1 now acknowledges";
}

TEST_F(securityDialogs, networkOptionsAreStoredForTheNextStart) {
    signOn("admin");
    CNetworkOptionsDialog dialog(administration, ui);
    dialog.show();
    test::saveDialogScreenshot(dialog, "networkOptions");
    // The defaults: AllowConnect is checked and ConnectAuthentication is not.
    EXPECT_TRUE(field<QCheckBox>(dialog, "AllowConnect").isChecked());
    EXPECT_FALSE(field<QCheckBox>(dialog, "ConnectAuthentication").isChecked());
    field<QCheckBox>(dialog, "AllowConnect").setChecked(false);
    field<QCheckBox>(dialog, "ConnectAuthentication").setChecked(true);
    dialog.accept();
    // Read from the machine store, as the next start would read it.
    const gnetworkOptions stored(machine);
    EXPECT_FALSE(stored.allowConnect);
    EXPECT_TRUE(stored.connectAuthentication);
    // The options not touched by the test read back at their defaults.
    EXPECT_TRUE(stored.allowSignOn);
    EXPECT_FALSE(stored.allowRtsRequests);
}

TEST_F(securityDialogs, administrationIsRefusedBelowTheAdministratorsLevelAndOpensAtIt) {
    QWidget window;
    const CSecurityCommand commands[] = {CSecurityCommand::users, CSecurityCommand::privileges,
                                         CSecurityCommand::networkOptions};
    // An empty name is the round with nobody signed on; then oper at level 2 and super at level 3.
    for (const char* name : {"", "oper", "super"}) {
        if (*name) signOn(name);
        for (CSecurityCommand command : commands) {
            EXPECT_FALSE(runSecurityCommand(command, window, context)) << name;
            // Each refusal shows notPermitted.
            EXPECT_EQ(lastShown(), userMessage::notPermitted.text) << name;
        }
        // The core refuses the same, whoever asks it.
        EXPECT_EQ(administration.addUser("night", "abcde", "abcde").outcome, guserOutcome::notPermitted);
        // Mask keeps level 2 afterwards, as checked below.
        EXPECT_EQ(administration.setPrivilegeLevel(gprivilege::mask, 4).outcome, guserOutcome::notPermitted);
        EXPECT_EQ(administration.removeUser("oper").outcome, guserOutcome::notPermitted);
    }
    // None of the refused calls left a change.
    EXPECT_EQ(security->levels().levelOf(gprivilege::mask), 2);
    EXPECT_FALSE(savedUser("night"));

    // admin has level 4, the administrator's level.
    signOn("admin");
    for (CSecurityCommand command : commands) {
        // Each command's dialog is waited on until it is closed, so a timer closes the active
        // modal widget 50 ms later to let the call return.
        QTimer::singleShot(50, [] {
            if (QWidget* dialog = QApplication::activeModalWidget()) dialog->close();
        });
        // true here means the command was allowed and its dialog opened, although it closed
        // without changes.
        EXPECT_TRUE(runSecurityCommand(command, window, context));
        // No notPermitted or other message was shown.
        EXPECT_TRUE(ui.shown.empty());
    }
}

}  // namespace
}  // namespace korval
