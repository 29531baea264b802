// An uplink line on a pseudo-terminal, driven by a master in raw mode: a table of
// frames and the replies they get (or the silence of a dropped frame, shown by the
// next reply), sign-on and sign-off, acknowledgement with and without the
// privilege, program-defined commands, fixed replies from register values, and the
// line going on after every bad frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "registers/analogSupplement.h"
#include "registers/register.h"
#include "runtime/stationRuntime.h"
#include "scl/sclError.h"
#include "support/programConsole.h"
#include "support/pseudoTerminal.h"
#include "support/stationFixture.h"
#include "support/temporaryHome.h"
#include "uplink/uplinkLine.h"
#include "users/security.h"

namespace korval {
namespace {

using std::chrono::milliseconds;

// The one password given to every user the fixture adds, u1 to u4.
const std::string password = "secret-5";

// The station loaded by attachStation: request programs that reply once, reply twice, jump to a
// line they lack, never reply or answer with an error, and requests that give opcode letters to
// them. The letters P, L and W each have two candidates, which lets the tests show which candidate
// answers and which mismatch is reported.
const std::string stationText =
    "BISTATE_REG DOOR\n  LEVEL ALARM\nEND\n"
    "PROGRAM ECHO\n" + test::codeLines("SABUSREPLY \"got \"; TRIGGER$") + "END\n"
    "PROGRAM TWICE\n" + test::codeLines("SABUSREPLY \"a\"\nSABUSREPLY \"b\"") + "END\n"
    "PROGRAM FAILS\n" + test::codeLines("X = 1\nGOTO 999") + "END\n"
    "PROGRAM SILENT\n" + test::codeLines("X = 1") + "END\n"
    "PROGRAM REFUSES\n" + test::codeLines("SABUSERROR \"NO\"") + "END\n"
    "REQUEST PUMP\n  OPCODE P\n  PARAMETERS DIGITS 2, ONE_OF ON OFF\n  TYPE PROGRAM, ECHO\nEND\n"
    "REQUEST PUMPS\n  OPCODE P\n  PARAMETERS TEXT ALL\n  TYPE PROGRAM, ECHO\nEND\n"
    "REQUEST TWICE\n  OPCODE T\n  TYPE PROGRAM, TWICE\nEND\n"
    "REQUEST FAILS\n  OPCODE E\n  TYPE PROGRAM, FAILS\nEND\n"
    "REQUEST SILENT\n  OPCODE S\n  TYPE PROGRAM, SILENT\nEND\n"
    "REQUEST REFUSES\n  OPCODE R\n  TYPE PROGRAM, REFUSES\nEND\n"
    // A fixed reply, and a program with the same letter that takes parameters.
    "ANALOG_REG VOLTS\nEND\nANALOG_REG TEMP\nEND\n"
    "REQUEST LEVELS\n  OPCODE L\n  TYPE REPLY\n"
    "  VALUE ANALOG NUMBER\n    REGISTER VOLTS\n    FORMAT UNSIGNED, 4\n    FACTOR 10\n    OFFSET 1\n"
    "    MASKED_STRING MMMM\n    ERROR_STRING ****\n  END\n"
    "  VALUE ANALOG NUMBER\n    REGISTER TEMP\n    FORMAT SIGNED, 3\n    ERROR_STRING ----\n  END\nEND\n"
    "REQUEST LEVEL_OF\n  OPCODE L\n  PARAMETERS DIGITS 2, TEXT Z\n  TYPE PROGRAM, ECHO\nEND\n"
    // The first declared answers, though its name comes last.
    "REQUEST W_FIRST\n  OPCODE W\n  TYPE REPLY\n  VALUE ANALOG NUMBER\n    REGISTER TEMP\n"
    "    FORMAT SIGNED, 2\n  END\nEND\n"
    "REQUEST A_SECOND\n  OPCODE W\n  PARAMETERS REST\n  TYPE PROGRAM, ECHO\nEND\n";

// Appends the XOR of every byte given, the same BCC the reader checks and the line writes.
std::string withBcc(std::string bytes) {
    uint8_t sum = 0;
    for (char c : bytes) sum ^= static_cast<uint8_t>(c);
    return bytes + static_cast<char>(sum);
}
// A whole request frame, for the line's own address 0x20 unless another is given.
std::string request(const std::string& data, char address = 0x20) {
    return withBcc("\x02" + std::string(1, address) + data + "\x03");
}
// The acknowledgement the line sends from address 0x20: ACK, the opcode letter, any text, ETX and
// BCC.
std::string ack(char letter, const std::string& text = "") {
    return withBcc("\x06\x20" + std::string(1, letter) + text + "\x03");
}
// The refusal the line sends from address 0x20; an empty frame has no letter, so its refusal
// carries a blank in that place.
std::string nak(char letter, const std::string& text) {
    return withBcc("\x15\x20" + std::string(1, letter) + text + "\x03");
}

class uplinkLine : public test::stationFixture {
protected:
    uplinkLine() {
        // A machine id file of the test's own, named in KORVAL_MACHINE_ID_FILE before the security
        // object is built.
        const auto id = test::freshFolder("id") / "machine-id";
        std::ofstream(id) << "0123456789abcdef0123456789abcdef\n";
        setenv("KORVAL_MACHINE_ID_FILE", id.c_str(), 1);
        // Paired with forceToEnd in the destructor, which ends any request program thread still
        // running.
        sclThreadTasks::allowStarts();
        security = std::make_unique<gsecurity>(
            gsecurityServices{ui, events, *settings, test::freshFolder("users") / "users"});
        // Users u1 to u4, each at the level of its number; u1 keeps the level addUser gives, so
        // only levels 2 to 4 are set.
        for (int level = 1; level <= 4; ++level) {
            const std::string name = "u" + std::to_string(level);
            EXPECT_EQ(security->addUser(name, password, password).outcome, guserOutcome::done);
            if (level > 1) {
                EXPECT_EQ(security->setUserLevel(name, level).outcome, guserOutcome::done);
            }
        }
        // The commands start with no station; attachStation gives them one, and a test that skips
        // it sees only the user commands answered.
        commands = std::make_unique<guplinkCommands>(security.get(), events);
    }
    // The line goes first, then the commands drop their link to the station before the runtime
    // that link was made from is stopped; the link itself is freed after this body, once it is no
    // longer attached.
    ~uplinkLine() override {
        line.reset();
        commands->attach(nullptr);
        if (runtime) runtime->stop(milliseconds(0));
        sclThreadTasks::forceToEnd(nullptr);
    }

