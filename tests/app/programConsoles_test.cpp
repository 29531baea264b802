// Station programs talking to the operator in the main window: their console tab,
// the INFO and ERRMSG boxes, INPUT and CONFIRM answered, a DIALOG of every control
// kind filled in and its variables read back, DLGERROR keeping the dialog open on
// the control at fault, and a program started from the "&Programmes" menu.
#include "app/programConsoles.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <functional>

#include "app/mainWindow.h"
#include "app/programMenu.h"
#include "app/scriptDialog.h"
#include "dialogScreenshot.h"
#include "log/plog.h"
#include "platform/settingsStore.h"
#include "scl/sclThreadTask.h"
#include "support/programConsole.h"
#include "support/stationFixture.h"
#include "support/temporaryHome.h"

namespace korval {
namespace {

// Runs station programs against a real main window. Program threads are allowed to start before
// the window exists, and are forced to end before it is destroyed.
class programConsolesTest : public ::testing::Test {
protected:
    programConsolesTest() {
        sclThreadTasks::allowStarts();
        log.open((folder / "test.log").string());
        window = std::make_unique<gmainWindow>(context);
        window->resize(900, 700);
        window->show();
    }
    ~programConsolesTest() override {
        // Threads are ended while the window still exists, since they may be waiting in its
        // dialogs. Starts are allowed again afterwards so the next test can run programs.
        sclThreadTasks::forceToEnd(nullptr);
        window.reset();
        sclThreadTasks::allowStarts();
    }

    // Opens a station of the programs (PROGRAM blocks, their CODE given as text).
    void openPrograms(const std::string& declarations) {
        // A minimal MAIN screen comes first so the station file opens; the PROGRAM blocks follow
        // it.
        const std::string text = "SCREEN MAIN\n  BOUNDS 0, 0, 200, 100\nEND\n" + declarations;
        ASSERT_EQ(window->openStation(QString::fromStdString(test::writeFile("programs.stn", text).string())),
                  gopenResult::opened);
    }
    static std::string program(const std::string& name, const std::string& attributes, const std::string& code) {
        return "PROGRAM " + name + "\n" + attributes + test::codeLines(code) + "END\n";
    }

    // The first visible top-level window of that kind that matches, waited for.
    template <class Window>
    Window* waitFor(const std::function<bool(Window&)>& matches = [](Window&) { return true; }) {
        // This tries 250 times with 20 ms between tries, about 5 s in all, returning nullptr if
        // nothing matches. Only visible windows count, so a dialog that is hidden but not yet
        // deleted is skipped.
        for (int attempt = 0; attempt < 250; ++attempt) {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* found = qobject_cast<Window*>(widget);
                if (found && found->isVisible() && matches(*found)) return found;
            }
            QTest::qWait(20);
        }
        return nullptr;
    }
    QMessageBox* waitForBox(const QString& containing) {
        return waitFor<QMessageBox>([&containing](QMessageBox& box) { return box.text().contains(containing); });
    }
    static void click(QMessageBox& box, const QString& label) {
        for (QAbstractButton* button : box.buttons()) {
            // Clicks the first button whose text matches exactly. If none matches, it records a
            // failure that does not stop the test.
            if (button->text() == label) return button->click();
        }
        ADD_FAILURE() << "no button " << label.toStdString();
    }
    // Polls until the condition holds, for up to 5 s while events are processed.
    static bool eventually(const std::function<bool()>& holds) {
        for (int attempt = 0; attempt < 250 && !holds(); ++attempt) QTest::qWait(20);
        // The condition is checked once more after the loop, so the result is its latest state
        // even when the tries ran out.
        return holds();
    }
    QString consoleText(const QString& program) {
        QPlainTextEdit* console = window->programConsoles()->consoleOf(program);
        // A program with no console tab yields an empty string, the same as a console with no
        // text.
        return console ? console->toPlainText() : QString();
    }

