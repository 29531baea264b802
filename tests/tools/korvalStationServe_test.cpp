// The station service end to end: korval-station serve polling korval-sim, the
// story its event log tells on stdout and in the log file, and its clean stop.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/korvalPaths.h"
#include "support/childProcess.h"
#include "support/temporaryHome.h"

namespace korval {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using namespace test;

// Port LINE polls driver RTU with STATUS, and the reply must match "S[01]" ending in CR; DOOR
// takes the byte at offset 1 masked with 1, so a reply "S1\r" makes DOOR 1. serve() gives LINE the
// simulator's link with --device.
constexpr const char* station =
    "PORT LINE\n DEVICE ttyKORVALTEST\n POLLING_SEQUENCE\n  POLL RTU, STATUS\n END\nEND\n"
    "DRIVER RTU\n TITLE \"Redresseur\"\n TIMEOUT 0.2\n"
    " COMMAND STATUS, \"\\x02S\\r\", STATUS_REPLY\n RESPONSE STATUS_REPLY, STATUS_MASK\nEND\n"
    "MASK STATUS_MASK\n PATTERN \"S[01]\"\n SUFFIX \"\\r\"\n BUFFER_SIZE 8\n TIMEOUT 0.2\nEND\n"
    "BISTATE_REG DOOR\n TITLE \"Porte\"\n LEVEL ALARM\n"
    " SOURCE BIT MASK\n  RESPONSE LINE, RTU, STATUS_REPLY\n  OFFSET 1\n  LENGTH 1\n  TYPE DECIMAL\n  MASK 1\n END\nEND\n";

// The simulator answers STATUS after 5 ms with S, DOOR's value in decimal and CR; DOOR reads 0
// until a set command changes it, so the first reply is "S0\r".
constexpr const char* rules = "value DOOR fixed 0\non \"\\x02S\\r\" reply \"S{DOOR:%d}\\r\" delay 5ms\n";

class stationService : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path folder = freshFolder();
        line_ = (folder / "equipment").string();
        control_ = (folder / "control").string();
        // A simulator is started for each test, with its link and control socket in a fresh
        // folder.
        sim_ = startProgram(KORVAL_SIM_TOOL, {writeFile("rtu.sim", rules).string(), "--link", line_, "--control", control_});
        for (int i = 0; i < 200 && !(fs::exists(line_) && fs::exists(control_)); ++i) {
            std::this_thread::sleep_for(milliseconds(10));
        }
        // Without the link the service would have nothing to poll, so the test stops here.
        ASSERT_TRUE(fs::exists(line_));
    }
    void TearDown() override {
        kill(sim_.pid, SIGTERM);
        // Every test ends by stopping the simulator and expecting it to exit with 0.
        EXPECT_EQ(exitStatus(sim_), 0);
    }
    // The options go between --device and the station file, which comes last; each call writes
    // site.stn into a new folder.
    childRun serve(const std::vector<std::string>& options, const std::string& stationText = station) {
        std::vector<std::string> args{"serve", "--device", "LINE=" + line_};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(writeFile("site.stn", stationText).string());
        return startProgram(KORVAL_STATION_TOOL, args);
    }
    // Sends one control command to the simulator.
    void command(const std::string& text) {
        // Each command uses its own connection and expects the simulator to reply "ok".
        const int client = connectUnix(control_);
        EXPECT_EQ(ask(client, text + "\n", 3), "ok\n");
        close(client);
    }

    std::string line_, control_;
    childRun sim_;
};

