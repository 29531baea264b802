// The demonstration station at work, as the README's demo runs it: korval-sim plays
// examples/demo.sim and korval-station serve runs examples/demo.stn. Its start-up
// program appends the day's values to the report file, and the mains failure starts
// the program that logs it with the battery's voltage.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/childProcess.h"
#include "support/temporaryHome.h"

namespace korval {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using namespace test;

std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(demoStation, ReportsAtStartAndLogsTheMainsFailureWithItsProgram) {
    const char* source = std::getenv("KORVAL_TEST_DATA");
    if (!source) GTEST_SKIP() << "KORVAL_TEST_DATA names the source folder";
    const fs::path examples = fs::path(source) / "examples";
    const fs::path folder = freshFolder();
    const std::string line = (folder / "equipment").string(), control = (folder / "control").string();

    childRun sim = startProgram(KORVAL_SIM_TOOL, {(examples / "demo.sim").string(), "--link", line, "--control", control});
    for (int i = 0; i < 200 && !(fs::exists(line) && fs::exists(control)); ++i) {
        std::this_thread::sleep_for(milliseconds(10));
    }
    ASSERT_TRUE(fs::exists(control));
    // The report file is relative: it lands in the service's working folder.
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    childRun service = startProgram(KORVAL_STATION_TOOL, {"serve", "--device", "EQUIPMENT=" + line,
                                                          (examples / "demo.stn").string()});
    fs::current_path(before);

    const milliseconds wait(10000);
    std::string out = readUntil(service.out, "Daily report: Rapport ajouté à daily-report.txt\n", wait);
    EXPECT_NE(out.find("Daily report: Rapport ajouté à daily-report.txt\n"), std::string::npos) << out;
    const std::string report = readWhole(folder / "daily-report.txt");
    EXPECT_NE(report.find(" Mont Aigu\n  Batterie : "), std::string::npos) << report;
    EXPECT_NE(report.find("  Abri : 2"), std::string::npos) << report;

    const int client = connectUnix(control);
    EXPECT_EQ(ask(client, "set MAINS_FAIL 1\n", 3), "ok\n");
    close(client);
    out = readUntil(service.out, "Mains failure procedure: Groupe électrogène attendu, batterie ", wait);
    EXPECT_NE(out.find("Coupure secteur sur Mont Aigu, batterie "), std::string::npos) << out;
    EXPECT_NE(out.find("Mains failure procedure: Groupe électrogène attendu, batterie "), std::string::npos) << out;

    kill(service.pid, SIGTERM);
    EXPECT_EQ(exitStatus(service), 0);
    kill(sim.pid, SIGTERM);
    EXPECT_EQ(exitStatus(sim), 0);
}

}  // namespace
}  // namespace korval
