// Flow control: blocks, loops, jumps, the statement ends, skipping, and the
// instruction budget.
#include <gtest/gtest.h>

#include "scl/sclConsoleTask.h"
#include "sclRunner.h"
#include "stationfile/stationKeywordIds.h"

namespace korval::test {
namespace {

class flowOutput : public ::testing::TestWithParam<sclPrintCase> {};

TEST_P(flowOutput, printsAsExpected) { expectPrints(GetParam()); }

INSTANTIATE_TEST_SUITE_P(loops, flowOutput, ::testing::Values(
    sclPrintCase{"FOR I = 10 TO 1 : PRINT I; \" \"; : NEXT : PRINT", "10 9 8 7 6 5 4 3 2 1 "},
    sclPrintCase{"FOR I = 1 TO 1 : PRINT I; : NEXT : PRINT", "1"},
    sclPrintCase{"FOR I = 1 TO 0 STEP 1 : PRINT I; : NEXT : PRINT", "1"},
    sclPrintCase{"N = 0 : FOR X = 0 TO 1 STEP 0.1 : N = N + 1 : NEXT : PRINT N", "11"},
    sclPrintCase{"FOR I = 1 TO 10 STEP 4 : PRINT I; : NEXT I : PRINT \" \"; I", "159 13"},
    sclPrintCase{"FOR I = 1 TO 2 : FOR J = 1 TO 2 : PRINT I; J; \" \"; : NEXT J : NEXT I : PRINT",
                 "11 12 21 22 "},
    sclPrintCase{"I = 0\nWHILE I < 3 DO\n  PRINT I;\n  I = I + 1\nENDDO\nPRINT", "012"},
    sclPrintCase{"I = 0\nWHILE I < 3 DO I = I + 1\nPRINT I", "3"},
    sclPrintCase{"WHILE FALSE% DO PRINT 1 : PRINT 2", "2"},
    sclPrintCase{"WHILE FALSE% DO\n  PRINT 1\n  WHILE TRUE% DO\n  ENDDO\nENDDO\nPRINT 2", "2"},
    sclPrintCase{"I = 0\nREPEAT\n  I = I + 1\nUNTIL I = 3\nPRINT I", "3"},
    sclPrintCase{"I = 0 : REPEAT : I = I + 2 : UNTIL I > 5 : PRINT I", "6"}
));

// An inline THEN body is only the statement up to the first colon, so after a false IF, D = 2
// still runs and unset B prints 0. THEN at line end opens a block, and only the first true ELSEIF
// runs. A skipped block is scanned without running, so ENDIF inside a string or REM, odd numbers,
// and an unclosed string raise nothing.
INSTANTIATE_TEST_SUITE_P(conditions, flowOutput, ::testing::Values(
    sclPrintCase{"A% = FALSE% : IF A% THEN B = 1 : D = 2\nPRINT B; D", "02"},
    sclPrintCase{"IF TRUE% THEN X = 5\nPRINT X", "5"},
    sclPrintCase{"IF 1 < 2 THEN PRINT \"a\" : PRINT \"b\"", "a\nb"},
    sclPrintCase{"IF TRUE% THEN\n  PRINT 1\nELSE\n  PRINT 2\nENDIF\nPRINT 3", "1\n3"},
    sclPrintCase{"IF FALSE% THEN\n  PRINT 1\nELSE\n  PRINT 2\nENDIF\nPRINT 3", "2\n3"},
    sclPrintCase{"IF FALSE% THEN\n  PRINT 1\nENDIF\nPRINT 3", "3"},
    sclPrintCase{"A% = FALSE% : B% = TRUE%\nIF A% THEN\n  IF B% THEN\n    PRINT 1\n  ELSE\n    PRINT 2\n  ENDIF\n"
                 "ELSE\n  PRINT 3\nENDIF", "3"},
    sclPrintCase{"X = 2\nIF X = 1 THEN\n  PRINT 1\nELSEIF X = 2 THEN\n  PRINT 2\nELSEIF X = 2 THEN\n  PRINT 22\n"
                 "ELSE\n  PRINT 3\nENDIF\nPRINT 4", "2\n4"},
    sclPrintCase{"X = 5\nIF X = 1 THEN\n  PRINT 1\nELSEIF X = 2 THEN\n  PRINT 2\nELSE\n  PRINT 3\nENDIF", "3"},
    sclPrintCase{"IF FALSE% THEN\n  IF TRUE% THEN PRINT 1 : PRINT 2\n  WHILE TRUE% DO\n  ENDDO\nENDIF\nPRINT 3", "3"},
    sclPrintCase{"IF FALSE% THEN\n  X$ = \"ENDIF ELSE\" : REM ENDIF\nELSE\n  PRINT 1\nENDIF", "1"},
    sclPrintCase{"IF FALSE% THEN : PRINT 1\nPRINT 2", "1\n2"},
    sclPrintCase{"IF FALSE% THEN X = $1F + 1.5E3 + %", ""},
    sclPrintCase{"IF FALSE% THEN X = \"abc", ""}
));

INSTANTIATE_TEST_SUITE_P(jumps, flowOutput, ::testing::Values(
    sclPrintCase{"GOTO 100 + 10\n100 PRINT 1\n110 PRINT 2", "2"},
    sclPrintCase{"GOSUB 100 : PRINT 2\nEND\n100 PRINT 1\nRETURN", "1\n2"},
    sclPrintCase{"ON 0 GOTO 10, 20 : PRINT 0\nEND\n10 PRINT 1\n20 PRINT 2", "0"},
    sclPrintCase{"ON 3 GOTO 10, 20 : PRINT 0\nEND\n10 PRINT 1\n20 PRINT 2", "0"},
    sclPrintCase{"ON 2 GOSUB 10, 20 : PRINT 0\nEND\n10 PRINT 1\n20 PRINT 2\nRETURN", "2\n0"},
    sclPrintCase{"ON 1 GOTO 10, 20\n10 PRINT 1\n20 PRINT 2", "1\n2"},
    sclPrintCase{"IF TRUE% GOTO 20\nPRINT 1\n20 PRINT 2", "2"},
    sclPrintCase{"IF FALSE% GOTO 20 : PRINT 0\nPRINT 1\n20 PRINT 2", "0\n1\n2"},
    sclPrintCase{"IF TRUE% GOSUB 20 : PRINT 0\nEND\n20 PRINT 2\nRETURN", "2\n0"},
    sclPrintCase{"IF TRUE% THEN GOTO 20\nPRINT 1\n20 PRINT 2", "2"},
    sclPrintCase{"GOTO 30\n30\nPRINT 3", "3"},
    sclPrintCase{"N = 0\n10 N = N + 1 : IF N < 5 THEN GOTO 10\nPRINT N", "5"},
    sclPrintCase{"PRINT 1 : END : PRINT 2", "1"},
    sclPrintCase{"PRINT 1\nEND\nPRINT 2", "1"},
    sclPrintCase{"FOR I = 1 TO 3 : GOSUB 50 : NEXT : END\n50 PRINT I; : RETURN", "123"}
));

class flowError : public ::testing::TestWithParam<sclErrorCase> {};

TEST_P(flowError, endsTheProgram) { expectError(GetParam()); }

// Each error is placed on the line where it is detected. A NEXT that does not name the innermost
// open FOR fails, even if it names an outer loop. A block left open reports on the last line. STEP
// 0 is refused, block words after an inline THEN are misplaced, and a colon may not start, end or
// repeat inside a line.
INSTANTIATE_TEST_SUITE_P(faults, flowError, ::testing::Values(
    sclErrorCase{"FOR I = 1 TO 2\nFOR J = 1 TO 2\nNEXT I", sclErr::wrongNextVariable, 3},
    sclErrorCase{"FOR J = 1 TO 2\nFOR I = 1 TO 2\nFOR J = 1 TO 2 : NEXT J\nNEXT J", sclErr::wrongNextVariable, 4},
    sclErrorCase{"X = 1\nNEXT", sclErr::nextWithoutFor, 2},
    sclErrorCase{"FOR X$ = 1 TO 2", sclErr::numericalVariableExpected, 1},
    sclErrorCase{"FOR I = 1", sclErr::missingTo, 1},
    sclErrorCase{"FOR I = 1 STEP 2", sclErr::stepWithoutFor, 1},
    sclErrorCase{"FOR I 1 TO 2", sclErr::assignmentOperatorExpected, 1},
    sclErrorCase{"FOR I = \"a\" TO 2", sclErr::typeMismatch, 1},
    sclErrorCase{"FOR I = 1 TO \"b\"", sclErr::numberExpected, 1},
    sclErrorCase{"FOR I = 1 TO 2 STEP \"c\"", sclErr::numberExpected, 1},
    sclErrorCase{"FOR I = 1 TO 2 STEP 0", sclErr::illegalValue, 1},
    sclErrorCase{"FOR I = 1 TO 2 : NEXT I J", sclErr::syntaxError, 1},
    sclErrorCase{"X = 1\nELSEIF X THEN Y = 1", sclErr::elseWithoutIf, 2},
    sclErrorCase{"IF FALSE% THEN\nELSEIF TRUE% THEN Y = 1\nENDIF", sclErr::singleStatementAfterElseif, 2},
    sclErrorCase{"IF FALSE% THEN\n  X = 1", sclErr::missingEndif, 2},
    sclErrorCase{"IF TRUE% THEN\nELSE\nELSE\nENDIF", sclErr::duplicateElse, 3},
    sclErrorCase{"IF TRUE% THEN\nELSE\n  X = 1", sclErr::missingEndif, 3},
    sclErrorCase{"X = 1\nELSE", sclErr::elseWithoutIf, 2},
    sclErrorCase{"X = 1\nENDIF", sclErr::endifWithoutIf, 2},
    sclErrorCase{"X = 1\nENDDO", sclErr::enddoWithoutDo, 2},
    sclErrorCase{"X = 1\nUNTIL TRUE%", sclErr::untilWithoutRepeat, 2},
    sclErrorCase{"X = 1\nRETURN", sclErr::returnWithoutGosub, 2},
    sclErrorCase{"IF TRUE% THEN ELSE", sclErr::misplacedElse, 1},
    sclErrorCase{"IF TRUE% THEN ELSEIF", sclErr::misplacedElseif, 1},
    sclErrorCase{"IF TRUE% THEN ENDIF", sclErr::misplacedEndif, 1},
    sclErrorCase{"IF TRUE% THEN ENDDO", sclErr::misplacedEnddo, 1},
    sclErrorCase{"IF TRUE% THEN UNTIL", sclErr::misplacedUntil, 1},
    sclErrorCase{"IF TRUE% PRINT 1", sclErr::binaryOperatorExpected, 1},
    sclErrorCase{"IF TRUE%", sclErr::missingThen, 1},
    sclErrorCase{"IF 1 THEN X = 1", sclErr::booleanExpected, 1},
    sclErrorCase{"IF TRUE% , X", sclErr::misplacedParameterSeparator, 1},
    sclErrorCase{"WHILE TRUE%", sclErr::missingDo, 1},
    sclErrorCase{"WHILE 1 DO X = 1", sclErr::booleanExpected, 1},
    sclErrorCase{"WHILE FALSE% DO\n  X = 1", sclErr::missingEnddo, 2},
    sclErrorCase{"REPEAT\nUNTIL 1", sclErr::booleanExpected, 2},
    sclErrorCase{"GOTO -1", sclErr::illegalLineNumber, 1},
    sclErrorCase{"GOTO 1.5", sclErr::illegalLineNumber, 1},
    sclErrorCase{"X = 1\nGOTO 99", sclErr::unknownLineNumber, 2},
    sclErrorCase{"GOTO 10, 20\n10 X = 1", sclErr::misplacedParameterSeparator, 1},
    sclErrorCase{"ON 1 GOTO 10, 99\n10 X = 1", sclErr::unknownLineNumber, 1},
    sclErrorCase{"ON 1", sclErr::missingGotoOrGosub, 1},
    sclErrorCase{"ON \"a\" GOTO 10\n10 X = 1", sclErr::numberExpected, 1},
    sclErrorCase{"ON 1 THEN 10", sclErr::thenWithoutIf, 1},
    sclErrorCase{"X = 1 : 5", sclErr::commandOrAssignmentExpected, 1},
    sclErrorCase{"X = 1\nTHEN", sclErr::thenWithoutIf, 2},
    sclErrorCase{"TO", sclErr::toWithoutFor, 1},
    sclErrorCase{"STEP", sclErr::stepWithoutFor, 1},
    sclErrorCase{"DO", sclErr::doWithoutWhile, 1},
    sclErrorCase{"X = 1 :\nY = 2", sclErr::misplacedCommandSeparator, 1},
    sclErrorCase{": X = 1", sclErr::misplacedCommandSeparator, 1},
    sclErrorCase{"X = 1 : : Y = 2", sclErr::misplacedCommandSeparator, 1},
    sclErrorCase{"[1] = 2", sclErr::missingArrayName, 1},
    sclErrorCase{", X", sclErr::commandOrAssignmentExpected, 1},
    sclErrorCase{"END 1", sclErr::syntaxError, 1},
    sclErrorCase{"GOSUB 10\n10 RETURN 5", sclErr::syntaxError, 2},
    sclErrorCase{"REPEAT X", sclErr::syntaxError, 1}
));

TEST(instructionBudget, stopsTheStatementAfterTheLast) {
    sclRun run;
    run.instructionLimit = 500;
    std::string program;
    // 501 lines, each adding one to X, which starts at 0 and ends at 501 if all of them run.
    for (int i = 0; i < 501; ++i) program += "X = X + 1\n";
    program += "PRINT X";
    const sclOutcome outcome = runScl(program, run);
    EXPECT_EQ(outcome.error, sclErr::instructionLimitExceeded);
    // With a budget of 500, statements 1 to 500 run and the 501st is the one refused.
    EXPECT_EQ(outcome.line, 501u);
    run.instructionLimit = 502;
    // 502 is exactly the 501 assignments plus the PRINT.
    EXPECT_EQ(runScl(program, run).output, "501");
}

TEST(instructionBudget, endsAnEndlessLoop) {
    sclRun run;
    run.instructionLimit = 10000;
    // A line jumping to itself and an empty WHILE body both spin until the budget stops them.
    EXPECT_EQ(runScl("10 GOTO 10", run).error, sclErr::instructionLimitExceeded);
    EXPECT_EQ(runScl("WHILE TRUE% DO\nENDDO", run).error, sclErr::instructionLimitExceeded);
}

TEST(programLimit, takesPrecedenceOverTheKindsDefault) {
    // Each pass runs two statements, the addition and the GOTO.
    const auto program = testProgram("10 X = X + 1 : GOTO 10");
    // The LIMIT keyword given to the program must win over the -1 passed to the task below.
    ASSERT_EQ(program->receiveKeyword(kwLIMIT, "100"), greceiveResult::accepted);
    sclConsoleTask console(*program, {}, nullptr, nullptr, nullptr, -1);
    sclTask& task = console.task();
    try {
        // run reports failure by throwing sclError, so the error number is read from the
        // exception.
        task.run();
        FAIL() << "the program ran past its limit";
    } catch (const sclError& error) {
        EXPECT_EQ(error.number, sclErr::instructionLimitExceeded);
    }
    sclValue counted;
    task.findVariable("X")->getValueDirect(counted);
    // With a limit of 100 and two statements per pass, X reaches 50 before the error.
    EXPECT_EQ(counted.number(), 50);
}

// A subroutine the system starts (a dialog's check) returns to where the task was;
// one that reaches END does not.
TEST(systemSubroutine, returnsToTheCallersPosition) {
    const auto program = testProgram("X = 1\nEND\n100 X = X + 10 : RETURN\n200 X = 5 : END");
    sclConsoleTask console(*program, {}, nullptr, nullptr, nullptr);
    sclTask& task = console.task();
    task.run();
    // The position where the main part stopped, to compare after the subroutine.
    const uint32_t ended = task.readPosition();
    // runSubroutine returns true when RETURN brings it back, and it restores the read position
    // without leaving a GOSUB entry behind.
    EXPECT_TRUE(task.runSubroutine(program->lineTable().at(100)));
    EXPECT_EQ(task.readPosition(), ended);
    EXPECT_TRUE(task.control().gosubs.empty());
    // Reaching END reports false, and X keeps the 5 set there.
    EXPECT_FALSE(task.runSubroutine(program->lineTable().at(200)));
    sclValue x;
    task.findVariable("X")->getValueDirect(x);
    EXPECT_EQ(x.number(), 5);
}

}  // namespace
}  // namespace korval::test
