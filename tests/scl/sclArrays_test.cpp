// Arrays: first use, bounds that grow in every direction, subscript checks and
// the size limit.
#include <gtest/gtest.h>

#include "scl/sclConsoleTask.h"
#include "sclRunner.h"

namespace korval::test {
namespace {

// The bounds of array name after running text.
struct bounds {
    // lower is the smallest subscript of a dimension, and size is the count of subscripts starting
    // from it.
    int32_t lower;
    uint32_t size;
    bool operator==(const bounds&) const = default;
};

// Runs the text to its end on a console task and reads each dimension's bounds; if the name is not
// an array, or is not defined, the result is an empty list.
std::vector<bounds> boundsAfter(std::string_view text, const char* name) {
    const auto program = testProgram(text);
    sclConsoleTask console(*program, {}, nullptr, nullptr, nullptr);
    console.runToEnd();
    const auto* array = dynamic_cast<const sclArray*>(console.task().findVariable(name));
    if (!array) return {};
    std::vector<bounds> result;
    for (uint32_t d = 0; d < array->dimensions(); ++d) result.push_back({array->lowerBound(d), array->size(d)});
    return result;
}

TEST(arrayBounds, startAtTheFirstSubscriptAndGrowToEachAssignment) {
    // Reading A[5] creates A with that single element. Assigning A[2] grows it down to 2..5, which
    // is size 4. Reads outside the bounds, such as A[9] and A[-3], leave the bounds as they were.
    // Each dimension of B$ grows on its own, to 0..1 and 1..3.
    EXPECT_EQ(boundsAfter("X = A[5]", "A"), (std::vector<bounds>{{5, 1}}));
    EXPECT_EQ(boundsAfter("X = A[5] : A[2] = 1", "A"), (std::vector<bounds>{{2, 4}}));
    EXPECT_EQ(boundsAfter("A[5] = 1 : X = A[9] : X = A[-3]", "A"), (std::vector<bounds>{{5, 1}}));
    EXPECT_EQ(boundsAfter("B$[1, 1] = \"a\" : B$[0, 3] = \"b\"", "B$"), (std::vector<bounds>{{0, 2}, {1, 3}}));
}

TEST(arrayElements, keepTheirValuesWhileTheArrayGrows) {
    // A grows up to 100 and down to -100; the output joins 2, 100, 200, 0 and -100, then 0 for
    // A[101], so a read past the bounds gives 0.
    expectPrints({"FOR I = 1 TO 100 : A[I] = I * 2 : NEXT : FOR I = 0 TO -100 STEP -1 : A[I] = I : NEXT\n"
                  "PRINT A[1]; A[50]; A[100]; A[0]; A[-100]; A[101]",
                  "21002000-1000"});
    expectPrints({"FOR I = 1 TO 9 : FOR J = 5 TO 1 STEP -1 : M[I, J] = I * 10 + J : NEXT : NEXT\n"
                  "PRINT M[1, 1]; \" \"; M[9, 5]; \" \"; M[3, 4]; \" \"; M[10, 1]",
                  "11 95 34 0"});
    // Unassigned elements inside the bounds read as the empty string and faux, as S$[2] and F%[0]
    // show in "acvraifaux".
    expectPrints({"S$[3] = \"c\" : S$[1] = \"a\" : F%[2] = TRUE% : F%[-2] = FALSE%\n"
                  "PRINT S$[1]; S$[2]; S$[3]; F%[2]; F%[0]",
                  "acvraifaux"});
}

// A subscript is checked before any storage is thought of: above 536870911 it is
// illegal (25) however small the array, below that an array too large is error 1.
TEST(arraySubscripts, runFromTheLowestIntegerTo536870911) {
    expectPrints({"A[536870911] = 7 : B[-2147483648] = 3 : PRINT A[536870911]; B[-2147483648]", "73"});
    expectError({"A[1E9] = 1", sclErr::illegalArraySubscript, 1});
    expectError({"A[0] = 1\nX = A[1E9]", sclErr::illegalArraySubscript, 2});
    expectError({"A[0] = 1\nA[-2147483649] = 1", sclErr::illegalArraySubscript, 2});
    expectError({"A[0] = 1\nA[536870911] = 1", sclErr::arrayTooLarge, 2});
}

TEST(arrayElements, canBeLoopVariables) {
    // The loop variable is an array element, and it is named again after NEXT.
    expectPrints({"FOR A[2] = 1 TO 3 : PRINT A[2]; : NEXT A[2]\nPRINT", "123"});
}

class arrayError : public ::testing::TestWithParam<sclErrorCase> {};

TEST_P(arrayError, endsTheProgram) { expectError(GetParam()); }

INSTANTIATE_TEST_SUITE_P(subscriptsAndSizes, arrayError, ::testing::Values(
    sclErrorCase{"B[1, 2] = 1\nX = B[1]", sclErr::tooFewIndices, 2},
    sclErrorCase{"B[1, 2] = 1\nX = B[1, 2, 3]", sclErr::tooManyIndices, 2},
    sclErrorCase{"A[1] = 1\nX = A(1)", sclErr::notAFunction, 2},
    sclErrorCase{"A[1] = 1\nX = A + 1", sclErr::arraySubscriptExpected, 2},
    sclErrorCase{"A[1] = 1\nA = 2", sclErr::arraySubscriptExpected, 2},
    sclErrorCase{"A$ = \"x\"\nPRINT A$ [3]", sclErr::notAnArray, 2},
    sclErrorCase{"A$ = \"x\"\nA$ [3] = \"y\"", sclErr::notAnArray, 2},
    sclErrorCase{"X = A[1.5]", sclErr::illegalArraySubscript, 1},
    sclErrorCase{"X = A[536870912]", sclErr::illegalArraySubscript, 1},
    sclErrorCase{"X = A[\"1\"]", sclErr::illegalArraySubscript, 1},
    sclErrorCase{"X = A[1", sclErr::unmatchedLeftBracket, 1},
    sclErrorCase{"X = A[1)", sclErr::unmatchedRightParenthesis, 1},
    sclErrorCase{"A[1] = \"x\"", sclErr::typeMismatch, 1},
    sclErrorCase{"A[-2147483648] = 1\nA[0] = 1", sclErr::arrayTooLarge, 2}
));

TEST(arraySize, isBoundedByTheTasksLimit) {
    sclRun run;
    run.limits.arrayBytes = 800;
    EXPECT_EQ(runScl("A[0] = 1 : A[99] = 1 : PRINT A[99]", run).output, "1");
    const sclOutcome outcome = runScl("A[0] = 1\nFOR I = 1 TO 1000 : A[I] = I : NEXT", run);
    EXPECT_EQ(outcome.error, sclErr::arrayTooLarge);
    EXPECT_EQ(outcome.line, 2u);
    EXPECT_EQ(runScl("A[0, 0] = 1\nA[9, 9] = 1\nA[10, 10] = 1", run).error, sclErr::arrayTooLarge);
}

}  // namespace
}  // namespace korval::test
