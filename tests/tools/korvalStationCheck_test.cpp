// korval-station check: the loader's code is its exit status and the number on its
// first line, then where loading stopped and why. Scripts read both, so the
// numbers are written out here rather than named.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <ostream>
#include <string>

#include "support/childProcess.h"
#include "support/temporaryHome.h"

namespace korval {
namespace {

using namespace test;

// One station file, the exit status check must give for it, and its exact stdout.
struct checkCase {
    const char* what;
    std::string text;
    int status;
    std::string report;  // stdout, with PATH for the file's path
};

// Failure messages and listings show only the case's description, not its station text.
void PrintTo(const checkCase& c, std::ostream* out) { *out << c.what; }

class korvalStationCheck : public ::testing::TestWithParam<checkCase> {};

TEST_P(korvalStationCheck, exitsWithTheLoaderCodeAndReportsWhereLoadingStopped) {
    const checkCase& c = GetParam();
    // writeFile puts each case's file in a new folder, so the path differs from case to case and
    // is substituted below.
    const std::string path = writeFile("checked.stn", c.text).string();
    childRun run = startProgram(KORVAL_STATION_TOOL, {"check", path});
    const std::string report = readFor(run.out, std::string::npos, std::chrono::milliseconds(10000));
    EXPECT_EQ(exitStatus(run), c.status);
    std::string expected = c.report;
    // Every PATH is replaced, because a report can name the file more than once: for example on
    // the code line and again on the line that says where loading stopped.
    for (size_t at = expected.find("PATH"); at != std::string::npos; at = expected.find("PATH", at)) {
        expected.replace(at, 4, path);
    }
    EXPECT_EQ(report, expected);
}

// The codes are written as plain numbers, each paired with the full report check prints; a station
// that loads reports code 0 followed by its counts.
INSTANTIATE_TEST_SUITE_P(
    stationFiles, korvalStationCheck,
    ::testing::Values(
        checkCase{"a station that loads", "PROGRAM P\nEND\n", 0,
                  "PATH: code 0\n  ports      0\n  drivers    0\n  masks      0\n  bistate    0\n  digital    0\n"
                  "  analog     0\n  string     0\n  parameters 0\n  programs   1\n  requests   0\n  screens    0\n"},
        checkCase{"an unknown record word", "# c\nSTATION X\n", 2,
                  "PATH: code 2\nPATH:2: stopped at \"STATION\": not a record word: expected SCREEN, DRIVER, MASK, "
                  "BISTATE_REG, DIGITAL_REG, ANALOG_REG, STRING_REG, PORT, PARAMETER, PROGRAM or REQUEST\n"},
        checkCase{"a bad value", "PROGRAM P\nEND now\n", 5,
                  "PATH: code 5\nPATH:2: stopped at \"END\" (P): \"now\" does not read: expected no value\n"},
        checkCase{"a YES/NO keyword", "PORT LINE\n WAIT_FOR_DATA MAYBE\nEND\n", 5,
                  "PATH: code 5\nPATH:2: stopped at \"WAIT_FOR_DATA\" (LINE): \"MAYBE\" does not read: "
                  "expected YES or NO\n"},
        checkCase{"a keyword given twice", "PROGRAM P\n TITLE a\n TITLE b\nEND\n", 10,
                  "PATH: code 10\nPATH:3: stopped at \"TITLE\" (P): given twice where it is taken once\n"},
        checkCase{"a name never declared", "BISTATE_REG A\n ON_CONTROL NOWHERE\nEND\n", 13,
                  "PATH: code 13\nPATH: never declared: PROGRAM NOWHERE\n"},
        checkCase{"a POLL of an undeclared driver", "PORT COM1\n POLLING_SEQUENCE\n  POLL X, A\n END\nEND\n", 14,
                  "PATH: code 14\nPATH: COM1: POLL X, A: driver not declared\n"}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "a bad value" becomes
        // a_bad_value.
        std::string name = info.param.what;
        for (char& c : name) {
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    });

}  // namespace
}  // namespace korval
