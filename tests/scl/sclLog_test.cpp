// The log statements: each reaches the station's event sink with its kind (colour)
// and whether the log window shows it; an empty text writes nothing, and a list
// may not end with a separator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/consoleOperator.h"
#include "platform/eventSink.h"
#include "scl/program.h"
#include "scl/sclConsoleTask.h"
#include "sclRunner.h"
#include "station/station.h"

namespace korval::test {
namespace {

// One event that the sink received, compared whole by the defaulted ==, so kind, text and mode
// must all match.
struct loggedEvent {
    geventKind kind;
    std::string text;
    glogMode mode;
    bool operator==(const loggedEvent&) const = default;
};

// Keeps every event in arrival order; the two-argument form records glogMode::normal, so both
// overloads fill the same list.
class recordingSink final : public geventSink {
public:
    void logEvent(geventKind kind, std::string_view text) override { logEvent(kind, text, glogMode::normal); }
    void logEvent(geventKind kind, std::string_view text, glogMode mode) override {
        events.push_back({kind, std::string(text), mode});
    }
    std::vector<loggedEvent> events;
};

// What one run left: the sink's events and all the text the task wrote to its error stream.
struct logRun {
    std::vector<loggedEvent> events;
    std::string errors;
};

// Builds a fresh station around the recording sink, runs the text to its end as a console task
// limited to 1000, and gathers the error stream in memory through open_memstream.
logRun runLogging(const std::string& text) {
    gconsoleOperator console;
    recordingSink sink;
    gstation station({console, sink, testMachineSettings()});
    gprogram program(station);
    program.setName("log");
    program.setText(gstr(text));
    char* buffer = nullptr;
    size_t size = 0;
    std::FILE* errors = open_memstream(&buffer, &size);
    {
        sclConsoleTask task(program, {}, nullptr, nullptr, errors, 1000);
        task.runToEnd();
    }
    // buffer and size hold the written text only after fclose flushes the stream.
    std::fclose(errors);
    logRun result{sink.events, std::string(buffer, size)};
    // The buffer from open_memstream belongs to the caller, so result copies it before it is
    // freed.
    std::free(buffer);
    return result;
}

// The LOG forms carry glogMode::normal and the FILELOG forms carry notShown, each with its colour
// kind. A comma joins items with a tab and a semicolon joins them with nothing. LOG "" and
// FILELOGR "" add no event, which is why 14 events are expected from 16 statements.
TEST(sclLog, eachStatementWritesItsKindAndReach) {
    const logRun run = runLogging(lines({
        R"(LOG "plain", 1 : LOGR "r" : LOGG "g" : LOGB "b" : LOGC "c" : LOGM "m" : LOGY "y"; 2)",
        R"(FILELOG "f" : FILELOGR "fr" : FILELOGG "fg" : FILELOGB "fb" : FILELOGC "fc" : FILELOGM "fm")",
        R"(FILELOGY "fy" : LOG "" : FILELOGR "")",
    }));
    EXPECT_EQ(run.errors, "");
    const glogMode shown = glogMode::normal, hidden = glogMode::notShown;
    const std::vector<loggedEvent> expected = {
        {geventKind::plain, "plain\t1", shown}, {geventKind::red, "r", shown},
        {geventKind::green, "g", shown},        {geventKind::blue, "b", shown},
        {geventKind::cyan, "c", shown},         {geventKind::magenta, "m", shown},
        {geventKind::yellow, "y2", shown},      {geventKind::plain, "f", hidden},
        {geventKind::red, "fr", hidden},        {geventKind::green, "fg", hidden},
        {geventKind::blue, "fb", hidden},       {geventKind::cyan, "fc", hidden},
        {geventKind::magenta, "fm", hidden},    {geventKind::yellow, "fy", hidden},
    };
    EXPECT_EQ(run.events, expected);
    // The numeric values of two kinds are pinned as well.
    EXPECT_EQ(static_cast<int32_t>(geventKind::red), 8);
    EXPECT_EQ(static_cast<int32_t>(geventKind::yellow), 13);
}

// A list ending in , or ; is error 3, written to the error stream in exactly this text, and the
// statement sends nothing to the sink.
TEST(sclLog, aFinalSeparatorIsRefused) {
    for (const char* program : {R"(LOG "x",)", R"(LOGR "x";)", R"(FILELOG "x",)", R"(FILELOGY "x";)"}) {
        const logRun run = runLogging(program);
        EXPECT_EQ(run.errors, "error 3 line 1: Bad expression list termination\n") << program;
        EXPECT_TRUE(run.events.empty()) << program;
    }
}

}  // namespace
}  // namespace korval::test