TEST_F(stationService, LogsValuesAlarmsFaultsAndRecoveryThenStopsOnTerminate) {
    childRun service = serve({});
    const milliseconds wait(5000);
    std::string out = readUntil(service.out, "Alarme Porte normale\n", wait);
    EXPECT_NE(out.find("Fichier de station "), std::string::npos) << out;
    EXPECT_NE(out.find("Alarme Porte normale\n"), std::string::npos) << out;

    // DOOR's LEVEL is ALARM, so a reply with DOOR at 1 must log "Alarme Porte".
    command("set DOOR 1");
    out = readUntil(service.out, "Alarme Porte\n", wait);
    EXPECT_NE(out.find("Alarme Porte\n"), std::string::npos) << out;

    // Once the simulator is silenced, the test expects the communications fault with Redresseur;
    // silent off must then bring the recovery line.
    command("silent on");
    out = readUntil(service.out, "Défaut de communications avec Redresseur\n", wait);
    EXPECT_NE(out.find("Défaut de communications avec Redresseur\n"), std::string::npos) << out;
    command("silent off");
    out = readUntil(service.out, "Réétablissement de communications avec Redresseur\n", wait);
    EXPECT_NE(out.find("Réétablissement de communications avec Redresseur\n"), std::string::npos) << out;

    const auto stopAsked = std::chrono::steady_clock::now();
    kill(service.pid, SIGTERM);
    EXPECT_EQ(exitStatus(service), 0);
    // The service must end within 1.5 s of SIGTERM.
    EXPECT_LT(std::chrono::steady_clock::now() - stopAsked, milliseconds(1500));

    // Every story line that reached stdout must also be in the log file.
    std::ifstream file(defaultLogFile());
    std::stringstream logged;
    logged << file.rdbuf();
    for (const char* text : {"Alarme Porte normale\n", "Alarme Porte\n", "Défaut de communications avec Redresseur\n",
                             "Réétablissement de communications avec Redresseur\n"}) {
        EXPECT_NE(logged.str().find(text), std::string::npos) << text << " missing from the log file";
    }
}

TEST_F(stationService, PrintsTheTrafficOfACapturedPortAndTheRegisterValues) {
    // --capture LINE prints the port's traffic, and --watch prints register values such as "  DOOR
    // = 0".
    childRun service = serve({"--capture", "LINE", "--watch", "1"});
    const std::string out = readUntil(service.out, "  DOOR = 0\n", milliseconds(5000));
    EXPECT_NE(out.find("LINE: Commande « STATUS » envoyée à Redresseur"), std::string::npos) << out;
    EXPECT_NE(out.find("LINE: Réponse valide reçue"), std::string::npos) << out;
    EXPECT_NE(out.find("  DOOR = 0\n"), std::string::npos) << out;
    // SIGINT stops the service with status 0, as SIGTERM does.
    kill(service.pid, SIGINT);
    EXPECT_EQ(exitStatus(service), 0);
}

