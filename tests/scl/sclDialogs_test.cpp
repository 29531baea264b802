// INPUT, ASK, CONFIRM and the dialog statements: refusals with and without a flag,
// the argument errors, the form handed to the operator interface, the values
// stored back into the bound variables, and the check subroutine with DLGERROR.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scl/sclConsoleTask.h"
#include "scl/sclThreadTask.h"
#include "sclRunner.h"
#include "support/scriptedDialogs.h"

namespace korval::test {
namespace {

// output is what the program prints, compared exactly.
struct questionCase {
    const char* program;
    const char* input;  // the operator's lines; empty: the operator cancels
    const char* output;
    friend void PrintTo(const questionCase& c, std::ostream* out) { *out << c.program; }
};

class consoleQuestions : public ::testing::TestWithParam<questionCase> {};

// The operator's lines become the console input, and no case may end in an error, so a refusal
// here always ends the program quietly.
TEST_P(consoleQuestions, answerAsTheOperatorDid) {
    const questionCase& c = GetParam();
    sclRun run;
    run.input = c.input;
    const sclOutcome outcome = runScl(c.program, run);
    EXPECT_FALSE(outcome.error) << outcome;
    EXPECT_EQ(outcome.output, c.output);
}

// INPUT or CONFIRM without a flag ends the program silently on a cancel, as does ASK on "n" after
// its prompt is shown. With a flag the program goes on: the flag reads faux and A$ keeps "old".
INSTANTIATE_TEST_SUITE_P(refusals, consoleQuestions, ::testing::Values(
    questionCase{"INPUT A$ : PRINT \"after\"", "", ""},
    questionCase{"A$ = \"old\" : INPUT A$, OK% : PRINT OK%; A$", "", "fauxold"},
    questionCase{"PROMPT \"Sure?\"; : ASK : PRINT \"yes\"", "n\n", "Sure?"},
    questionCase{"CONFIRM OK% : PRINT OK%", "n\n", "faux"},
    questionCase{"CONFIRM : PRINT \"never\"", "", ""}
));

// "o" and "y" are both taken as a yes. INPUT with a flag sets it to vrai when a line is typed.
INSTANTIATE_TEST_SUITE_P(answers, consoleQuestions, ::testing::Values(
    questionCase{"INPUT A$, OK% : PRINT OK%; A$", "hello\n", "vraihello"},
    questionCase{"PROMPT \"Name? \"; : INPUT A$ : PRINT A$", "Bob\n", "Name? Bob"},
    questionCase{"PROMPT \"q\"; : ASK OK% : PRINT OK%", "o\n", "qvrai"},
    // The question is taken: the next line does not repeat it.
    questionCase{"PROMPT \"q\"; : CONFIRM : PROMPT \"r\"; : CONFIRM : PRINT \"x\"", "y\ny\n", "qrx"}
));

class dialogErrors : public ::testing::TestWithParam<sclErrorCase> {};

TEST_P(dialogErrors, endTheProgram) { expectError(GetParam()); }

// INPUT needs a string variable, optionally followed by a boolean flag. ASK takes only a boolean,
// and CONFIRM takes at most one argument.
INSTANTIATE_TEST_SUITE_P(questions, dialogErrors, ::testing::Values(
    sclErrorCase{"X = 1\nINPUT A", sclErr::stringVariableExpected, 2},
    sclErrorCase{"INPUT A$, B", sclErr::booleanVariableExpected, 1},
    sclErrorCase{"ASK X$", sclErr::booleanVariableExpected, 1},
    sclErrorCase{"CONFIRM A%, B%", sclErr::tooManyArguments, 1}
));

// LITEM is accepted only in a LIST still open: after a MENU, or after a BUTTON has closed the
// list, it is refused. MITEM after SLIST0 and RDBTN after MENU0 are misplaced, a second CANCELBTN
// is refused, and an empty button label is an illegal value. INTEDIT refuses a minimum above its
// maximum, a unit text without bounds after it, and a step of 0. DIALOG's check line must exist.
INSTANTIATE_TEST_SUITE_P(controls, dialogErrors, ::testing::Values(
    sclErrorCase{"X = 1\nDLGERROR X", sclErr::dlgerrorOutsideDialogCheck, 2},
    sclErrorCase{"LITEM \"a\"", sclErr::misplacedListItem, 1},
    sclErrorCase{"MENU \"m\", M\nLITEM \"a\"", sclErr::misplacedListItem, 2},
    sclErrorCase{"LIST \"l\", L : LITEM \"a\" : BUTTON \"b\"\nLITEM \"c\"", sclErr::misplacedListItem, 2},
    sclErrorCase{"SLIST0 \"l\", L\nMITEM \"a\"", sclErr::misplacedMenuItem, 2},
    sclErrorCase{"MENU0 \"m\", M : MITEM \"a\"\nRDBTN \"x\"", sclErr::misplacedRadioButton, 2},
    sclErrorCase{"CANCELBTN\nCANCELBTN \"Non\"", sclErr::secondCancelButton, 2},
    sclErrorCase{"BUTTON \"\"", sclErr::illegalValue, 1},
    sclErrorCase{"BUTTON0 \"\"", sclErr::illegalValue, 1},
    sclErrorCase{"CHKBOX A, \"c\"", sclErr::booleanVariableExpected, 1},
    sclErrorCase{"NUMEDIT \"n\", A$", sclErr::numericalVariableExpected, 1},
    sclErrorCase{"STREDIT \"s\", A", sclErr::stringVariableExpected, 1},
    sclErrorCase{"NUMEDIT \"n\", N, 5, 6", sclErr::tooManyArguments, 1},
    sclErrorCase{"INTEDIT \"i\", N, 5, 1", sclErr::illegalValue, 1},
    sclErrorCase{"INTEDIT \"i\", N, \"unit\", 1", sclErr::tooFewArguments, 1},
    sclErrorCase{"INTEDIT \"i\", N, 1, 5, 0", sclErr::positiveIntegerExpected, 1},
    sclErrorCase{"RDGRP \"r\", R$", sclErr::numericalVariableExpected, 1},
    sclErrorCase{"DIALOG A$", sclErr::numericalVariableExpected, 1},
    sclErrorCase{"DIALOG R, 100", sclErr::unknownLineNumber, 1}
));

// A console task whose dialogs the scripted operator answers.
class dialogTask final : public sclConsoleTask {
public:
    // The task gets no program arguments and no input file. Overriding doDialog sends every form
    // the DIALOG statement builds to the scripted operator, whose return value becomes the dialog
    // result.
    dialogTask(const gprogram& program, std::FILE* output, std::FILE* errors, scriptedDialogOperator& ui)
        : sclConsoleTask(program, {}, output, nullptr, errors, 100000), ui_(ui) {}
    int32_t doDialog(gdialogForm& form) override { return ui_.showDialog(form); }

private:
    // Held by reference, so the operator must outlive the task.
    scriptedDialogOperator& ui_;
};

struct dialogOutcome {
    std::string output;
    std::string errors;  // the error report, as `korval-station scl` writes it
};

dialogOutcome runDialog(const std::string& text, scriptedDialogOperator& ui) {
    const auto program = testProgram(text);
    memoryOutput output, errors;
    {
        // The task lives in its own block, so it is destroyed before the captured output and error
        // streams are closed and read.
        dialogTask task(*program, output.file(), errors.file(), ui);
        task.runToEnd();
    }
    return {output.close(), errors.close()};
}

// DLGTITLE names the form without adding a control. The other statements add nine controls in
// source order, then DIALOG R shows them and the last line prints the result and every bound
// variable.
const std::string settingsDialog = lines({
    "A$ = \"old\" : B = 1 : C% = FALSE% : L = 1",
    "DLGTITLE \"Settings\"",
    "DLGTEXT \"Enter \"; 2; \" values\"",
    "STREDIT \"Name\", A$, \"chars\", 10",
    "NUMEDIT \"Rate\", B",
    "CHKBOX C%, \"Active\"",
    "LIST \"Port\", L",
    "LITEM \"COM1\" : LITEM \"COM2\"",
    "DLGLINE",
    "BUTTON \"OK\" : BUTTON0 \"Skip\" : CANCELBTN",
    "DIALOG R",
    "PRINT R; \" \"; A$; \" \"; B; \" \"; C%; \" \"; L",
});

scriptedDialogAnswer typedEverything(int32_t result) {
    // Answers are keyed by control index, and each value pair is a text and a number. Index 0 is
    // the DLGTEXT, so this sets the string edit to "new", the number edit to 2.5, the check box to
    // 1 and the list to its second item.
    return {result, {{1, {"new", 0}}, {2, {"", 2.5}}, {3, {"", 1}}, {4, {"", 2}}}};
}

TEST(dialogs, showTheControlsInOrderWithTheVariablesValues) {
    // An operator with no scripted answers returns result 0 and no values, so every variable keeps
    // its value and R prints 0.
    scriptedDialogOperator ui;
    EXPECT_EQ(runDialog(settingsDialog, ui).output, "0 old 1 faux 1");
    ASSERT_EQ(ui.shown().size(), 1u);
    const gdialogForm form = ui.shown().front();
    EXPECT_EQ(form.title, "Settings");
    using kind = gdialogControlKind;
    const std::vector<kind> kinds = {kind::text,   kind::stringEdit, kind::numberEdit,  kind::checkBox,    kind::list,
                                     kind::line,   kind::button,     kind::leaveButton, kind::cancelButton};
    ASSERT_EQ(form.controls.size(), kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(form.controls[i].kind, kinds[i]) << i;
    // The DLGTEXT print list is joined into one label, with 2 written without padding.
    EXPECT_EQ(form.controls[0].label, "Enter 2 values");
    EXPECT_EQ(form.controls[1].value.text, "old");
    EXPECT_EQ(form.controls[1].after, "chars");
    EXPECT_EQ(form.controls[1].limit, 10u);
    EXPECT_EQ(form.controls[2].value.number, 1);
    EXPECT_EQ(form.controls[4].items, (std::vector<std::string>{"COM1", "COM2"}));
    EXPECT_EQ(form.controls[4].value.number, 1);
    // A CANCELBTN given no text gets "Annuler" as its label.
    EXPECT_EQ(form.controls[8].label, "Annuler");
}

// Only a confirming button takes the values; the others leave the variables.
TEST(dialogs, storeTheValuesBackOnlyWhenConfirmed) {
    // Buttons are numbered from 1 in source order. Result 1 is BUTTON "OK", which stores the
    // values. Result 2 is BUTTON0 "Skip", which leaves them, and a cancel gives R 0 and also
    // leaves them.
    const struct {
        int32_t result;
        const char* output;
    } cases[] = {
        {1, "1 new 2.5 vrai 2"},
        {2, "2 old 1 faux 1"},
        {gdialogCancelled, "0 old 1 faux 1"},
    };
    for (const auto& c : cases) {
        scriptedDialogOperator ui({typedEverything(c.result)});
        EXPECT_EQ(runDialog(settingsDialog, ui).output, c.output) << c.result;
    }
}

TEST(dialogs, endTheProgramWhenCancelledWithoutResultOrClosedForTheEnd) {
    // A cancel ends the program only when DIALOG has no result variable. gdialogEndProgram ends it
    // in any case without an error and without running the check subroutine, so "checked" is never
    // printed.
    const struct {
        const char* program;
        int32_t result;
        const char* output;
    } cases[] = {
        {"DIALOG : PRINT \"x\"", gdialogCancelled, ""},
        {"DIALOG : PRINT \"x\"", 1, "x"},
        {"DIALOG R : PRINT R", gdialogEndProgram, ""},
        {"A$ = \"a\" : STREDIT \"s\", A$ : DIALOG R, 10 : PRINT R\nEND\n10 PRINT \"checked\" : RETURN",
         gdialogEndProgram, ""},
    };
    for (const auto& c : cases) {
        scriptedDialogOperator ui({scriptedDialogAnswer{c.result, {}}});
        const dialogOutcome outcome = runDialog(c.program, ui);
        EXPECT_EQ(outcome.errors, "") << c.program;
        EXPECT_EQ(outcome.output, c.output) << c.program;
    }
}

const std::string checkedDialog = lines({
    "N = 4 : T = 0",
    "INTEDIT \"Count\", N, 1, 10",
    "STREDIT0 \"Note\", S$",
    "DIALOG R, 100",
    "PRINT R; \" \"; N; \" \"; T",
    "END",
    "100 T = T + 1",
    "IF N > 5 THEN DLGERROR N",
    "RETURN",
});

TEST(dialogs, keepTheDialogOpenOnTheControlTheCheckRefused) {
    // The first answer sets N to 7, the check runs (T=1) and refuses it, and the form is shown
    // again. The second answer sets 3, the check passes (T=2), and R=1, giving "1 3 2".
    scriptedDialogOperator ui({{1, {{0, {"", 7}}}}, {1, {{0, {"", 3}}}}});
    EXPECT_EQ(runDialog(checkedDialog, ui).output, "1 3 2");
    const std::vector<gdialogForm> shown = ui.shown();
    ASSERT_EQ(shown.size(), 2u);
    // The first showing marks no control, while the second marks control 0, the INTEDIT.
    EXPECT_FALSE(shown[0].wrongControl);
    EXPECT_EQ(shown[1].wrongControl, 0u);
    EXPECT_EQ(shown[1].controls[0].value.number, 7);  // as the check left it
}

// Values the control cannot hold go back to the operator before the check runs.
TEST(dialogs, sendBackAValueOutOfItsBoundsWithoutRunningTheCheck) {
    // 11 lies above the maximum of 10 and 2.5 is not whole, so both go back with control 0 marked
    // before any check. Only 5 reaches the check, which runs once, so T is 1.
    scriptedDialogOperator ui({{1, {{0, {"", 11}}}}, {1, {{0, {"", 2.5}}}}, {1, {{0, {"", 5}}}}});
    EXPECT_EQ(runDialog(checkedDialog, ui).output, "1 5 1");
    const std::vector<gdialogForm> shown = ui.shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[1].wrongControl, 0u);
    EXPECT_EQ(shown[2].wrongControl, 0u);
}

TEST(dialogs, refuseADlgerrorOnAVariableNotInTheDialog) {
    scriptedDialogOperator ui({scriptedDialogAnswer{1, {}}});
    const dialogOutcome outcome = runDialog("STREDIT0 \"s\", A$ : DIALOG R, 10\nEND\n10 DLGERROR B$\nRETURN", ui);
    EXPECT_EQ(outcome.errors, "error 111 line 3: \"DLGERROR\" variable not used in dialog\n");
}

// A thread task's dialog reaches the operator interface through its console.
TEST(dialogs, reachTheOperatorFromAThreadTask) {
    // A thread task has no operator interface of its own, so its DIALOG and INFO go through the
    // console built on the scripted operator. Starts must be allowed first, and waitForAll bounds
    // the wait for the task to end.
    sclThreadTasks::allowStarts();
    const auto program = testProgram("A$ = \"x\" : STREDIT \"s\", A$ : DIALOG : INFO A$");
    scriptedDialogOperator ui({{1, {{0, {"typed", 0}}}}});
    sclOperatorConsole console(ui);
    ASSERT_TRUE(sclThreadTask::start(*program, {}, console));
    ASSERT_TRUE(sclThreadTasks::waitForAll(5000));
    EXPECT_EQ(ui.shown().size(), 1u);
    EXPECT_EQ(ui.messages(), std::vector<std::string>{"typed"});
}

}  // namespace
}  // namespace korval::test
