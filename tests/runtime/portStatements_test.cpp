// Station programs on drivers and ports, run by the station at work over a
// pseudo-terminal: exchanges answered and failing into DRVERROR$, GRAB pausing the
// polling until RELEASE, the switches read back, programs forced to end while
// waiting for a port or a reply, and the statements' errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "runtime/stationRuntime.h"
#include "scl/program.h"
#include "station/station.h"
#include "support/programConsole.h"
#include "support/pseudoTerminal.h"
#include "support/responder.h"
#include "support/stationFixture.h"
#include "support/temporaryHome.h"
#include "support/watchedEvents.h"

namespace korval {

// Lets GoogleTest print an sclErr in failure messages as its error number; it sits in namespace
// korval so argument-dependent lookup finds it for the expectations on report numbers below.
inline void PrintTo(sclErr error, std::ostream* out) { *out << sclErrorNumber(error); }

namespace {

using namespace std::chrono_literals;

// LINE polls STATUS; READ and ACK are sent on request. OTHER never opens.
const char* stationText =
    "PORT LINE\n  DEVICE_PATH @LINE@\n  LINE_TERM CR+LF\n  POLLING_SEQUENCE\n    POLL RTU, STATUS\n  END\nEND\n"
    "PORT OTHER\n  DEVICE_PATH /nonexistent/korval-other\n  POLLING_SEQUENCE\n    POLL RTU, STATUS\n  END\nEND\n"
    "DRIVER RTU\n  COMMAND STATUS, \"S\\r\", VALUE\n  COMMAND READ, \"R\\r\", VALUE\n  REPLY ACK, \"K\\r\"\n"
    "  RESPONSE VALUE, VALUE_MASK\n  MESSAGE ALERT, VALUE_MASK\n  TIMEOUT @TIMEOUT@\nEND\n"
    "MASK VALUE_MASK\n  PATTERN V#+\n  SUFFIX \"\\r\"\n  BUFFER_SIZE 32\n  TIMEOUT 0.05\nEND\n";

// Builds a station from stationText plus the test's programs, puts a scripted responder on the
// pseudo-terminal's other end, and runs the station so that LINE is polled while programs exchange
// on it.
class portStatements : public ::testing::Test {
protected:
    portStatements()
        : settings(std::make_unique<gsettingsStore>(test::freshFolder("settings") / "machine.settings")),
          station(std::make_unique<gstation>(gstationServices{ui, events, *settings})) {
        // A test that forced programs to end leaves new starts refused until allowStarts, so each
        // fixture allows them again before its programs start.
        sclThreadTasks::allowStarts();
    }
    ~portStatements() override {
        // The runtime goes first, so its polling and the programs' exchanges stop while the
        // responder is still answering on the open pseudo-terminal.
        runtime.reset();
        equipment.reset();
        sclThreadTasks::allowStarts();
    }

    // The station with program MAIN and the others given, at work; the equipment
    // answers STATUS with V1 and READ with V42 unless silent, anything else never.
    void open(const std::string& main, const std::string& others = "", bool readAnswered = true,
              const char* timeout = "0.2") {
        // Every test adds its programs after the fixed ports, driver and mask, so LINE, OTHER and
        // RTU always exist.
        std::string text = std::string(stationText) + "PROGRAM MAIN\n" + test::codeLines(main) + "END\n" + others;
        // LINE's DEVICE_PATH becomes the pseudo-terminal's slave path, so the station's port talks
        // to the responder.
        replace(text, "@LINE@", line.slavePath());
        // The driver's TIMEOUT bounds how long an unanswered command waits: 0.2 s by default keeps
        // failing exchanges short, while the forcing test passes 30 to make a wait that only
        // forcing can end.
        replace(text, "@TIMEOUT@", timeout);
        auto path = test::freshFolder() / "ports.stn";
        // Written in binary so the text's newlines reach the loader unchanged.
        std::ofstream(path, std::ios::binary) << text;
        gloadOutcome outcome = station->loadStation(path.string());
        // An ASSERT inside a void helper only returns from open, and the test's later steps then
        // run without a runtime; the streamed line, word and detail locate a load failure.
        ASSERT_EQ(outcome.code, gloadCode::ok) << outcome.line << " " << outcome.word << " " << outcome.detail;
        // An empty answer means the responder stays silent: with readAnswered false, "R\r" gets
        // nothing and the exchange waits until the driver's timeout.
        equipment = std::make_unique<test::responder>(line, [readAnswered](const std::string& request, size_t) {
            if (request == "S\r") return std::string("V1\r");
            if (request == "R\r" && readAnswered) return std::string("V42\r");
            return std::string();
        });
        // The runtime is made only after the responder exists, so the first STATUS poll is
        // answered; the program console collects PRINT output and error reports.
        gruntimeServices services{events};
        services.programConsole = &console;
        runtime = std::make_unique<gstationRuntime>(*station, services);
        runtime->start();
    }
    // Each pass searches again from the start of the text, so every occurrence of the marker is
    // replaced.
    static void replace(std::string& text, const std::string& what, const std::string& with) {
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what)) {
            text.replace(at, what.size(), with);
        }
    }
    void start(const char* program = "MAIN") {
        // The program must exist, since the result of find is dereferenced without a check.
        ASSERT_TRUE(runtime->startProgram(*station->programs().find(program)));
    }
    void runMain() {
        start();
        // Waits up to 5000 for every running program task to end, so the console then holds the
        // program's whole output.
        ASSERT_TRUE(sclThreadTasks::waitForAll(5000));
    }
    // How many of the requests are that one: of all so far, or of those a wait sees.
    size_t requestsOf(const std::string& request) { return countOf(equipment->requests.snapshot(), request); }
    // Static, so the predicates given to waitFor can call it without capturing the fixture.
    static size_t countOf(const std::vector<test::responder::arrival>& all, const std::string& request) {
        return static_cast<size_t>(
            std::count_if(all.begin(), all.end(), [&](const auto& seen) { return seen.request == request; }));
    }