    std::filesystem::path folder = test::freshFolder();
    gsettingsStore machine{folder / "machine.settings"};
    gsettingsStore user{folder / "user.settings"};
    test::scriptedOperator ui;
    plog log{ui};
    std::unique_ptr<gsecurity> security =
        std::make_unique<gsecurity>(gsecurityServices{ui, log, machine, folder / "users"});
    // Unlike the options fixture, security is set in the context from the start, so program starts
    // are checked against the level in force.
    gdesktopContext context{ui, machine, user, log, security.get(), nullptr, {}, 100, {}, std::chrono::milliseconds(200)};
    std::unique_ptr<gmainWindow> window;
};

TEST_F(programConsolesTest, aProgramPrintsInItsTabAndIsAnsweredInBoxes) {
    // A trailing semicolon keeps the next PRINT on the same line, giving "Bonjour monde". The
    // final PRINT joins the typed name, CONFIRM's OK answer (vrai) and ASK's "Non" (faux) with no
    // separators.
    openPrograms(program("TALKER", "  EXEC_AT_STARTUP YES\n",
                         "PRINT \"Bonjour\";\nPRINT \" monde\"\nINFO \"Tout va bien\"\nERRMSG \"Ligne perdue\"\n"
                         "N$ = \"?\"\nPROMPT \"Votre nom ?\";\nINPUT N$\nPROMPT \"Continuer ?\";\nCONFIRM OK%\n"
                         "PROMPT \"Encore ?\";\nASK AGAIN%\nPRINT N$; OK%; AGAIN%"));

    QMessageBox* info = waitForBox(QStringLiteral("Tout va bien"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->icon(), QMessageBox::Information);
    EXPECT_EQ(info->windowTitle(), QStringLiteral("TALKER"));
    // The information box is not modal, so it does not block the window while the program waits on
    // it.
    EXPECT_FALSE(info->isModal()) << "the operator keeps working the station";
    test::saveDialogScreenshot(*info, QStringLiteral("program-info"));
    click(*info, QStringLiteral("OK"));

    QMessageBox* error = waitForBox(QStringLiteral("Ligne perdue"));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->icon(), QMessageBox::Critical);
    test::saveDialogScreenshot(*error, QStringLiteral("program-errmsg"));
    click(*error, QStringLiteral("OK"));

    // INPUT opens already filled with the variable's current value "?".
    QInputDialog* input = waitFor<QInputDialog>();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->labelText(), QStringLiteral("Votre nom ?"));
    EXPECT_EQ(input->textValue(), QStringLiteral("?"));
    input->setTextValue(QStringLiteral("Alice"));
    test::saveDialogScreenshot(*input, QStringLiteral("program-input"));
    input->accept();

    QMessageBox* confirm = waitForBox(QStringLiteral("Continuer ?"));
    ASSERT_NE(confirm, nullptr);
    test::saveDialogScreenshot(*confirm, QStringLiteral("program-confirm"));
    click(*confirm, QStringLiteral("OK"));
    QMessageBox* ask = waitForBox(QStringLiteral("Encore ?"));
    ASSERT_NE(ask, nullptr);
    test::saveDialogScreenshot(*ask, QStringLiteral("program-ask"));
    click(*ask, QStringLiteral("Non"));

    // The program must end before the console is read; its tab title then gains "(terminé)".
    ASSERT_TRUE(sclThreadTasks::waitForAll(5000));
    EXPECT_TRUE(eventually([&] { return consoleText(QStringLiteral("TALKER")) == QStringLiteral("Bonjour monde\nAlicevraifaux"); })) << consoleText(QStringLiteral("TALKER")).toStdString();
    QTabWidget* tabs = window->programConsoles()->tabs();
    EXPECT_TRUE(eventually([&] { return tabs->tabText(0) == QStringLiteral("TALKER (terminé)"); }))
        << tabs->tabText(0).toStdString();
    EXPECT_TRUE(window->programConsoles()->isVisible());
    test::saveDialogScreenshot(*window, QStringLiteral("program-console"));
}

TEST_F(programConsolesTest, anInputCancelledEndsTheProgramAndAnErrorIsShownWithItsProgram) {
    // The two programs start together. FAULTY prints, then divides by a string, which ends it and
    // raises a critical report naming it. QUIET is left waiting in INPUT.
    openPrograms(program("QUIET", "  EXEC_AT_STARTUP YES\n", "INPUT A$\nPRINT \"never\"") +
                 program("FAULTY", "  EXEC_AT_STARTUP YES\n", "PRINT \"before\"\nX = 1 / \"a\""));
    QMessageBox* report = waitForBox(QStringLiteral("FAULTY"));
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->icon(), QMessageBox::Critical);
    EXPECT_TRUE(report->text().startsWith(QStringLiteral("Il y a eu l'erreur suivante dans le programme SCL « FAULTY »")));
    test::saveDialogScreenshot(*report, QStringLiteral("program-error-report"));
    click(*report, QStringLiteral("OK"));

    QInputDialog* input = waitFor<QInputDialog>();
    ASSERT_NE(input, nullptr);
    // Cancelling INPUT ends QUIET before its PRINT, so its console stays empty. The short wait
    // lets the last console updates arrive after the threads end.
    input->reject();
    ASSERT_TRUE(sclThreadTasks::waitForAll(5000));
    QTest::qWait(50);
    EXPECT_EQ(consoleText(QStringLiteral("QUIET")), QString());
    EXPECT_EQ(consoleText(QStringLiteral("FAULTY")), QStringLiteral("before"));
}

