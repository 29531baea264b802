// PRINT, INFO, ERRMSG and PROMPT: print lists onto the pending text, the line feeds
// between lines, lists left open by a final separator, the kinds handed to doPrint,
// their errors, and the fresh lists of the statements that write elsewhere.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "scl/sclConsoleTask.h"
#include "scl/sclPrintList.h"
#include "sclRunner.h"

namespace korval::test {
namespace {

class consoleOutput : public ::testing::TestWithParam<sclPrintCase> {};

TEST_P(consoleOutput, printsAsExpected) { expectPrints(GetParam()); }

// A semicolon joins items directly, a comma writes a tab, and a final semicolon keeps the line
// open so the next PRINT continues it; TRUE% and FALSE% print as vrai and faux.
INSTANTIATE_TEST_SUITE_P(printLists, consoleOutput, ::testing::Values(
    sclPrintCase{"PRINT \"A\";\nPRINT \"B\"", "AB"},
    sclPrintCase{"PRINT \"A\", \"B\"", "A\tB"},
    sclPrintCase{"PRINT 1; 2, 3", "12\t3"},
    sclPrintCase{"PRINT \"A\" : PRINT \"B\"", "A\nB"},
    sclPrintCase{"PRINT 1 / 4; \" \"; -2.5; \" \"; 1e9", "0.25 -2.5 1e+9"},
    sclPrintCase{"PRINT TRUE%; FALSE%", "vraifaux"},
    sclPrintCase{"PRINT \"A\",", "A\t"},
    sclPrintCase{"A$ = \"x\" : PRINT A$ + \"y\"; LEN(A$)", "xy1"}
));

// A line feed is written before the next text rather than at the end of a line. A PRINT without
// items closes an open line, adds nothing after a closed one, and gives one empty line at the
// start. PROMPT keeps a line open with a final semicolon, as PRINT does, and INFO and ERRMSG each
// start on a new line.
INSTANTIATE_TEST_SUITE_P(lineEnds, consoleOutput, ::testing::Values(
    sclPrintCase{"PRINT \"A\"; : PRINT : PRINT \"B\"", "A\nB"},
    sclPrintCase{"PRINT \"A\" : PRINT : PRINT \"B\"", "A\nB"},
    sclPrintCase{"PRINT \"A\" : PRINT \"\" : PRINT \"B\"", "A\n\nB"},
    sclPrintCase{"PRINT : PRINT \"B\"", "\nB"},
    sclPrintCase{"PRINT \"A\" : PRINT \"B\"; : PRINT \"C\"", "A\nBC"},
    sclPrintCase{"PROMPT \"x\"; : PRINT \"y\"", "xy"},
    sclPrintCase{"PROMPT \"x\" : PRINT \"y\"", "x\ny"},
    sclPrintCase{"PRINT \"A\" : INFO \"i\" : ERRMSG \"e\"", "A\ni\ne"}
));

class consoleError : public ::testing::TestWithParam<sclErrorCase> {};

TEST_P(consoleError, endsTheProgram) { expectError(GetParam()); }

// INFO and ERRMSG refuse a final separator where PRINT accepts one, and an empty item between
// separators is refused because a value is expected.
INSTANTIATE_TEST_SUITE_P(printLists, consoleError, ::testing::Values(
    sclErrorCase{"X = 1\nINFO \"x\";", sclErr::badExpressionListTermination, 2},
    sclErrorCase{"ERRMSG \"x\",", sclErr::badExpressionListTermination, 1},
    sclErrorCase{"PRINT 1 2", sclErr::binaryOperatorExpected, 1},
    sclErrorCase{"PRINT ;", sclErr::valueExpected, 1},
    sclErrorCase{"PRINT 1,, 2", sclErr::valueExpected, 1},
    sclErrorCase{"PRINT \"a\" )", sclErr::unmatchedRightParenthesis, 1},
    sclErrorCase{"PRINT \"a\" THEN", sclErr::thenWithoutIf, 1},
    sclErrorCase{"PROMPT 1 ]", sclErr::syntaxError, 1}
));

// A console task that keeps what it is handed and the kind it is handed with.
class recordingTask : public sclConsoleTask {
public:
    explicit recordingTask(const gprogram& program) : sclConsoleTask(program, {}, nullptr, nullptr, nullptr, 1000) {}
    // Records each handed text together with its kind, in the order handed.
    void doPrint(sclPrintKind kind, const gstr& text) override { printed.emplace_back(kind, std::string(text.view())); }
    std::vector<std::pair<sclPrintKind, std::string>> printed;
};

TEST(consoleStatements, handTheirTextWithTheirKind) {
    // Each handed text after the first begins with the line feed that ends the line before it; the
    // lone PRINT hands nothing over itself, and its line ending appears at the front of "\nd".
    const auto program = testProgram("PRINT \"a\" : INFO \"b\"; 1 : ERRMSG \"c\", TRUE%\nPRINT\nPROMPT \"d\";");
    recordingTask task(*program);
    EXPECT_TRUE(task.runToEnd());
    const std::vector<std::pair<sclPrintKind, std::string>> expected = {
        {sclPrintKind::print, "a"},
        {sclPrintKind::information, "\nb1"},
        {sclPrintKind::error, "\nc\tvrai"},
        {sclPrintKind::print, "\nd"},  // the open prompt, handed over when the program ends
    };
    EXPECT_EQ(task.printed, expected);
}

TEST(consoleStatements, aStatementWithoutItemsHandsNothingOver) {
    // Statements without items, with no output before them, never call doPrint.
    const auto program = testProgram("INFO\nERRMSG\nPRINT");
    recordingTask task(*program);
    EXPECT_TRUE(task.runToEnd());
    EXPECT_TRUE(task.printed.empty());
}

// The fresh form, read directly from a task at the start of its text.
std::string freshList(const char* text, sclFreshListEnd ending, sclCommaWrites comma) {
    const auto program = testProgram(text);
    recordingTask task(*program);
    // Parses the print list at the task's current position, which is the start of the program
    // text, and keeps only the text it builds.
    return std::string(sclParseFreshPrintList(task.task(), ending, comma).text.view());
}

TEST(freshPrintLists, endWithALineFeedUnlessTheyEndWithASeparator) {
    // The list ends with "\n" unless it ends with a separator, so an empty list gives just "\n".
    EXPECT_EQ(freshList("1, \"a\"; TRUE%", sclFreshListEnd::lineFeedUnlessSeparator, sclCommaWrites::tab), "1\tavrai\n");
    EXPECT_EQ(freshList("1, \"a\";", sclFreshListEnd::lineFeedUnlessSeparator, sclCommaWrites::tab), "1\ta");
    EXPECT_EQ(freshList("", sclFreshListEnd::lineFeedUnlessSeparator, sclCommaWrites::tab), "\n");
}

TEST(freshPrintLists, ofTheStrictFormWriteABlankForAComma) {
    // The strict form writes a blank where a comma would otherwise give a tab.
    EXPECT_EQ(freshList("1, 2", sclFreshListEnd::separatorRefused, sclCommaWrites::blank), "1 2");
}

TEST(freshPrintLists, thatRefuseAFinalSeparatorFailWithError3) {
    const auto program = testProgram("\"a\",");
    recordingTask task(*program);
    try {
        // With separatorRefused, the trailing comma makes the parser throw sclError instead of
        // returning text.
        sclParseFreshPrintList(task.task(), sclFreshListEnd::separatorRefused, sclCommaWrites::tab);
        ADD_FAILURE() << "no error";
    } catch (const sclError& error) {
        EXPECT_EQ(error.number, sclErr::badExpressionListTermination);
    }
}

}  // namespace
}  // namespace korval::test