    // Members are built in declaration order: ui and events come before the station that keeps
    // references to them, the line before the responder that uses it, and the console before the
    // runtime whose services point at it.
    test::scriptedOperator ui;
    test::watchedEventSink events;
    std::unique_ptr<gsettingsStore> settings;
    std::unique_ptr<gstation> station;
    test::pseudoTerminal line;
    std::unique_ptr<test::responder> equipment;
    test::recordingConsole console;
    std::unique_ptr<gstationRuntime> runtime;
};

// The output traces as follows: READ fills A$ with V42 and leaves DRVERROR$ empty ("V42||");
// SENDSTR sends R and reads the VALUE response into B$ ("V42|"); SENDBIN and SENDCMD STATUS store
// nothing; SENDREPLY's C$ and DRVERROR$ print empty, and DRVREADY% prints vrai.
TEST_F(portStatements, exchangesFillTheVariableAndDrvErrorAndAFailureLetsTheProgramGoOn) {
    open("SENDCMD \"LINE\", \"RTU\", \"READ\", A$\n"
         "PRINT A$; \"|\"; DRVERROR$; \"|\"\n"
         "SENDSTR \"LINE\", \"R\", \"RTU\", \"VALUE\", B$\n"
         "PRINT B$; \"|\"\n"
         "SENDBIN \"LINE\", \"Q\" + CHR$(13)\n"
         "SENDCMD \"LINE\", \"RTU\", \"STATUS\"\n"
         "SENDREPLY \"LINE\", \"RTU\", \"ACK\", C$\n"
         "PRINT C$; \"|\"; DRVERROR$; \"|\"; DRVREADY%(\"LINE\", \"RTU\")");
    runMain();
    EXPECT_TRUE(console.reports().empty());
    EXPECT_EQ(console.output(), "V42||\nV42|\n||vrai");
    // SENDSTR's CR went out as the port's CR+LF; SENDBIN's bytes as they are.
    std::string sent;
    for (const auto& seen : equipment->requests.snapshot()) sent += seen.request;
    EXPECT_NE(sent.find("R\r\n"), std::string::npos);
    EXPECT_NE(sent.find("Q\r"), std::string::npos);
}

// With READ unanswered, the exchange times out after 0.2 s: A$ stays empty and DRVERROR$ holds the
// timeout text. The STATUS exchange that follows succeeds and empties DRVERROR$ again.
TEST_F(portStatements, aTimedOutExchangeSetsDrvErrorAndTheNextSuccessClearsIt) {
    open("SENDCMD \"LINE\", \"RTU\", \"READ\", A$\n"
         "PRINT \"[\"; A$; \"]\"; DRVERROR$\n"
         "SENDCMD \"LINE\", \"RTU\", \"STATUS\"\n"
         "PRINT \"[\"; DRVERROR$; \"]\"",
         "", false);
    runMain();
    EXPECT_TRUE(console.reports().empty());
    EXPECT_EQ(console.output(), "[]Dépassement du temps imparti\n[]");
}

