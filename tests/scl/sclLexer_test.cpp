// The lexer: keywords and variables by name and suffix, literals, line numbers,
// continuations, remarks and illegal characters.
#include <gtest/gtest.h>

#include "scl/sclKeywordTable.h"
#include "sclRunner.h"

namespace korval::test {
namespace {

// Every keyword must sit at the index of its own id: for each id from 0 up to sclKeywordCount, the
// name stored there maps back to that same id and to a table entry. Lookups ignore letter case, so
// "print" and "PRINT" give one entry, and a name that is no keyword gives null.
TEST(keywordTable, holdsEveryNameOnce) {
    const sclKeywordTable& table = sclKeywordTable::instance();
    EXPECT_EQ(table.count(), 239u);
    // ASSERT rather than EXPECT, because the loop below indexes names() by id, so a list of
    // another size ends the test before anything is read from it.
    ASSERT_EQ(table.names().size(), 239u);
    for (int32_t id = 0; id < sclKeywordCount; ++id) {
        const gstr& name = table.names()[static_cast<size_t>(id)];
        EXPECT_EQ(table.idOf(name.view()), id) << name.c_str();
        EXPECT_NE(table.find(name.view()), nullptr) << name.c_str();
    }
    EXPECT_EQ(table.find("RESULT"), nullptr);
    EXPECT_EQ(table.find("print"), table.find("PRINT"));
    EXPECT_EQ(table.find("Input#"), table.find("INPUT#"));
}

// Each case runs one program and compares all it printed, with lines joined by line feeds. Names
// ignore case, so a = 2 overwrites A, while the suffixes $ and % make variables apart from the
// plain name, and a true boolean prints as vrai. A backslash ends a line into the next even with
// blanks after it, and line numbers, lone numbered lines, blank lines and indentation print
// nothing.
class lexerOutput : public ::testing::TestWithParam<sclPrintCase> {};

TEST_P(lexerOutput, printsAsExpected) { expectPrints(GetParam()); }

INSTANTIATE_TEST_SUITE_P(words, lexerOutput, ::testing::Values(
    sclPrintCase{"print 1 : Print 2 : PRINT 3", "1\n2\n3"},
    sclPrintCase{"cnt = 4 : PRINT CNT", "4"},
    sclPrintCase{"A = 1 : A$ = \"s\" : A% = TRUE% : a = 2 : PRINT A; A$; A%", "2svrai"},
    sclPrintCase{"A$[3] = \"x\" : PRINT A$[3]", "x"},
    sclPrintCase{"_x1 = 5 : PRINT _X1", "5"},
    sclPrintCase{"PRINT 1 + \\\n  2", "3"},
    sclPrintCase{"PRINT 1 + \\  \n \\\n 2", "3"},
    sclPrintCase{"10 PRINT 1\n20 PRINT 2", "1\n2"},
    sclPrintCase{"   PRINT 1\n\t\tPRINT 2", "1\n2"},
    sclPrintCase{"PRINT 1\n\n\n30\nPRINT 2", "1\n2"},
    sclPrintCase{"REM a remark: PRINT 9\nPRINT 1", "1"},
    sclPrintCase{"X = 1 : REM set X\nPRINT X", "1"},
    sclPrintCase{"rem lower case\nPRINT \"a b\"", "a b"},
    sclPrintCase{"PRINT \"\"; \"x\"", "x"},
    sclPrintCase{"PRINT RET$ = \"\r\"", "vrai"},
    sclPrintCase{"X=1:Y=2:PRINT X+Y", "3"}
));

// Each case gives the error and the line it is reported on; a second line in a case checks that
// the lexer counts lines.
class lexerError : public ::testing::TestWithParam<sclErrorCase> {};

TEST_P(lexerError, endsTheProgram) { expectError(GetParam()); }

// A backslash that is not last on its line, or that is on the last line, is misplaced. REM after
// THEN on the same line is refused. Built-in names such as LEN and PI cannot be assigned.
// TRIGGER$, BUFFER$, STARTNET and RTSSEND are refused in a program run this way. A repeated or
// non-whole line number fails on its second line.
INSTANTIATE_TEST_SUITE_P(words, lexerError, ::testing::Values(
    sclErrorCase{"X# = 1", sclErr::illegalCharacter, 1},
    sclErrorCase{"X = 1 ! 2", sclErr::illegalCharacter, 1},
    sclErrorCase{"X = 'a'", sclErr::illegalCharacter, 1},
    sclErrorCase{"X = 1\nX! = 2", sclErr::illegalCharacter, 2},
    sclErrorCase{"X = 1\nX = \"ab\ncd\"", sclErr::unmatchedStringDelimiter, 2},
    sclErrorCase{"PRINT 1 \\ 2", sclErr::misplacedLineContinuation, 1},
    sclErrorCase{"PRINT 1 + \\", sclErr::misplacedLineContinuation, 1},
    sclErrorCase{"IF TRUE% THEN REM x", sclErr::misplacedRemark, 1},
    sclErrorCase{"LEN = 1", sclErr::commandOrAssignmentExpected, 1},
    sclErrorCase{"PI = 1", sclErr::commandOrAssignmentExpected, 1},
    sclErrorCase{"\"a\" = 1", sclErr::commandOrAssignmentExpected, 1},
    sclErrorCase{"X$ = TRIGGER$", sclErr::inappropriateFunction, 1},
    sclErrorCase{"X = 1\nSTARTNET", sclErr::inappropriateCommand, 2},
    sclErrorCase{"X = 1\nX = Y + BUFFER$", sclErr::inappropriateFunction, 2},
    sclErrorCase{"X = 1\nRTSSEND \"a\"", sclErr::inappropriateCommand, 2},
    sclErrorCase{"X = RESULT + THEN", sclErr::valueExpected, 1},
    sclErrorCase{"X = #", sclErr::illegalCharacter, 1},
    sclErrorCase{"10 X = 1\n10 Y = 2", sclErr::duplicateLineNumber, 2},
    sclErrorCase{"10 X = 1\n1.5 Y = 2", sclErr::illegalLineNumber, 2}
));

}  // namespace
}  // namespace korval::test