// The controls in order: 0 text, 1 line, 2 check box, 3 number, 4 integer, 5 string,
// 6 optional string, 7 password, 8 list, 9 sorted list, 10 menu, 11 radio group,
// 12 OK, 13 leave button, 14 cancel.
constexpr const char* everyControl =
    "DLGTITLE \"Réglages\"\nDLGTEXT \"Choisissez les réglages\"\nDLGLINE\nCHKBOX C%, \"Actif\"\n"
    "S = 1 : NUMEDIT \"Seuil\", S, \"V\"\nINTEDIT \"Nombre\", I, \"unités\", 1, 10, 4\n"
    "STREDIT \"Nom\", N$, 20\nSTREDIT0 \"Note\", T$\nPWDEDIT \"Mot de passe\", P$\n"
    "LIST \"Liste\", L : LITEM \"un\" : LITEM \"deux\" : LITEM \"trois\"\n"
    "SLIST \"Triée\", K : LITEM \"zèbre\" : LITEM \"âne\" : LITEM \"chat\"\n"
    "MENU \"Couleur\", M : MITEM \"rouge\" : MITEM \"vert\"\n"
    "RDGRP \"Groupe\", R : RDBTN \"a\" : RDBTN \"b\" : RDBTN \"c\"\n"
    "BUTTON \"Appliquer\"\nBUTTON0 \"Passer\"\nCANCELBTN\nDIALOG V\n"
    "PRINT V; \"|\"; C%; \"|\"; S; \"|\"; I; \"|\"; N$; \"|\"; T$; \"|\"; P$; \"|\"; L; \"|\"; K; \"|\"; M; \"|\"; R";

// The numbers given to controlWidget follow the order in the comment above. DLGTEXT, control 0,
// has no widget.
TEST_F(programConsolesTest, aDialogOfEveryControlKindStoresWhatTheOperatorEntered) {
    openPrograms(program("SETTINGS", "  EXEC_AT_STARTUP YES\n", everyControl));
    CScriptDialog* dialog = waitFor<CScriptDialog>();
    ASSERT_NE(dialog, nullptr);
    const QPointer<CScriptDialog> closed = dialog;
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Réglages"));
    EXPECT_EQ(dialog->controlWidget(0), nullptr);
    EXPECT_EQ(qobject_cast<QLineEdit*>(dialog->controlWidget(7))->echoMode(), QLineEdit::Password);
    auto* sorted = qobject_cast<QListWidget*>(dialog->controlWidget(9));
    ASSERT_EQ(sorted->count(), 3);
    EXPECT_EQ(sorted->item(0)->text(), QStringLiteral("âne"));
    EXPECT_EQ(sorted->item(2)->text(), QStringLiteral("zèbre"));

    // Untouched, the integer field (0, bounds 1 to 10) refuses OK: the dialog stays
    // open with the focus there, and the program is told nothing.
    auto* apply = qobject_cast<QPushButton*>(dialog->controlWidget(12));
    // The integer field is still 0, outside its bounds of 1 to 10, so this first click is refused
    // inside the dialog.
    apply->click();
    QTest::qWait(50);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->isEnabled());
    EXPECT_EQ(dialog->focusWidget(), dialog->controlWidget(4));

    qobject_cast<QCheckBox*>(dialog->controlWidget(2))->setChecked(true);
    qobject_cast<QLineEdit*>(dialog->controlWidget(3))->setText(QStringLiteral("2"));
    qobject_cast<QLineEdit*>(dialog->controlWidget(4))->setText(QStringLiteral("7"));
    qobject_cast<QLineEdit*>(dialog->controlWidget(5))->setText(QStringLiteral("Bob"));
    qobject_cast<QLineEdit*>(dialog->controlWidget(7))->setText(QStringLiteral("s3cret"));
    qobject_cast<QListWidget*>(dialog->controlWidget(8))->setCurrentRow(1);
    // The sorted list shows "zèbre" last, yet K comes out as 1 because choices are reported by the
    // order given, counting from 1.
    sorted->setCurrentRow(2);  // zèbre, the first item given
    qobject_cast<QComboBox*>(dialog->controlWidget(10))->setCurrentIndex(1);
    dialog->controlWidget(11)->findChildren<QRadioButton*>().at(2)->setChecked(true);
    test::saveDialogScreenshot(*dialog, QStringLiteral("program-dialog-every-control"));
    apply->click();

    ASSERT_TRUE(sclThreadTasks::waitForAll(5000));
    // Traced: V=1 for the first button; C% vrai; S=2; I=7; N$; the optional note left empty; the
    // password; L=2 for row 1; K=1; M=2 for index 1; R=3 for the third radio button.
    EXPECT_TRUE(eventually([&] { return consoleText(QStringLiteral("SETTINGS")) == QStringLiteral("1|vrai|2|7|Bob||s3cret|2|1|2|3"); })) << consoleText(QStringLiteral("SETTINGS")).toStdString();
    EXPECT_TRUE(eventually([&] { return closed.isNull() || !closed->isVisible(); }));
}

