// Test support: a console task over memory streams.
#include "sclRunner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/consoleOperator.h"
#include "platform/eventSink.h"
#include "platform/settingsStore.h"
#include "scl/program.h"
#include "scl/sclConsoleTask.h"
#include "station/station.h"
#include "support/temporaryHome.h"

namespace korval::test {

namespace {

// Function-local statics: one console, event sink and station are built on the first call and
// shared by every program the tests make. The station is given the same machine settings that
// testMachineSettings returns.
gstation& testStation() {
    static gconsoleOperator console;
    static gnullEventSink events;
    static gstation station({console, events, testMachineSettings()});
    return station;
}

}  // namespace

// Built once, on the first call, over a file in a fresh folder named "scl-settings"; later calls
// return the same store.
gsettingsStore& testMachineSettings() {
    static gsettingsStore settings(freshFolder("scl-settings") / "machine.settings");
    return settings;
}

// The caller owns the program and must keep it alive while any task runs it.
std::unique_ptr<gprogram> testProgram(std::string_view text) {
    auto program = std::make_unique<gprogram>(testStation());
    program->setName("test");
    program->setText(gstr(text));
    return program;
}

sclOutcome runScl(std::string_view text, const sclRun& options) {
    const std::unique_ptr<gprogram> made = testProgram(text);
    const gprogram& program = *made;
    memoryOutput output, errors;
    std::string input = options.input;
    // The stream reads the local copy of the input, which must outlive it; it is closed only after
    // the task is gone. When the input is empty, the task gets no input stream at all.
    std::FILE* inputFile = fmemopen(input.data(), input.size() + 1, "r");
    sclOutcome outcome;
    {
        sclConsoleTask task(program, options.arguments, output.file(), input.empty() ? nullptr : inputFile,
                            errors.file(), options.instructionLimit);
        task.task().setLimits(options.limits);
        task.runToEnd();
    }
    std::fclose(inputFile);
    outcome.output = output.close();
    const std::string report = errors.close();
    int32_t number = 0;
    if (report.empty()) return outcome;
    if (std::sscanf(report.c_str(), "error %d line %u:", &number, &outcome.line) != 2 || number < 0 ||
        number >= sclErrorCount) {
        ADD_FAILURE() << "unexpected error report: " << report;
        return outcome;
    }
    outcome.error = static_cast<sclErr>(number);
    return outcome;
}

void expectPrints(const sclPrintCase& c) {
    const sclOutcome outcome = runScl(c.program);
    EXPECT_FALSE(outcome.error) << c.program << "\n" << outcome;
    EXPECT_EQ(outcome.output, c.output) << c.program;
}

void expectError(const sclErrorCase& c) {
    const sclOutcome outcome = runScl(c.program);
    EXPECT_EQ(outcome.error, c.error) << c.program << "\n" << outcome;
    EXPECT_EQ(outcome.line, c.line) << c.program;
}

// lines({"A", "B"}) gives "A\nB" with no final line feed; an empty list gives "".
std::string lines(std::initializer_list<std::string_view> text) {
    std::string joined;
    bool first = true;
    for (std::string_view line : text) {
        if (!first) joined += '\n';
        joined += line;
        first = false;
    }
    return joined;
}

}  // namespace korval::test
