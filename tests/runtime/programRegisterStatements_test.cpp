// Programs at work on a running station: the register and parameter statements
// queue their changes to the processing queue, which the next program reads back
// through the register functions; titles and log strings show at once; the
// masked and in-error rules of the readers; the errors of names and classes; and
// what a program may do when no runtime runs its station.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "registers/analogSupplement.h"
#include "registers/register.h"
#include "runtime/stationRuntime.h"
#include "scl/program.h"
#include "scl/sclThreadTask.h"
#include "support/programConsole.h"
#include "support/stationFixture.h"
#include "support/temporaryHome.h"
#include "users/security.h"

namespace korval::test {
namespace {

// A ranges from 0 to 100; B is a bistate with LEVEL ALARM; NOMASK refuses masking; P starts at
// "start"; FOLLOWS takes its value from P.
const char* registers =
    "ANALOG_REG A\n  MINIMUM 0\n  MAXIMUM 100\nEND\n"
    "BISTATE_REG B\n  LEVEL ALARM\nEND\n"
    "BISTATE_REG NOMASK\n  MASK NO\nEND\n"
    "DIGITAL_REG D\nEND\n"
    "STRING_REG S\nEND\n"
    "PARAMETER P\n  DEFAULT start\nEND\n"
    "ANALOG_REG FOLLOWS\n  SOURCE PARAMETER\n    PARAMETER P\n  END\nEND\n";

// The stationFixture supplies load, the station, ui, events and settings. This fixture adds the
// runtime that applies the programs' queued changes, and the console that records their output and
// errors.
class programsAtWork : public stationFixture {
protected:
    void SetUp() override { sclThreadTasks::allowStarts(); }
    void TearDown() override {
        // The runtime is dropped first; any program still running is then forced to end, and
        // starts are allowed again for the next test.
        runtime.reset();
        sclThreadTasks::forceToEnd(nullptr);
        sclThreadTasks::allowStarts();
    }

    // The station with programs P1, P2... of those texts, at work unless told.
    enum class atWork { yes, no };
    void open(const std::vector<std::string>& programs, atWork running = atWork::yes) {
        std::string text = registers;
        for (size_t i = 0; i < programs.size(); ++i) {
            text += "PROGRAM P" + std::to_string(i + 1) + "\n" + codeLines(programs[i]) + "END\n";
        }
        ASSERT_EQ(load(text).code, gloadCode::ok);
        // Without a runtime the station is loaded but not at work, which is the case the
        // no-runtime test reads.
        if (running == atWork::yes) runtime = std::make_unique<gstationRuntime>(*station, services());
    }
    // Security is filled in only after signOnChief, so in every other test the runtime is given no
    // security and nobody is signed on.
    gruntimeServices services() { return {events, nullptr, nullptr, security.get(), &console}; }

    // Runs the program to its end, then lets the queue run what it was handed.
    void run(const char* name) {
        ASSERT_TRUE(sclThreadTask::start(*station->programs().find(name), {}, console));
        ASSERT_TRUE(sclThreadTasks::waitForAll(5000));
        // The program only queued its changes. Waiting for an empty job on the same queue lets the
        // jobs handed to it earlier run first, so the next program reads them back. With no
        // runtime there is no queue to wait for.
        if (runtime) runtime->queue().postJob([] {}, gjobWait::untilDone);
    }
    // Each program in turn; what they printed.
    std::string runAll(const std::vector<std::string>& programs) {
        open(programs);
        for (size_t i = 0; i < programs.size(); ++i) run(("P" + std::to_string(i + 1)).c_str());
        return console.takeOutput();
    }
    gregister& reg(const char* name) { return *station->registers().find(gstr(name)); }
    // Runs the job on the processing queue and waits until it is done, so register flags change
    // where the runtime's own work does, before the next program runs.
    void onQueue(std::function<void()> job) { runtime->queue().postJob(std::move(job), gjobWait::untilDone); }

    // Users of this computer, with "chief" of level 3 signed on here.
    void signOnChief() {
        // The machine-id file and the environment variable are set before gsecurity is built, so
        // the security store is tied to this fixed id.
        const auto id = freshFolder("id") / "machine-id";
        std::ofstream(id) << "0123456789abcdef0123456789abcdef\n";
        setenv("KORVAL_MACHINE_ID_FILE", id.c_str(), 1);
        security = std::make_unique<gsecurity>(
            gsecurityServices{ui, events, *settings, freshFolder("users") / "users"});
        ASSERT_EQ(security->addUser("chief", "secret5", "secret5").outcome, guserOutcome::done);
        ASSERT_EQ(security->setUserLevel("chief", 3).outcome, guserOutcome::done);
        ASSERT_EQ(security->signOn("chief", "secret5", gsignOnSource::local()), gsignOnOutcome::signedOn);
    }