TEST_F(programConsolesTest, aLeaveButtonOrACancelLeavesTheVariablesAsTheyWere) {
    // The first DIALOG is left by the BUTTON0 button, so V is 2 and N$ keeps "old" despite the
    // edit. The second is closed without a button, so W is 0 and N$ again stays "old".
    openPrograms(program("LEAVE", "  EXEC_AT_STARTUP YES\n",
                         "N$ = \"old\" : STREDIT0 \"Nom\", N$ : BUTTON \"OK\" : BUTTON0 \"Passer\" : DIALOG V\n"
                         "PRINT V; N$\nSTREDIT0 \"Nom\", N$ : DIALOG W\nPRINT W; N$"));
    CScriptDialog* first = waitFor<CScriptDialog>();
    ASSERT_NE(first, nullptr);
    qobject_cast<QLineEdit*>(first->controlWidget(0))->setText(QStringLiteral("new"));
    qobject_cast<QPushButton*>(first->controlWidget(2))->click();
    // The first dialog may still be visible, so the wait skips it and looks for the second one.
    CScriptDialog* second = waitFor<CScriptDialog>([first](CScriptDialog& d) { return &d != first; });
    ASSERT_NE(second, nullptr);
    qobject_cast<QLineEdit*>(second->controlWidget(0))->setText(QStringLiteral("other"));
    test::saveDialogScreenshot(*second, QStringLiteral("program-dialog-default-ok"));
    second->reject();  // the window closed: cancelled
    ASSERT_TRUE(sclThreadTasks::waitForAll(5000));
    EXPECT_TRUE(eventually([&] { return consoleText(QStringLiteral("LEAVE")) == QStringLiteral("2old\n0old"); })) << consoleText(QStringLiteral("LEAVE")).toStdString();
}

TEST_F(programConsolesTest, aDlgerrorKeepsTheDialogOpenOnTheControlAtFault) {
    // DIALOG R, 100 runs the routine at 100 when the dialog is confirmed. While B$ is not "ok",
    // the routine rewrites B$ and calls DLGERROR on it, which sends the same dialog back instead
    // of closing it.
    openPrograms(program("CHECKED", "  EXEC_AT_STARTUP YES\n",
                         "STREDIT0 \"A\", A$ : STREDIT0 \"B\", B$ : DIALOG R, 100\nPRINT A$; B$\nEND\n"
                         "100 IF B$ = \"ok\" THEN RETURN\nB$ = \"corrigez\" : DLGERROR B$\nRETURN"));
    CScriptDialog* dialog = waitFor<CScriptDialog>();
    ASSERT_NE(dialog, nullptr);
    qobject_cast<QLineEdit*>(dialog->controlWidget(0))->setText(QStringLiteral("x"));
    qobject_cast<QLineEdit*>(dialog->controlWidget(1))->setText(QStringLiteral("bad"));
    // With no BUTTON declared, the dialog's only push button is its default OK, so findChild finds
    // it.
    dialog->findChild<QPushButton*>()->click();  // the OK a dialog without buttons gets

    // The same window, given back with the check's values and the focus on B.
    auto* b = qobject_cast<QLineEdit*>(dialog->controlWidget(1));
    EXPECT_TRUE(eventually([&] { return b->text() == QStringLiteral("corrigez"); })) << b->text().toStdString();
    EXPECT_TRUE(dialog->isVisible());
    // The dialog is re-enabled only once the check has run on the program's thread, hence the
    // wait.
    EXPECT_TRUE(eventually([&] { return dialog->isEnabled(); }));
    EXPECT_EQ(dialog->focusWidget(), b);
    test::saveDialogScreenshot(*dialog, QStringLiteral("program-dialog-dlgerror"));

    b->setText(QStringLiteral("ok"));
    dialog->findChild<QPushButton*>()->click();
    ASSERT_TRUE(sclThreadTasks::waitForAll(5000));
    // The second confirmation passes the check, so the program goes on past DIALOG and prints "x"
    // followed by "ok".
    EXPECT_TRUE(eventually([&] { return consoleText(QStringLiteral("CHECKED")) == QStringLiteral("xok"); })) << consoleText(QStringLiteral("CHECKED")).toStdString();
}

