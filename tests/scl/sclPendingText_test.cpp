// Tests of the pending text of console statements: line feeds written before the next
// line, lists left open by a final separator, and statements that only close a line.
#include "scl/sclPendingText.h"

#include <gtest/gtest.h>

#include <string>

namespace korval {
namespace {

using End = sclPendingText::ListEnd;

// One PRINT of items (empty: a PRINT without items); what it hands to be printed.
std::string print(sclPendingText& pending, const char* items, End end) {
    pending.beginList();
    pending.text().append(items);
    const std::optional<gstr> printed = pending.complete(end, *items != '\0');
    return printed ? std::string(printed->view()) : "(nothing)";
}

TEST(PendingText, aNewTaskPrintsItsFirstLineWithoutALineFeed) {
    sclPendingText pending;
    EXPECT_EQ(print(pending, "A", End::closed), "A");
    EXPECT_EQ(print(pending, "B", End::closed), "\nB");
}

TEST(PendingText, aFinalSeparatorKeepsTheLineForTheNextList) {
    sclPendingText pending;
    EXPECT_EQ(print(pending, "A", End::separator), "(nothing)");
    EXPECT_TRUE(pending.isOpen());
    EXPECT_EQ(print(pending, "B", End::closed), "AB");
}

TEST(PendingText, aPrintWithoutItemsCompletesAnOpenLine) {
    sclPendingText pending;
    print(pending, "A", End::separator);
    EXPECT_EQ(print(pending, "", End::closed), "A");
    EXPECT_FALSE(pending.isOpen());
}

TEST(PendingText, aPrintWithoutItemsAfterACompletedLineDropsItsLoneLineFeed) {
    sclPendingText pending;
    print(pending, "A", End::closed);
    EXPECT_EQ(print(pending, "", End::closed), "(nothing)");
    EXPECT_EQ(print(pending, "B", End::closed), "\nB");
}

TEST(PendingText, anEmptyStringItemPrintsAnEmptyLine) {
    sclPendingText pending;
    print(pending, "A", End::closed);
    EXPECT_EQ(print(pending, "", End::closed), "(nothing)");
    pending.beginList();
    EXPECT_EQ(std::string(pending.complete(End::closed, true)->view()), "\n");
}

TEST(PendingText, aQuestionTakesThePromptedText) {
    sclPendingText pending;
    print(pending, "A", End::closed);
    pending.beginList();
    pending.text().append("Name? ");
    pending.endList(End::separator);
    EXPECT_EQ(std::string(pending.takeQuestion().view()), "\nName? ");
    EXPECT_TRUE(pending.text().isEmpty());
    EXPECT_EQ(print(pending, "x", End::closed), "x");
}

}  // namespace
}  // namespace korval
