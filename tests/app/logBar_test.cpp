// The log bar: its lines split into date, time and text, coloured by event type,
// kept in a ring of LogWindowSize lines, and reaching it from any thread.
#include "app/logBar.h"

#include <gtest/gtest.h>

#include <QTest>
#include <thread>

namespace korval {
namespace {

// The text starts after the first " - " that follows the time, so later " - " stay in the text. A
// timestamp that is not a date and a time leaves date and time empty and keeps the whole line as
// text.
TEST(logBar, aLineSplitsIntoDateTimeAndTextUnlessItsTimestampHasNoSuchShape) {
    struct { const char* line; const char* date; const char* time; const char* text; } cases[] = {
        {"03/15/2025 14:02:03 - Mains failure", "03/15/2025", "14:02:03", "Mains failure"},
        {"2025-03-15 14:02:03 - a - b", "2025-03-15", "14:02:03", "a - b"},
        {"--/--/---- - bad time", "", "", "--/--/---- - bad time"},
        {"no timestamp at all", "", "", "no timestamp at all"},
    };
    for (const auto& c : cases) {
        const glogBarLine parts = splitLogLine(QString::fromUtf8(c.line));
        EXPECT_EQ(parts.date, QString::fromUtf8(c.date)) << c.line;
        EXPECT_EQ(parts.time, QString::fromUtf8(c.time)) << c.line;
        EXPECT_EQ(parts.text, QString::fromUtf8(c.text)) << c.line;
    }
}

TEST(logBar, eachLineTakesTheColourOfItsTypesLetter) {
    // "NRGYNRGBRGBCMY": types 1 and 5 red, 2 and 6 green, 7 blue, 0 black.
    EXPECT_EQ(logTypeColour(1), logTypeColour(5));
    // Types further apart share a colour too (2 with 9, 7 with 10), and a type past the table,
    // such as 99, is black.
    EXPECT_EQ(logTypeColour(2), logTypeColour(9));
    EXPECT_EQ(logTypeColour(7), logTypeColour(10));
    EXPECT_EQ(logTypeColour(0), QColor(Qt::black));
    EXPECT_EQ(logTypeColour(99), QColor(Qt::black));
    EXPECT_NE(logTypeColour(1), logTypeColour(2));
    EXPECT_NE(logTypeColour(11), logTypeColour(12));

    // The lines are not counted right after addLine; the test waits on the event loop until both
    // have arrived.
    glogBar bar(10);
    bar.addLine("01/01/2026 10:00:00 - alarm", 1);
    bar.addLine("01/01/2026 10:00:01 - normal", 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar.lineCount() == 2; }));
    EXPECT_EQ(bar.colourAt(0), logTypeColour(1));
    EXPECT_EQ(bar.colourAt(1), logTypeColour(2));
}

TEST(logBar, aFullRingDropsItsOldestLineForEachNewOne) {
    // With capacity 3 and five lines, events 1 and 2 are dropped; index 0 is the oldest kept line
    // (event 3) and index 2 the newest (event 5).
    glogBar bar(3);
    for (int i = 1; i <= 5; ++i) bar.addLine("01/01/2026 10:00:0" + std::to_string(i) + " - event " + std::to_string(i), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar.lineCount() == 3; }));
    QTest::qWait(20);  // no late line changes the ring
    ASSERT_EQ(bar.lineCount(), 3);
    EXPECT_EQ(bar.lineAt(0).text, QStringLiteral("event 3"));
    EXPECT_EQ(bar.lineAt(2).text, QStringLiteral("event 5"));
}

TEST(logBar, linesFromWorkerThreadsArriveInTheOrderEachThreadGaveThem) {
    glogBar bar(400);
    // All hundred lines are added from another thread and the thread is joined before waiting. The
    // capacity of 400 keeps every line, so index i must hold line i.
    std::thread worker([&bar] {
        for (int i = 0; i < 100; ++i) bar.addLine("01/01/2026 10:00:00 - " + std::to_string(i), 3);
    });
    worker.join();
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar.lineCount() == 100; }));
    for (int i = 0; i < 100; ++i) EXPECT_EQ(bar.lineAt(i).text, QString::number(i));
}

}  // namespace
}  // namespace korval
