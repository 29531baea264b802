// The station service has no operator: a program's dialogs and questions are
// declined at once, as the operator cancelling them would, and never hold the
// service up.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/childProcess.h"
#include "support/temporaryHome.h"

namespace korval {
namespace {

using std::chrono::milliseconds;
using namespace test;

// A dialog and an input with result variables go on; a dialog without one ends
// the program before its last line.
constexpr const char* stationWithQuestions =
    "PROGRAM ASKS\n"
    " CODE \"STREDIT \\\"Nom\\\", N$\"\n CODE \"DIALOG R\"\n CODE \"PRINT \\\"dialogue \\\"; R\"\n"
    " CODE \"INPUT A$, OK%\"\n CODE \"PRINT \\\"saisie \\\"; OK%\"\n"
    " CODE \"DIALOG\"\n CODE \"PRINT \\\"jamais\\\"\"\nEND\n";

TEST(stationServiceQuestions, declinesDialogsAndInputWithoutHanging) {
    childRun service =
        startProgram(KORVAL_STATION_TOOL, {"serve", "--run", "ASKS", writeFile("site.stn", stationWithQuestions).string()});
    std::string out = readUntil(service.out, "ASKS: saisie faux\n", milliseconds(5000));
    EXPECT_NE(out.find("ASKS: dialogue 0\nASKS: saisie faux\n"), std::string::npos) << out;
    const auto stopped = std::chrono::steady_clock::now();
    kill(service.pid, SIGTERM);
    out = readUntil(service.out, "jamais", milliseconds(1000));
    EXPECT_EQ(out.find("jamais"), std::string::npos) << out;
    EXPECT_EQ(exitStatus(service), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, std::chrono::seconds(5));
}

}  // namespace
}  // namespace korval