    recordingConsole console;
    std::unique_ptr<gsecurity> security;  // before the runtime, which uses it
    std::unique_ptr<gstationRuntime> runtime;
};

struct errorCase {
    const char* program;
    sclErr error;
    uint32_t line;
    // Prints the program text in parameter descriptions, so a failing case shows its program.
    friend void PrintTo(const errorCase& c, std::ostream* out) { *out << c.program; }
};

class statementErrors : public programsAtWork, public ::testing::WithParamInterface<errorCase> {};

TEST_P(statementErrors, endTheProgramAtTheirLine) {
    const errorCase& c = GetParam();
    open({c.program});
    run("P1");
    const auto error = console.takeError();
    // Asserted before use, since takeError gives an empty value when the program ended without an
    // error.
    ASSERT_TRUE(error) << c.program;
    EXPECT_EQ(error->number, c.error);
    EXPECT_EQ(error->line, c.line);
}

INSTANTIATE_TEST_SUITE_P(registersAndParameters, statementErrors, ::testing::Values(
    errorCase{"SETANAVAL \"D\", 1", sclErr::registerOfWrongType, 1},
    errorCase{"X = 1\nSETANAVAL \"NOPE\", 1", sclErr::unknownRegister, 2},
    errorCase{"SETANAVAL \"A\", \"x\"", sclErr::numberExpected, 1},
    errorCase{"SETANAVAL \"A\"", sclErr::tooFewArguments, 1},
    errorCase{"CLRANAMAX \"A\", 1", sclErr::tooManyArguments, 1},
    errorCase{"SETANAMIN \"S\", 1", sclErr::registerOfWrongType, 1},
    errorCase{"SETBSTVAL \"B\", 1", sclErr::booleanExpected, 1},
    errorCase{"SETBSTDLY \"B\", -1", sclErr::illegalValue, 1},
    errorCase{"SETBSTDLY \"B\", 4294967.296", sclErr::illegalValue, 1},
    errorCase{"SETBSTDLY \"A\", 1", sclErr::registerOfWrongType, 1},
    errorCase{"SETDIGVAL \"D\", -1", sclErr::unsignedIntegerExpected, 1},
    errorCase{"SETSTRVAL \"A\", \"x\"", sclErr::registerOfWrongType, 1},
    errorCase{"MASK \"NOPE\"", sclErr::unknownRegister, 1},
    errorCase{"SETREGNAME \"A\", 1", sclErr::stringExpected, 1},
    errorCase{"SETPARAM \"Q\", 1", sclErr::unknownParameter, 1},
    errorCase{"X = ANAVAL(\"B\")", sclErr::registerOfWrongType, 1},
    errorCase{"X = DIGVAL(\"NOPE\")", sclErr::unknownRegister, 1},
    errorCase{"X% = BSTVAL%(\"D\")", sclErr::registerOfWrongType, 1},
    errorCase{"X$ = STRVAL$(\"B\")", sclErr::registerOfWrongType, 1},
    errorCase{"X$ = PARAM$(\"Q\")", sclErr::unknownParameter, 1},
    errorCase{"X% = USRPRV%(13)", sclErr::illegalValue, 1},
    errorCase{"X% = USRPRV%(0)", sclErr::positiveIntegerExpected, 1}
));

struct readBackCase {
    const char* what;
    std::vector<std::string> programs;  // run one after the other
    const char* output;
    friend void PrintTo(const readBackCase& c, std::ostream* out) { *out << c.what; }
};

class readBack : public programsAtWork, public ::testing::WithParamInterface<readBackCase> {};

TEST_P(readBack, showsWhatTheQueueDid) {
    const readBackCase& c = GetParam();
    EXPECT_EQ(runAll(c.programs), c.output);
    const auto error = console.takeError();
    // The streamed message is evaluated only when the check fails, that is only when an error is
    // present, so error is never dereferenced while empty.
    EXPECT_FALSE(error) << "error " << sclErrorNumber(error->number) << " line " << error->line;
}

INSTANTIATE_TEST_SUITE_P(registersAndParameters, readBack, ::testing::Values(
    readBackCase{"an analog value", {"SETANAVAL \"A\", 42.5", "PRINT ANAVAL(\"A\") = 42.5"}, "vrai"},
    readBackCase{"a cleared high limit",
                 {"CLRANAMAX \"A\"", "PRINT ANAMAX(\"A\") / 1E300"}, "179769313.49"},
    readBackCase{"a cleared low limit",
                 {"CLRANAMIN \"A\"", "PRINT ANAMIN(\"A\") / 1E300"}, "-179769313.49"},
    readBackCase{"both limits set one after the other",
                 {"SETANAMIN \"A\", 5\nSETANAMAX \"A\", 50", "PRINT ANAMIN(\"A\"), ANAMAX(\"A\")"}, "5\t50"},
    readBackCase{"a low limit above the high one is refused",
                 {"SETANAMIN \"A\", 500", "PRINT ANAMIN(\"A\")"}, "0"},
    readBackCase{"the whole unsigned range of a digital value",
                 {"SETDIGVAL \"D\", 4294967295", "PRINT DIGVAL(\"D\") = 4294967295"}, "vrai"},
    readBackCase{"a string value", {"SETSTRVAL \"S\", \"hello\"", "PRINT STRVAL$(\"S\")"}, "hello"},
    readBackCase{"a bistate in alarm",
                 {"SETBSTVAL \"B\", TRUE%", "PRINT BSTVAL%(\"B\"), REGSTAT%(\"B\"), REGMASK%(\"B\")"},
                 "vrai\tvrai\tfaux"},
    readBackCase{"a masked bistate reads off and not in alarm",
                 {"SETBSTVAL \"B\", TRUE%\nMASK \"B\"", "PRINT BSTVAL%(\"B\"), REGSTAT%(\"B\"), REGMASK%(\"B\")"},
                 "faux\tfaux\tvrai"},
    readBackCase{"a bistate delay in seconds", {"SETBSTDLY \"B\", 2.5", "PRINT BSTDLY(\"B\")"}, "2.5"},
    readBackCase{"the program's own mask reads 0",
                 {"SETANAVAL \"A\", 7\nINTMASK \"A\"", "PRINT ANAVAL(\"A\"), REGMASK%(\"A\")"}, "0\tvrai"},
    readBackCase{"the operator's unmask leaves the program's own mask",
                 {"INTMASK \"A\"\nUNMASK \"A\"", "PRINT REGMASK%(\"A\")"}, "vrai"},
    readBackCase{"the program's own unmask leaves the operator's mask",
                 {"MASK \"A\"\nINTUNMASK \"A\"", "PRINT REGMASK%(\"A\")"}, "vrai"},
    readBackCase{"unmasked again", {"INTMASK \"A\"\nINTUNMASK \"A\"", "PRINT REGMASK%(\"A\")"}, "faux"},
    readBackCase{"MASK NO holds against programs", {"MASK \"NOMASK\"", "PRINT REGMASK%(\"NOMASK\")"}, "faux"},
    readBackCase{"hidden and shown", {"HIDE \"A\"", "PRINT REGHIDDEN%(\"A\")\nUNHIDE \"A\"", "PRINT REGHIDDEN%(\"A\")"},
                 "vraifaux"},
    readBackCase{"a boolean parameter", {"SETPARAM \"P\", TRUE%", "PRINT PARAM$(\"P\"), PARAM%(\"P\")"}, "ON\tvrai"},
    readBackCase{"a false one", {"SETPARAM \"P\", FALSE%", "PRINT PARAM$(\"P\"), PARAM%(\"P\")"}, "OFF\tfaux"},
    readBackCase{"a number parameter with a point", {"SETPARAM \"P\", 2.5", "PRINT PARAM$(\"P\")"}, "2.5"},
    readBackCase{"a parameter read as IVAL reads it", {"SETPARAM \"P\", \"$10\"", "PRINT PARAM(\"P\")"}, "16"},
    readBackCase{"a parameter's register follows it", {"SETPARAM \"P\", 12", "PRINT ANAVAL(\"FOLLOWS\")"}, "12"}
));

TEST_F(programsAtWork, titlesAndLogStringsShowAtOnceAndRevert) {
    // The title and log strings change at once, within the one program, without waiting for the
    // queue. The default off text is built from the current title ("Pump"). After the revert, the
    // title and the on text fall back to the name B.
    open({"SETREGNAME \"B\", \"Pump\"\nSETONLOGSTR \"B\", \"^1 started\"\n"
          "PRINT REGNAME$(\"B\"); \"|\"; ONLOGSTR$(\"B\"); \"|\"; OFFLOGSTR$(\"B\")\n"
          "REVERTREGNAME \"B\"\nREVERTONLOGSTR \"B\"\nSETOFFLOGSTR \"B\", \"stopped\"\n"
          "PRINT REGNAME$(\"B\"); \"|\"; ONLOGSTR$(\"B\"); \"|\"; OFFLOGSTR$(\"B\")"});
    run("P1");
    EXPECT_FALSE(console.takeError());
    EXPECT_EQ(console.takeOutput(), "Pump|Pump started|Alarme Pump normale\nB|Alarme B|stopped");
}

// A data processor may use them on the processing queue, where nothing may wait
// for the queue: the operations run at once there.
TEST_F(programsAtWork, titlesSetOnTheProcessingQueueItselfDoNotWaitForIt) {
    open({});
    // The running station exists only because open made a runtime.
    sclRunningStation* running = station->runningStation();
    ASSERT_NE(running, nullptr);
    onQueue([&] {
        running->setRegisterTitle(reg("A"), gstr("Tank"));
        running->setLogStrings(reg("A"), gstr("full"), gstr());
    });
    // Checked right after onQueue returns: both changes were applied while the job ran on the
    // queue.
    EXPECT_EQ(reg("A").logTitle(), "Tank");
    EXPECT_EQ(reg("A").transitionText(gregister::logEvent::on), "full");
}

TEST_F(programsAtWork, readersFollowTheMaskedAndInErrorRules) {
    open({"SETANAVAL \"A\", 7\nSETBSTVAL \"B\", TRUE%",
          "PRINT ANAVAL(\"A\"), BSTVAL%(\"B\"), REGSTAT%(\"B\"), REGERR%(\"B\"), REGMASK%(\"B\")"});
    run("P1");
    onQueue([this] {
        reg("A").setCommError(true);
        reg("B").setCommError(true);
    });
    // With a communication error set, the readers give 0 and faux and REGERR% reads vrai, even
    // though P1 stored 7 and TRUE%.
    run("P2");
    EXPECT_EQ(console.takeOutput(), "0\tfaux\tfaux\tvrai\tfaux") << "in error";
    onQueue([this] { reg("B").setMasked(true, gflagChange::quiet); });
    run("P2");
    // Masking B in error makes REGERR% read faux and REGMASK% read vrai: the mask hides the error
    // flag.
    EXPECT_EQ(console.takeOutput(), "0\tfaux\tfaux\tfaux\tvrai") << "in error and masked";
    onQueue([this] {
        reg("A").setCommError(false);
        reg("B").setCommError(false);
        reg("B").setMasked(false, gflagChange::quiet);
    });
    run("P2");
    EXPECT_EQ(console.takeOutput(), "7\tvrai\tvrai\tfaux\tfaux") << "clear again";
}

TEST_F(programsAtWork, withoutARuntimeProgramsReadTheStationButChangeNothing) {
    open({"PRINT ANAVAL(\"A\"), ANAMAX(\"A\"), REGNAME$(\"A\"), PARAM$(\"P\"), USR$; USRLVL, NETUP%\n"
          "SETANAVAL \"A\", 1",
          "SETANAVAL \"D\", 1"},
         atWork::no);
    run("P1");
    EXPECT_EQ(console.takeOutput(), "0\t100\tA\tstart\t0\tfaux");
    auto error = console.takeError();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->number, sclErr::inappropriateCommand);
    EXPECT_EQ(error->line, 2);
    run("P2");
    error = console.takeError();
    ASSERT_TRUE(error);
    // D is not analog, so the type error comes before the lack of a runtime is noticed.
    EXPECT_EQ(error->number, sclErr::registerOfWrongType) << "the arguments are checked first";
}

// Privileges 1 (AcknowledgeLevel, 2), 9 (SetNameLevel, 4) and 12 (none: the highest level).
TEST_F(programsAtWork, readTheUserSignedOnHereAndTheLevelsInForce) {
    const char* program = "PRINT USR$; \"|\"; USRLVL, USRPRV%(1), USRPRV%(9), USRPRV%(12)";
    // Nobody is signed on: the level reads 0, and all three privileges read faux.
    EXPECT_EQ(runAll({program}), "|0\tfaux\tfaux\tfaux") << "nobody signed on";
    runtime.reset();
    sclThreadTasks::allowStarts();
    // Security has to exist before the station and runtime are rebuilt, because services() reads
    // it when open makes the new runtime.
    signOnChief();
    station = std::make_unique<gstation>(gstationServices{ui, events, *settings});
    // Signed on at level 3, chief reads USRLVL 2 and holds privilege 1 but not 9 or 12.
    EXPECT_EQ(runAll({program}), "chief|2\tvrai\tfaux\tfaux");
}

TEST_F(programsAtWork, aParameterSetByAProgramIsStoredForTheNextLoad) {
    // The parameter is written through the shared settings store, which outlives the station.
    runAll({"SETPARAM \"P\", \"kept\""});
    runtime.reset();
    sclThreadTasks::allowStarts();
    // A new station over the same settings loads P as "kept" instead of its DEFAULT start.
    station = std::make_unique<gstation>(gstationServices{ui, events, *settings});
    open({"PRINT PARAM$(\"P\")"});
    run("P1");
    EXPECT_EQ(console.takeOutput(), "kept");
}

}  // namespace
}  // namespace korval::test
