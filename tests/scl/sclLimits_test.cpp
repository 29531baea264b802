// What a task bounds: nesting, control stacks and string lengths end the program
// with error 62 instead of exhausting the machine; program arguments.
#include <gtest/gtest.h>

#include "sclRunner.h"

namespace korval::test {
namespace {

std::string repeated(const std::string& text, int count) {
    std::string result;
    for (int i = 0; i < count; ++i) result += text;
    return result;
}

TEST(nesting, isBoundedInExpressions) {
    EXPECT_EQ(runScl("X = " + repeated("(", 150) + "1" + repeated(")", 150) + " : PRINT X").output, "1");
    EXPECT_EQ(runScl("X = " + repeated("(", 5000) + "1" + repeated(")", 5000)).error, sclErr::overflow);
    EXPECT_EQ(runScl("X% = " + repeated("NOT ", 5000) + "TRUE%").error, sclErr::overflow);
    EXPECT_EQ(runScl("X = 2" + repeated(" ^ 1", 5000)).error, sclErr::overflow);
}

TEST(nesting, isBoundedInSingleStatementsAndSkippedBlocks) {
    EXPECT_EQ(runScl(repeated("IF TRUE% THEN ", 5000) + "PRINT 1").error, sclErr::overflow);
    EXPECT_EQ(runScl("IF FALSE% THEN\n" + repeated("IF X THEN\n", 5000)).error, sclErr::overflow);
    EXPECT_EQ(runScl(repeated("IF TRUE% THEN ", 100) + "PRINT 1").output, "1");
}

TEST(controlStacks, areBounded) {
    sclRun run;
    run.limits.stackRecords = 100;
    const sclOutcome recursion = runScl("X = 1\n10 GOSUB 10", run);
    EXPECT_EQ(recursion.error, sclErr::overflow);
    EXPECT_EQ(recursion.line, 2u);
    EXPECT_EQ(runScl("10 FOR I = 1 TO 2 : GOTO 10", run).error, sclErr::overflow);
    EXPECT_EQ(runScl("10 REPEAT : GOTO 10", run).error, sclErr::overflow);
    EXPECT_EQ(runScl("10 WHILE TRUE% DO\nGOTO 10", run).error, sclErr::overflow);
    EXPECT_EQ(runScl("FOR I = 1 TO 1000 : GOSUB 20 : NEXT : PRINT I : END\n20 RETURN", run).output, "1001");
}

TEST(strings, areBoundedInLength) {
    sclRun run;
    run.limits.stringLength = 1000;
    EXPECT_EQ(runScl("A$ = \"x\"\n10 A$ = A$ + A$ : GOTO 10", run).error, sclErr::overflow);
    EXPECT_EQ(runScl("A$ = \"0123456789\"\n10 PRINT A$; : GOTO 10", run).error, sclErr::overflow);
}

// Arguments are entered last to first, so of two with the same name the last wins.
TEST(programArguments, becomeVariablesOfTheirTypes) {
    sclRun run;
    run.arguments.push_back({"N", {}});
    run.arguments.back().value.setNumber(3);
    run.arguments.push_back({"S$", {}});
    run.arguments.back().value.setString("abc");
    run.arguments.push_back({"F%", {}});
    run.arguments.back().value.setBoolean(true);
    run.arguments.push_back({"n", {}});
    run.arguments.back().value.setNumber(9);
    EXPECT_EQ(runScl("PRINT N; S$; F%", run).output, "9abcvrai");
}

}  // namespace
}  // namespace korval::test