TEST_F(portStatements, grabPausesPollingUntilReleaseAndTheEndOfTheProgramGivesThePortBack) {
    open("GRAB \"LINE\", \"OTHER\"\nDELAY 0.4\nSENDCMD \"LINE\", \"RTU\", \"READ\"\nDELAY 0.3\nRELEASE\n"
         "GRAB \"LINE\"\nDELAY 0.4");
    // Waits for the first poll, so the program grabs a port whose polling is already under way.
    ASSERT_TRUE(equipment->requests.waitFor([](const auto& all) { return !all.empty(); }));
    start();
    std::this_thread::sleep_for(200ms);  // in the first DELAY, the poll under way done
    // A count taken during the first DELAY, after the poll in progress has ended; while LINE is
    // grabbed no further STATUS should be sent.
    size_t polled = requestsOf("S\r");
    // READ is sent after the first 0.4 s DELAY, so the STATUS count compared just after it covers
    // the whole grab up to then.
    ASSERT_TRUE(equipment->requests.waitFor([](const auto& all) { return countOf(all, "R\r") == 1; }));
    std::this_thread::sleep_for(100ms);
    // OTHER never opens, yet grabbing it with LINE succeeds and LINE's polling stays paused.
    EXPECT_EQ(requestsOf("S\r"), polled);
    ASSERT_TRUE(sclThreadTasks::waitForAll(5000));
    // Released by RELEASE between the grabs, then by the program's end.
    EXPECT_TRUE(equipment->requests.waitFor([&](const auto& all) { return countOf(all, "S\r") > polled + 1; }));
    EXPECT_TRUE(console.reports().empty());
}

// Each program grabs LINE and OTHER 30 times, in opposite orders. Both ending within 20 s shows
// that the two programs do not leave each other waiting. The output is sorted because the order of
// A and B is not fixed.
TEST_F(portStatements, programsGrabbingOverlappingPortsInOppositeOrdersBothFinish) {
    open("FOR I = 1 TO 30\nGRAB \"LINE\", \"OTHER\"\nSENDCMD \"LINE\", \"RTU\", \"READ\"\nRELEASE\nNEXT I\nPRINT \"A\"",
         "PROGRAM B\n" +
             test::codeLines("FOR I = 1 TO 30\nGRAB \"OTHER\", \"LINE\"\nSENDCMD \"LINE\", \"RTU\", \"READ\"\n"
                             "RELEASE\nNEXT I\nPRINT \"B\"") +
             "END\n");
    start();
    start("B");
    ASSERT_TRUE(sclThreadTasks::waitForAll(20000));
    EXPECT_TRUE(console.reports().empty());
    std::string output = console.output();
    std::sort(output.begin(), output.end());
    EXPECT_EQ(output, "AB");
}

TEST_F(portStatements, forcingProgramsCutsShortAWaitInGrabAndAWaitForAReply) {
    open("GRAB \"LINE\"\nDELAY 60",
         "PROGRAM WAITER\n" + test::codeLines("GRAB \"OTHER\", \"LINE\"\nPRINT \"grabbed\"") + "END\n"
         "PROGRAM ASKER\n" + test::codeLines("SENDCMD \"OTHER\", \"RTU\", \"READ\"\nSENDBIN \"LINE\", \"R\" + CHR$(13)"
                                           ", \"RTU\", \"VALUE\"\nPRINT \"answered\"") + "END\n",
         false, "30");
    // MAIN holds LINE for 60 s, and WAITER, started 100 ms later, waits in GRAB behind it.
    start();
    std::this_thread::sleep_for(100ms);
    start("WAITER");
    std::this_thread::sleep_for(100ms);
    auto started = std::chrono::steady_clock::now();
    // ASKER waits for LINE behind MAIN's grab, then would wait 30 s for READ.
    ASSERT_TRUE(sclThreadTasks::forceToEnd(nullptr));
    // Forcing ended both MAIN's 60 s DELAY and WAITER's wait in GRAB in under 2 s, and WAITER
    // never printed "grabbed".
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
    EXPECT_EQ(console.output(), "");
    // Forcing leaves new starts refused until they are allowed again.
    sclThreadTasks::allowStarts();

    // Nothing stayed grabbed: a new program takes LINE at once and waits for the reply.
    start("ASKER");
    // ASKER's SENDBIN on LINE was sent, so LINE is free again after forcing. The VALUE response it
    // waits for never comes, so without forcing it would wait the driver's 30 s timeout.
    ASSERT_TRUE(equipment->requests.waitFor([](const auto& all) { return countOf(all, "R\r") == 1; }));
    started = std::chrono::steady_clock::now();
    ASSERT_TRUE(sclThreadTasks::forceToEnd(nullptr));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
    // ASKER never reached PRINT "answered".
    EXPECT_EQ(console.output(), "");
}

