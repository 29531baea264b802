// What a task bounds: nesting, control stacks and string lengths end the program
// with error 62, and the memory its strings and arrays hold with error 1, instead
// of exhausting the machine; program arguments.
#include <gtest/gtest.h>
#include <malloc.h>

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

// The machine's ceiling on a task's memory, set to one megabyte while a test runs.
class memoryCeiling : public ::testing::Test {
protected:
    void SetUp() override { testMachineSettings().writeNumber("Settings", "ScriptMemoryLimit", 1); }
    void TearDown() override { testMachineSettings().deleteValue("Settings", "ScriptMemoryLimit"); }
};

// Bytes the allocator has handed out and not taken back.
size_t heapInUse() {
    const struct mallinfo2 heap = mallinfo2();
    return heap.uordblks + heap.hblkhd;
}

TEST_F(memoryCeiling, endsAStringDoubledPastItWithError1AndReleasesWhatTheTaskHeld) {
    runScl("X = 1");  // the keyword table and the station, made once
    const size_t before = heapInUse();
    const sclOutcome outcome = runScl(lines({"A$ = \"x\"", "WHILE 1 = 1 DO", "A$ = A$ + A$", "ENDDO"}));
    EXPECT_EQ(outcome.error, sclErr::arrayTooLarge);
    EXPECT_EQ(outcome.line, 3u);
    EXPECT_LT(heapInUse(), before + 64 * 1024);
}

TEST_F(memoryCeiling, endsAnArrayGrownPastItWithError1AndReleasesWhatTheTaskHeld) {
    runScl("X = 1");
    const size_t before = heapInUse();
    expectPrints({"A[0] = 1 : A[50000] = 2 : PRINT A[50000]", "2"});
    expectError({"A[0] = 1\nA[200000] = 1", sclErr::arrayTooLarge, 2});
    expectError({"A[0, 0] = 1\nA[400, 400] = 1", sclErr::arrayTooLarge, 2});
    sclRun filling;
    filling.instructionLimit = 1000000;
    const sclOutcome filled = runScl("A[0] = 1\nFOR I = 1 TO 200000 : A[I] = I : NEXT", filling);
    EXPECT_EQ(filled.error, sclErr::arrayTooLarge);
    EXPECT_EQ(filled.line, 2u);
    EXPECT_LT(heapInUse(), before + 64 * 1024);
}

// B$ is 256 KB: four strings of its length fill the megabyte.
TEST_F(memoryCeiling, countsStringVariablesArrayTextsAndStringsBeingBuilt) {
    const std::string quarter = "B$ = \"x\" : FOR I = 1 TO 18 : B$ = B$ + B$ : NEXT\n";
    const std::string scalars = quarter + "C$ = B$ : D$ = B$ : E$ = LEFT$(B$, 200000)\nF$ = LEFT$(B$, 100000)";
    const std::string elements = quarter + "S$[1] = B$ : S$[2] = B$ : S$[3] = LEFT$(B$, 200000)\nS$[4] = LEFT$(B$, 100000)";
    expectError({scalars.c_str(), sclErr::arrayTooLarge, 3});
    expectError({elements.c_str(), sclErr::arrayTooLarge, 3});
    expectError({(quarter + "PRINT LEN(B$ + B$ + B$ + B$)").c_str(), sclErr::arrayTooLarge, 2});
    const std::string reassigned = quarter + "FOR I = 1 TO 10 : C$ = B$ : S$[1] = B$ : C$ = \"\" : S$[1] = \"\" : NEXT\nPRINT \"ok\"";
    expectPrints({reassigned.c_str(), "ok"});
}

// Appending 1 KB at a time grows the string where it stands: no copy of the whole
// string needs room beside it.
TEST_F(memoryCeiling, letsAStringAppendedToReachMostOfIt) {
    sclRun run;
    run.instructionLimit = 10000;
    const sclOutcome outcome = runScl(lines({"B$ = \"x\" : FOR I = 1 TO 10 : B$ = B$ + B$ : NEXT",
                                             "FOR I = 1 TO 900 : A$ = A$ + B$ : NEXT : PRINT LEN(A$)"}),
                                      run);
    EXPECT_FALSE(outcome.error) << outcome;
    EXPECT_EQ(outcome.output, "921600");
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