    // The station at work, attached to the commands.
    void attachStation() {
        // On a failed load the ASSERT returns from this method, so the runtime and link are never
        // made.
        ASSERT_EQ(load(stationText, "uplink.stn").code, gloadCode::ok);
        runtime = std::make_unique<gstationRuntime>(*station, gruntimeServices{events, nullptr, nullptr, security.get(),
                                                                               &console});
        // The link bundles the station, the runtime's operations and the console; it is a member
        // so it lives as long as the commands hold it.
        link = std::make_unique<guplinkStation>(guplinkStation{*station, runtime->operations(), console});
        commands->attach(link.get());
    }
    void openLine(int32_t userLevel = 2) {
        // The line opens the slave side of the pseudo-terminal, so the test reads and writes
        // through master as a remote station would.
        line = std::make_unique<guplinkLine>(master.slavePath(), *commands, events, *settings);
        // Address 0x20 and a line level of 2 unless given; dontSave leaves the settings store
        // untouched, which the last test relies on.
        ASSERT_TRUE(line->open({{}, userLevel, 0x20}, gsaveSettings::dontSave)) << line->lastError();
    }
    // What the master gets for bytes: the reply expected is what it waits for.
    std::string exchange(const std::string& bytes, const std::string& expected) {
        master.send(bytes);
        // A shorter result means the line sent fewer bytes within the three seconds.
        return master.receive(expected.size(), milliseconds(3000));
    }
    struct step {
        const char* what;
        std::string sent;
        std::string reply;  // empty: dropped, the next step shows it was not answered
    };
    // A step with an empty reply only sends: the line answers in order, so any answer to that
    // frame would come first in the next step's read and make it compare unequal.
    void run(const std::vector<step>& steps) {
        for (const step& s : steps) {
            if (s.reply.empty()) {
                master.send(s.sent);
                continue;
            }
            EXPECT_EQ(exchange(s.sent, s.reply), s.reply) << s.what;
        }
    }