// The trailing semicolons keep every PRINT on one line. The expected output reads: driver off,
// then on; READ off; DRVERROR$ holds the refusal of the disabled command; READ on again; ALERT
// off; LINE suspended, then resumed.
TEST_F(portStatements, switchesAndSuspensionAreReadBack) {
    open("DISABLEDRV \"LINE\", \"RTU\"\nPRINT DRVENABLED%(\"LINE\", \"RTU\");\n"
         "ENABLEDRV \"LINE\", \"RTU\"\nPRINT DRVENABLED%(\"LINE\", \"RTU\");\n"
         "DISABLECMD \"LINE\", \"RTU\", \"READ\"\nPRINT CMDENABLED%(\"LINE\", \"RTU\", \"READ\");\n"
         "SENDCMD \"LINE\", \"RTU\", \"READ\"\nPRINT DRVERROR$;\n"
         "ENABLECMD \"LINE\", \"RTU\", \"READ\"\nPRINT CMDENABLED%(\"LINE\", \"RTU\", \"READ\");\n"
         "DISABLEMSG \"LINE\", \"RTU\", \"ALERT\"\nPRINT MSGENABLED%(\"LINE\", \"RTU\", \"ALERT\");\n"
         "SUSPEND \"LINE\"\nPRINT SUSPENDED%(\"LINE\");\nRESUME \"LINE\"\nPRINT SUSPENDED%(\"LINE\")");
    runMain();
    EXPECT_TRUE(console.reports().empty());
    EXPECT_EQ(console.output(), "fauxvraifauxCommande désactivéevraifauxvraifaux");
}

TEST_F(portStatements, reportTheirErrors) {
    // Error lines count from 1 within each program's own text.
    const struct {
        const char* program;
        sclErr error;
        uint32_t line;
    } cases[] = {
        {"GRAB \"LINE\", \"OTHER\", \"LINE\"", sclErr::duplicatePort, 1},
        {"GRAB \"LINE\"\nGRAB \"OTHER\"", sclErr::secondGrab, 2},
        {"RELEASE", sclErr::releaseWithoutGrab, 1},
        {"GRAB \"LINE\"\nRELEASE \"LINE\"", sclErr::syntaxError, 2},
        {"GRAB \"OTHER\"\nSENDCMD \"LINE\", \"RTU\", \"READ\"", sclErr::portNotGrabbed, 2},
        {"GRAB \"OTHER\"\nDISABLEDRV \"LINE\", \"RTU\"", sclErr::portNotGrabbed, 2},
        {"GRAB \"NOPE\"", sclErr::unknownSerialPort, 1},
        {"X% = SUSPENDED%(\"NOPE\")", sclErr::unknownSerialPort, 1},
        {"SENDCMD \"LINE\", \"NOPE\", \"READ\"", sclErr::unknownDeviceDriver, 1},
        {"X% = DRVREADY%(\"LINE\", \"NOPE\")", sclErr::unknownDeviceDriver, 1},
        {"SENDCMD \"LINE\", \"RTU\", \"ACK\"", sclErr::unknownDeviceCommand, 1},
        {"X% = CMDENABLED%(\"LINE\", \"RTU\", \"NOPE\")", sclErr::unknownDeviceCommand, 1},
        {"SENDREPLY \"LINE\", \"RTU\", \"READ\"", sclErr::unknownDeviceReply, 1},
        {"SENDSTR \"LINE\", \"R\", \"RTU\", \"ALERT\"", sclErr::unknownDeviceResponse, 1},
        {"ENABLEMSG \"LINE\", \"RTU\", \"VALUE\"", sclErr::unknownDeviceMessage, 1},
        {"X% = MSGENABLED%(\"LINE\", \"RTU\", \"NOPE\")", sclErr::unknownDeviceMessage, 1},
        {"SENDCMD \"LINE\", \"RTU\", \"READ\", X", sclErr::stringVariableExpected, 1},
    };
    std::string programs;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Each case becomes its own program, E0, E1 and so on, all loaded with one station, while
        // MAIN only ends.
        programs += "PROGRAM E" + std::to_string(i) + "\n" + test::codeLines(cases[i].program) + "END\n";
    }
    open("END", programs);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].program);
        // Clearing the console between cases keeps the reports of one case apart from the next.
        console.clear();
        start(("E" + std::to_string(i)).c_str());
        ASSERT_TRUE(sclThreadTasks::waitForAll(5000));
        const auto reports = console.reports();
        // Exactly one report per case: the program ends at its first error.
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].number, cases[i].error);
        EXPECT_EQ(reports[0].line, cases[i].line);
    }
}

}  // namespace
}  // namespace korval