// The lines of text, sorted: the log window is told outside the log's lock, so
// lines from two threads may reach stdout in another order than the file.
std::vector<std::string> sortedLines(const std::string& text, size_t skip = 0) {
    std::istringstream in(text);
    std::vector<std::string> lines;
    // skip cuts that many leading characters from each line, and a shorter line becomes empty
    // instead of throwing; the caller passes 2 for the log file's lines.
    for (std::string line; std::getline(in, line);) lines.push_back(line.substr(std::min(skip, line.size())));
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST_F(stationService, ASecondServiceOnTheSameFolderStopsAndTheFirstKeepsItsLog) {
    // The file is removed so that the log compared below holds only this test's lines.
    fs::remove(defaultLogFile());  // left by the services of earlier tests
    childRun first = serve({});
    const milliseconds wait(5000);
    std::string out = readUntil(first.out, "Alarme Porte normale\n", wait);
    EXPECT_NE(out.find("Alarme Porte normale\n"), std::string::npos) << out;

    childRun second = serve({});
    // The second service is expected to print one refusal line on stderr naming the first
    // service's process.
    const std::string refused = readUntil(second.err, "\n", wait);
    // The expected status is 75.
    kill(second.pid, SIGTERM);  // stops it when it did not stop by itself
    EXPECT_EQ(exitStatus(second), 75);
    EXPECT_EQ(refused, "korval-station: the log file " + defaultLogFile().string() + " is held by process " +
                           std::to_string(first.pid) + "\n");

    command("set DOOR 1");
    out += readUntil(first.out, "Alarme Porte\n", wait);
    kill(first.pid, SIGTERM);
    // Reading on after SIGTERM collects the lines the first service prints while it stops, so out
    // holds all of them.
    out += readFor(first.out, 1 << 20, wait);
    EXPECT_EQ(exitStatus(first), 0);
    EXPECT_NE(out.find("Alarme Porte\n"), std::string::npos) << out;
    std::ifstream file(defaultLogFile());
    std::stringstream logged;
    logged << file.rdbuf();
    // The log file and stdout must hold the same lines, compared sorted, with no line from the
    // refused second service.
    EXPECT_EQ(sortedLines(logged.str(), 2), sortedLines(out)) << "every line of the first service, and nothing else";
}

TEST_F(stationService, RefusesAPortTheStationDoesNotHave) {
    // No --device is given; capturing a port the station does not declare must exit with 64.
    childRun service = startProgram(KORVAL_STATION_TOOL, {"serve", "--capture", "NOPE", writeFile("site.stn", station).string()});
    EXPECT_EQ(exitStatus(service), 64);
}

// The station above with programs: one at start-up, one on the door's alarm, one
// that ends in a script error, one that ends when asked, one that never ends.
const std::string stationWithPrograms =
    std::string(station).replace(std::string(station).find(" LEVEL ALARM\n"), 13, " LEVEL ALARM\n ON_CONTROL DOOR_OPEN\n") +
    "PROGRAM HELLO\n TITLE \"Accueil\"\n EXEC_AT_STARTUP YES\n CODE \"PRINT \\\"bonjour\\\"\"\n"
    " CODE \"PRINT \\\"a\\\" + CHR$(10) + \\\"b\\\"\"\nEND\n"
    "PROGRAM DOOR_OPEN\n CODE \"PRINT \\\"porte ouverte\\\"\"\nEND\n"
    "PROGRAM BROKEN\n CODE \"X = 1\"\n CODE \"DELAY -1\"\nEND\n"
    "PROGRAM PATIENT\n CODE \"PRINT \\\"attend\\\"\"\n CODE \"DELAY 600, OK%\"\n CODE \"PRINT OK%\"\nEND\n"
    "PROGRAM FOREVER\n CODE \"PRINT \\\"tourne\\\"\"\n CODE \"10 X = X + 1\"\n CODE \"GOTO 10\"\nEND\n";

// stationWithPrograms adds ON_CONTROL DOOR_OPEN to DOOR by replacing the 13 characters of " LEVEL
// ALARM\n"; HELLO runs at start-up and BROKEN is started with --run.
TEST_F(stationService, RunsItsProgramsAndPrintsTheirConsoleLinesAfterTheirNames) {
    childRun service = serve({"--run", "BROKEN"}, stationWithPrograms);
    const milliseconds wait(5000);
    std::string out = readUntil(service.out, "Accueil: b\n", wait);
    // HELLO's console lines carry its TITLE, Accueil; a line feed inside a PRINT splits the output
    // into two lines, each prefixed.
    EXPECT_NE(out.find("Accueil: bonjour\nAccueil: a\nAccueil: b\n"), std::string::npos) << out;
    const std::string errors = readUntil(service.err, "Illegal value\n", wait);
    // A script error goes to stderr with the program's name, the error number and the script line.
    EXPECT_NE(errors.find("BROKEN: error 29 line 2: Illegal value\n"), std::string::npos) << errors;

    // Waiting for DOOR's first normal state means the set below is seen as a change, which runs
    // DOOR_OPEN.
    out = readUntil(service.out, "Alarme Porte normale\n", wait);
    command("set DOOR 1");
    out = readUntil(service.out, "DOOR_OPEN: porte ouverte\n", wait);
    EXPECT_NE(out.find("DOOR_OPEN: porte ouverte\n"), std::string::npos) << out;
    kill(service.pid, SIGTERM);
    EXPECT_EQ(exitStatus(service), 0);
}

// Programs started by the station's data: a PROCESSOR sets its register from each
// reply, one that fails on every reply reports its error once, and a TRIGGER
// program starts when the door's alarm rises.
TEST_F(stationService, RunsTheProgramsThatItsDataStarts) {
    // TWICE takes the byte after S: DOUBLE gives 0 × 2 + 10 = 10, and 1 × 2 + 10 = 12 once DOOR is
    // 1. BAD fails on every reply that FAULTY receives, and OPENED runs when DOOR rises.
    const std::string stationText = std::string(station) +
        "DIGITAL_REG TWICE\n SOURCE PROCESSOR\n  RESPONSE LINE, RTU, STATUS_REPLY\n  OFFSET 1\n  LENGTH 1\n"
        "  PROGRAM DOUBLE\n END\nEND\n"
        "ANALOG_REG FAULTY\n SOURCE PROCESSOR\n  RESPONSE LINE, RTU, STATUS_REPLY\n  OFFSET 1\n  PROGRAM BAD\n END\nEND\n"
        "PROGRAM DOUBLE\n CODE \"RESULT = FIELD * 2 + 10\"\nEND\n"
        "PROGRAM BAD\n CODE \"PRINT FIELD$\"\nEND\n"
        "PROGRAM OPENED\n TRIGGER DOOR\n CODE \"PRINT \\\"ouverte\\\"\"\nEND\n";
    childRun service = serve({"--watch", "1"}, stationText);
    const milliseconds wait(5000);
    std::string out = readUntil(service.out, "  TWICE = 10\n", wait);
    EXPECT_NE(out.find("  TWICE = 10\n"), std::string::npos) << out;
    command("set DOOR 1");
    out = readUntil(service.out, "OPENED: ouverte\n", wait);
    EXPECT_NE(out.find("OPENED: ouverte\n"), std::string::npos) << out;
    out = readUntil(service.out, "  TWICE = 12\n", wait);
    EXPECT_NE(out.find("  TWICE = 12\n"), std::string::npos) << out;
    kill(service.pid, SIGTERM);
    // stderr is read after SIGTERM so that every error report the service made is collected.
    const std::string errors = readFor(service.err, 1 << 16, wait);
    EXPECT_EQ(exitStatus(service), 0);
    const std::string report = "BAD: error 30 line 1: Inappropriate command\n";
    const size_t first = errors.find(report);
    EXPECT_NE(first, std::string::npos) << errors;
    // The second search starts after the first report, so any repeat would be found.
    EXPECT_EQ(errors.find(report, first + 1), std::string::npos) << "once, though it failed on every reply";
}

// A program waiting with a flag ends when asked; one that never ends is forced by a
// second stop signal at once, or after the grace period without one.
TEST_F(stationService, EndsItsProgramsWhenStopped) {
    // Both ways of ending FOREVER are run in turn; SCOPED_TRACE names the round in any failure.
    for (const bool secondSignal : {true, false}) {
        SCOPED_TRACE(secondSignal ? "second signal" : "grace period");
        childRun service = serve({"--run", "PATIENT", "--run", "FOREVER"}, stationWithPrograms);
        const milliseconds wait(5000);
        std::string out = readUntil(service.out, "PATIENT: attend\n", wait);
        // The two programs may print in either order, so reading goes on for FOREVER's line when
        // it has not yet arrived.
        if (out.find("FOREVER: tourne\n") == std::string::npos) out += readUntil(service.out, "FOREVER: tourne\n", wait);
        ASSERT_NE(out.find("PATIENT: attend\n"), std::string::npos) << out;
        ASSERT_NE(out.find("FOREVER: tourne\n"), std::string::npos) << out;
        const auto stopped = std::chrono::steady_clock::now();
        kill(service.pid, SIGTERM);
        out = readUntil(service.out, "PATIENT: faux\n", wait);
        // PATIENT's DELAY with a flag ends when the stop is asked and sets OK% false, which prints
        // as faux.
        EXPECT_NE(out.find("PATIENT: faux\n"), std::string::npos) << out;
        // A second SIGTERM must end FOREVER at once; without it the service waits out its grace
        // period, hence a 5 s bound in one round and a 20 s bound in the other.
        if (secondSignal) kill(service.pid, SIGTERM);
        EXPECT_EQ(exitStatus(service), 0);
        EXPECT_LT(std::chrono::steady_clock::now() - stopped, std::chrono::seconds(secondSignal ? 5 : 20));
    }
}

TEST_F(stationService, RunsAnIntervalProgramAtItsPeriod) {
    childRun service = serve({}, stationWithPrograms + "PROGRAM TICK\n INTERVAL 1\n CODE \"PRINT \\\"tic\\\"\"\nEND\n");
    std::string out = readUntil(service.out, "TICK: tic\n", milliseconds(5000));
    out += readUntil(service.out, "TICK: tic\n", milliseconds(5000));
    // At least two lines, and two separate "TICK: tic" lines, because find and rfind give
    // different positions.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n') >= 2 && out.find("TICK: tic\n") != out.rfind("TICK: tic\n"), true)
        << out;
    kill(service.pid, SIGTERM);
    EXPECT_EQ(exitStatus(service), 0);
}

TEST_F(stationService, RefusesAProgramTheStationDoesNotHave) {
    // An unknown --run program is refused with 64, as an unknown capture port is.
    childRun service = serve({"--run", "NOPE"}, stationWithPrograms);
    EXPECT_EQ(exitStatus(service), 64);
}

}  // namespace
}  // namespace korval