    // The test's end of the pseudo-terminal, in raw mode; the line holds the slave side.
    test::pseudoTerminal master;
    // Takes what request programs write to the console; the first test checks that no error went
    // there.
    test::recordingConsole console;
    std::unique_ptr<gsecurity> security;
    std::unique_ptr<guplinkCommands> commands;
    std::unique_ptr<gstationRuntime> runtime;
    std::unique_ptr<guplinkStation> link;
    std::unique_ptr<guplinkLine> line;
};

TEST_F(uplinkLine, answersEachRuleOfTheProtocolAndKeepsAnsweringAfterBadFrames) {
    attachStation();
    openLine();
    const std::string programError = "PRG0002" + std::string(sclErrorText(sclErr::unknownLineNumber));
    // U answers "-" while nobody is signed on and the user name with a level once someone is: u4
    // shows 2, the smaller of its level 4 and this line's level 2. u3 is refused acknowledging
    // although the shown level is the same, its own level 3 being below UplinkPortLevel's default
    // of 4. PRMnn counts one past the parameters the furthest candidate matched: P12 matches the
    // two digits of PUMP but lacks ON or OFF, so PRM02. A refusal with PRM## marks data a command
    // does not take.
    run({
        {"nobody signed on", request("U"), ack('U', "-")},
        {"a frame for another address", request("U", 0x21), ""},
        {"a bad BCC", "\x02\x20U\x03\x00", ""},
        {"a non-printable byte", "\x02\x20U\x01\x03\x57", ""},
        {"the line still answers", request("U"), ack('U', "-")},
        {"two frames back to back", request("U") + request("UX"), ack('U', "-") + nak('U', "PRM01")},
        {"an empty frame", request(""), nak(' ', "OPC")},
        {"sign-on without a user", request("UR"), nak('U', "PRM02")},
        {"sign-on with a name only", request("UR:" + password), nak('U', "PRM02")},
        {"sign-off with more", request("U-x"), nak('U', "PRM##")},
        {"a wrong password", request("URu4:wrong"), nak('U', "USR")},
        {"acknowledging signed off", request("A"), nak('A', "USR")},
        {"sign-on", request("URu4:" + password), ack('U')},
        {"the session on this line", request("U"), ack('U', "Uu4:2")},
        {"acknowledging", request("A"), ack('A')},
        {"acknowledging with more", request("A1"), nak('A', "PRM##")},
        {"sign-off", request("U-"), ack('U')},
        {"sign-off of nobody", request("U-"), nak('U', "USR")},
        {"a level 3 user", request("URu3:" + password), ack('U')},
        {"is below UplinkPortLevel", request("A"), nak('A', "USR")},
        {"a command with its parameters", request("P12ON"), ack('P', "got P12ON")},
        {"its other candidate", request("PALL"), ack('P', "got PALL")},
        {"one parameter matched", request("P12"), nak('P', "PRM02")},
        {"two matched, then more", request("P12ONX"), nak('P', "PRM03")},
        {"nothing matched", request("PAL"), nak('P', "PRM01")},
        {"no handler for the letter", request("Q"), nak('Q', "OPC")},
        {"an answer given twice", request("T"), ack('T', "a")},
        {"a program error", request("E"), nak('E', programError)},
        {"a program that never answers", request("S"), nak('S', "OPC")},
        {"a program's error answer", request("R"), nak('R', "NO")},
        {"too long a frame", request(std::string(300, 'P')), nak('P', "PRM##")},
    });
    // Request programs run on their own threads; all must end before their console output and the
    // log are read.
    ASSERT_TRUE(sclThreadTasks::waitForAll(5000));
    EXPECT_EQ(console.takeError(), std::nullopt) << "errors of request programs go to the reply and the log";
    int logged = 0;
    // Counts the log lines that mention TWICE; exactly one means the second SABUSREPLY was logged
    // once, and the reply "a" above shows only the first answer was sent.
    for (const auto& [kind, text] : events.events) logged += text.find("TWICE") != std::string::npos;
    EXPECT_EQ(logged, 1) << "the second answer is a script error, logged, not sent";
}

TEST_F(uplinkLine, answersFixedRepliesFromTheRegistersAsTheyStandAndTriesCandidatesInDeclarationOrder) {
    attachStation();
    openLine();
    gregister& volts = *station->registers().find(gstr("VOLTS"));
    gregister& temp = *station->registers().find(gstr("TEMP"));
    // A change is posted to the runtime's queue and waited for until done, so it is made on the
    // queue's thread and is in place before the next request is sent.
    auto onQueue = [&](const std::function<void()>& change) {
        ASSERT_TRUE(runtime->queue().postJob(change, gjobWait::untilDone));
    };
    // With no values each field shows its ERROR_STRING. LX is refused with PRM## because a fixed
    // reply takes no parameters, but L12 gets PRM02 from LEVEL_OF, which matched the two digits
    // before missing Z and so got further.
    run({
        {"no value yet", request("L"), ack('L', "****----")},
        {"a fixed reply has no parameters", request("LX"), nak('L', "PRM##")},
        {"unless a candidate got further", request("L12"), nak('L', "PRM02")},
        {"the other candidate", request("L12Z"), ack('L', "got L12Z")},
    });
    onQueue([&] {
        volts.getAnalogSupplement()->store(53.46);
        temp.getAnalogSupplement()->store(-4.4);
    });
    // VOLTS: 53.46 × 10 + 1 = 535.6, rounded to 536 and padded unsigned to four digits, 0536. TEMP
    // has no FACTOR or OFFSET, so -4.4 rounds to -4 and shows as a sign and three digits, -004, or
    // two for W_FIRST, -04. WX has a parameter, which W_FIRST does not take, so A_SECOND answers.
    run({
        {"value x FACTOR + OFFSET, rounded to the digits", request("L"), ack('L', "0536-004")},
        {"the first declared of a letter", request("W"), ack('W', "-04")},
        {"then the next that matches", request("WX"), ack('W', "got WX")},
    });
    // Each state is set, one request shows it, then it is undone. Masked, in communication error
    // and internally masked all show VOLTS as its MASKED_STRING. 1000 × 10 + 1 = 10001 does not
    // fit four digits and shows 9999; -5 × 10 + 1 = -49 is negative for an UNSIGNED format and
    // shows 0000. TEMP with no value shows its ERROR_STRING.
    const struct {
        const char* what;
        std::function<void(bool)> set;
        std::string reply;
    } states[] = {
        {"masked", [&](bool on) { volts.setMasked(on, gflagChange::quiet); }, "MMMM-004"},
        {"in communication error", [&](bool on) { volts.setCommError(on); }, "MMMM-004"},
        {"internally masked", [&](bool on) { volts.setInternalMask(on); }, "MMMM-004"},
        {"too large for its digits", [&](bool on) { volts.getAnalogSupplement()->store(on ? 1000 : 53.46); },
         "9999-004"},
        {"negative and unsigned", [&](bool on) { volts.getAnalogSupplement()->store(on ? -5 : 53.46); }, "0000-004"},
        {"no value", [&](bool on) { temp.setNoValue(on, gflagChange::quiet); }, "0536----"},
    };
    for (const auto& state : states) {
        // The job refers to state by reference; it is safe only because postJob waits until the
        // job is done.
        onQueue([&] { state.set(true); });
        EXPECT_EQ(exchange(request("L"), ack('L', state.reply)), ack('L', state.reply)) << state.what;
        onQueue([&] { state.set(false); });
    }
    EXPECT_EQ(exchange(request("L"), ack('L', "0536-004")), ack('L', "0536-004")) << "every state undone";
}

TEST_F(uplinkLine, dropsAFrameWhoseBytesStopForASecondAndReadsTheNextOne) {
    openLine();
    // An open frame for this line's address, then 1100 ms of silence, past the one-second limit.
    master.send("\x02\x20U");
    std::this_thread::sleep_for(milliseconds(1100));
    // The ETX is read after the frame was dropped and opens nothing, so the request right behind
    // it is answered as if alone.
    EXPECT_EQ(exchange("\x03" + request("U"), ack('U', "-")), ack('U', "-"))
        << "the late ETX belonged to a dropped frame";
    // A lone STX with no address within a second must not block the frame that follows.
    master.send("\x02");
    std::this_thread::sleep_for(milliseconds(1100));
    EXPECT_EQ(exchange(request("U"), ack('U', "-")), ack('U', "-")) << "no address within a second";
}

TEST_F(uplinkLine, withoutAStationOnlyTheUserCommandsAreAnswered) {
    openLine();
    // Only U is answered; A and program commands are refused with OPC, not USR, as there is no
    // station to act on.
    run({
        {"the session", request("U"), ack('U', "-")},
        {"acknowledging", request("A"), nak('A', "OPC")},
        {"a program command", request("P12ON"), nak('P', "OPC")},
    });
}

TEST_F(uplinkLine, theLinesOwnLevelCapsWhatItsUserMayDo) {
    attachStation();
    // A line of level 1: u4's own level 4 is capped at 1 for this line, as the session text shows.
    openLine(1);
    run({
        {"sign-on", request("URu4:" + password), ack('U')},
        {"the level shown is the line's", request("U"), ack('U', "Uu4:1")},
        {"acknowledging needs level 2", request("A"), nak('A', "USR")},
    });
}

TEST_F(uplinkLine, tellsWhereTheSessionIsHeldAndClosingSignsItsUserOff) {
    // A line identity of device name ttyHERE with line level 4.
    const guplinkLineIdentity here{"ttyHERE", 4};
    const struct {
        gsignOnSource from;
        const char* shown;
    } cases[] = {
        {gsignOnSource::local(), "L"},
        {gsignOnSource::remote(7), "R"},
        {gsignOnSource::uplink("ttyOTHER"), "N"},
        {gsignOnSource::uplink("ttyHERE"), "Uu3:3"},
    };
    // Each source signs u3 on and off again, so every case begins with no session. A session held
    // elsewhere shows only L, R or N; one held on this line shows the user and the smaller of its
    // level and the line's, u3:3.
    for (const auto& c : cases) {
        ASSERT_EQ(security->signOn("u3", password, c.from), gsignOnOutcome::signedOn);
        EXPECT_EQ(commands->sessionText(here), c.shown);
        security->signOff(c.from);
    }
    openLine();
    EXPECT_EQ(exchange(request("URu4:" + password), ack('U')), ack('U'));
    // Closing for now signs the line's user off and stores nothing for the device.
    line->close(gcloseKind::forNow);
    EXPECT_FALSE(security->status().signedOn);
    EXPECT_TRUE(settings->values(uplinkSettingsKey(master.slavePath())).empty()) << "closing for now stores nothing";
}

}  // namespace
}  // namespace korval