TEST_F(programConsolesTest, aProgramWaitingInADialogEndsWhenProgramsAreForced) {
    openPrograms(program("STUCK", "  EXEC_AT_STARTUP YES\n", "STREDIT0 \"A\", A$ : DIALOG\nPRINT \"never\""));
    QPointer<CScriptDialog> dialog = waitFor<CScriptDialog>();
    ASSERT_NE(dialog, nullptr);
    // The two answers are used in order: Ok to close the station, then Yes to the question of
    // forcing STUCK to end.
    ui.answers = {gmessageAnswer::Ok, gmessageAnswer::Yes};  // close the station; force STUCK
    ASSERT_TRUE(window->closeStation(gclosing::stationOnly));
    // The last message must be the force-quit question listing the program that is still running.
    EXPECT_EQ(ui.shown.back(), sclThreadTasks::forceQuitQuestion({gstr("STUCK")}).view());
    EXPECT_TRUE(eventually([&] { return dialog.isNull() || !dialog->isVisible(); }));
    // The forced program closes its dialog and never reaches its PRINT.
    EXPECT_EQ(consoleText(QStringLiteral("STUCK")), QString());
}

TEST_F(programConsolesTest, theProgramMenuOffersItsProgramsAndStartsThemAtControlLevel) {
    // Only GREETER has IN_MENU YES, so it alone is offered, under its TITLE. DELAY 0.5 keeps it
    // running long enough for the menu to show it as running.
    openPrograms(program("GREETER", "  TITLE \"Saluer\"\n  IN_MENU YES\n", "PRINT \"bonjour\"\nDELAY 0.5") +
                 program("INTERNAL", "", "PRINT \"hidden\""));
    auto* menu = window->findChild<CProgramMenu*>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), QStringLiteral("&Programmes"));
    menu->refresh();
    QAction* greeter = menu->findChild<QAction*>(QStringLiteral("GREETER"));
    ASSERT_NE(greeter, nullptr);
    EXPECT_EQ(greeter->text(), QStringLiteral("Saluer"));
    EXPECT_EQ(menu->findChild<QAction*>(QStringLiteral("INTERNAL")), nullptr);

    // Nobody signed on: the level in force (1) is below ControlLevel (2).
    greeter->trigger();
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_EQ(ui.shown.back(), "Votre niveau d'accès ne permet pas cette opération.");
    // waitForAll(0) succeeds at once, which shows the refused trigger started nothing.
    EXPECT_TRUE(sclThreadTasks::waitForAll(0));

    ASSERT_EQ(security->addUser("Paul", "secret1", "secret1").outcome, guserOutcome::done);
    ASSERT_EQ(security->setUserLevel("Paul", 2).outcome, guserOutcome::done);
    ASSERT_EQ(security->signOn("Paul", "secret1", gsignOnSource::local()), gsignOnOutcome::signedOn);
    greeter->trigger();
    // The console tab is named after the program's title, not its PROGRAM name.
    EXPECT_TRUE(eventually([&] { return consoleText(QStringLiteral("Saluer")) == QStringLiteral("bonjour"); })) << consoleText(QStringLiteral("Saluer")).toStdString();
    menu->refresh();
    // refresh() rebuilds the actions, so the action is looked up again. It is checked while the
    // program runs and unchecked once it has ended.
    EXPECT_TRUE(menu->findChild<QAction*>(QStringLiteral("GREETER"))->isChecked()) << "running";
    ASSERT_TRUE(sclThreadTasks::waitForAll(5000));
    menu->refresh();
    EXPECT_FALSE(menu->findChild<QAction*>(QStringLiteral("GREETER"))->isChecked());
}

}  // namespace
}  // namespace korval
