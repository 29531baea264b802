// The station loader: its codes, the line it stops at and why, cross references
// and what a loaded station holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "drivers/driver.h"
#include "drivers/mask.h"
#include "drivers/port.h"
#include "registers/parameter.h"
#include "registers/register.h"
#include "scl/program.h"
#include "scl/sclError.h"
#include "station/request.h"
#include "station/stationDocument.h"
#include "support/stationFixture.h"
#include "support/temporaryHome.h"

namespace korval {
namespace {

using test::stationFixture;
using enum gloadCode;

// A complete driver, mask and port that other cases build on.
const std::string pollingPort =
    "PORT COM1\n  POLLING_SEQUENCE\n    POLL RTU, STATUS\n  END\nEND\n"
    "DRIVER RTU\n  COMMAND STATUS, \"S\\r\", STATUS_REPLY\n  RESPONSE STATUS_REPLY, STATUS_MASK\nEND\n"
    "MASK STATUS_MASK\n  PATTERN \"S\"\n  BUFFER_SIZE 16\n  TIMEOUT 0.5\nEND\n";

// One row of the loader test: the file text, the outcome code expected, the line it stops at and
// the exact reason text.
struct loaderCase {
    const char* what;
    std::string text;
    gloadCode code;
    uint32_t line;       // 0: not checked
    // Compared exactly, so an empty string here means the outcome must carry no reason at all.
    std::string reason;  // what the outcome says was wrong
};

// Prints a failing case by its description rather than as raw bytes.
void PrintTo(const loaderCase& c, std::ostream* out) { *out << c.what; }

class stationLoaderCodes : public stationFixture, public ::testing::WithParamInterface<loaderCase> {};

// Each case loads into a fresh station from the fixture.
TEST_P(stationLoaderCodes, answerTheirCodeLineAndReason) {
    const loaderCase& c = GetParam();
    gloadOutcome outcome = load(c.text);
    EXPECT_EQ(outcome.code, c.code) << c.what;
    // Cases that end at end of file, or on names only found missing once the whole file is read,
    // pass 0 here and leave the line unchecked.
    if (c.line) {
        EXPECT_EQ(outcome.line, c.line) << c.what;
    }
    // The reason is checked for every case, so a successful load must leave it empty.
    EXPECT_EQ(outcome.reason, c.reason) << c.what;
    // A rejected file must leave the station unloaded with its register, driver and program tables
    // empty, even when the failing line came after complete declarations.
    if (c.code != ok) {
        EXPECT_FALSE(station->isLoaded());
        EXPECT_EQ(station->registers().count() + station->drivers().count() + station->programs().count(), 0u)
            << "a rejected file leaves nothing behind";
    }
}

INSTANTIATE_TEST_SUITE_P(
    stationFiles, stationLoaderCodes,
    ::testing::Values(
        loaderCase{"only comments and blanks", "# a station\n\n   \t\n#END\n", ok, 0, ""},
        loaderCase{"words in any case", "bistate_reg A\n  title \"a\"\n  end\n", ok, 0, ""},
        loaderCase{"complete polling port", pollingPort, ok, 0, ""},
        loaderCase{"unknown record word", "# c\nSTATION X\nEND\n", notARecordWord, 2,
                   "not a record word: expected SCREEN, DRIVER, MASK, BISTATE_REG, DIGITAL_REG, ANALOG_REG, "
                   "STRING_REG, PORT, PARAMETER, PROGRAM or REQUEST"},
        loaderCase{"unknown keyword", "PROGRAM P\n  BOGUS 1\nEND\n", unknownKeyword, 2, "not a keyword"},
        loaderCase{"keyword of another declaration", "MASK M\n  COMMAND A, B\nEND\n", unknownKeyword, 2,
                   "a keyword that MASK does not take here"},
        loaderCase{"name of two fields", "PROGRAM P, Q\nEND\n", badName, 1,
                   "\"P, Q\" is not a name: expected one field that is not empty"},
        loaderCase{"empty quoted name", "PROGRAM \"\"\nEND\n", badName, 1,
                   "\"\"\"\" is not a name: expected one field that is not empty"},
        loaderCase{"END carrying a value", "PROGRAM P\nEND now\n", badValue, 2, "\"now\" does not read: expected no value"},
        loaderCase{"bad LEVEL", "ANALOG_REG A\n  LEVEL HIGH\nEND\n", badValue, 2,
                   "\"HIGH\" does not read: expected NONE, STATUS, ALARM or LATCHING ALARM"},
        loaderCase{"zero mask TIMEOUT", "MASK M\n  PATTERN \"x\"\n  BUFFER_SIZE 1\n  TIMEOUT 0\nEND\n", badValue, 4,
                   "\"0\" does not read: expected a duration in seconds, a real number above 0 and at most 2147483"},
        loaderCase{"zero BUFFER_SIZE", "MASK M\n  BUFFER_SIZE 0\nEND\n", badValue, 2,
                   "\"0\" does not read: expected an integer from 1 to 2147483647"},
        loaderCase{"duplicate command name", "DRIVER D\n  COMMAND A, \"x\"\n  COMMAND A, \"y\"\nEND\n", badValue, 3,
                   "\"A, \"y\"\" does not read"},
        loaderCase{"record word without name", "\nPROGRAM   \nEND\n", noName, 2, "a record word needs a name: expected one field"},
        loaderCase{"TITLE without value", "PROGRAM P\n  TITLE\nEND\n", emptyValue, 2,
                   "the keyword needs a value: expected one field (quoted when it holds a comma)"},
        loaderCase{"file ends inside a declaration", "PROGRAM P\n  CODE \"END\"\n", endOfFile, 0,
                   "the file ends before the declaration's END"},
        loaderCase{"register declared twice, other class", "ANALOG_REG A\nEND\nBISTATE_REG A\nEND\n", definedTwice, 3,
                   "\"A\" is declared twice"},
        loaderCase{"two TITLE lines", "PROGRAM P\n  TITLE a\n  TITLE b\nEND\n", keywordTwice, 3,
                   "given twice where it is taken once"},
        loaderCase{"polling sequence without POLL", "PORT COM1\n  POLLING_SEQUENCE\n  END\nEND\n", incomplete, 3,
                   "END before the declaration or its block is complete"},
        loaderCase{"mask without buffer size", "MASK M\n  PATTERN \"x\"\n  TIMEOUT 1\nEND\n", incomplete, 4,
                   "END before the declaration or its block is complete"},
        loaderCase{"command expecting an undeclared response", "DRIVER D\n  COMMAND A, \"x\", R\nEND\n", incomplete, 3,
                   "END before the declaration or its block is complete"},
        loaderCase{"program referred to, never declared", "BISTATE_REG A\n  ON_CONTROL NOWHERE\nEND\n", undefinedName,
                   0, ""},
        loaderCase{"mask referred to, never declared", "DRIVER D\n  RESPONSE R, NOMASK\nEND\n", undefinedName, 0, ""},
        loaderCase{"POLL of an undeclared driver", "PORT COM1\n  POLLING_SEQUENCE\n    POLL X, A\n  END\nEND\n",
                   portCheck, 0, ""},
        loaderCase{"POLL of a missing command", pollingPort + "PORT COM2\n POLLING_SEQUENCE\n  POLL RTU, NONE\n END\nEND\n",
                   portCheck, 0, ""},
        loaderCase{"POLL of a REPLY",
                   "PORT P\n POLLING_SEQUENCE\n  POLL D, R\n END\nEND\nDRIVER D\n REPLY R, \"ok\"\nEND\n",
                   portCheck, 0, ""},
        loaderCase{"line settings with a parity X", "PORT LINE\n  SETTINGS 9600, 8X1, no flow control\nEND\n", badValue, 2,
                   "\"9600, 8X1, no flow control\" does not read: expected baud, <data bits><parity><stop bits>, "
                   "flow control, as in 9600, 8N1, no flow control (parity N, E or O; stop bits 1 or 2; flow control "
                   "no flow control, RTS/CTS, XON/XOFF or DTR/DSR)"},
        loaderCase{"YES/NO keyword", "PORT LINE\n  WAIT_FOR_DATA MAYBE\nEND\n", badValue, 2,
                   "\"MAYBE\" does not read: expected YES or NO"},
        loaderCase{"keyword out of a list", "PORT LINE\n  LINE_TERM CRLF\nEND\n", badValue, 2,
                   "\"CRLF\" does not read: expected CR, LF or CR+LF"},
        loaderCase{"negative delay", "PORT LINE\n  DELAY -5\nEND\n", badValue, 2,
                   "\"-5\" does not read: expected an integer from 0 to 2147483647"},
        loaderCase{"delay without value", "PORT LINE\n  DELAY\nEND\n", emptyValue, 2,
                   "the keyword needs a value: expected an integer from 0 to 2147483647"},
        loaderCase{"relative device path", "PORT LINE\n  DEVICE dev/ttyS0\nEND\n", badValue, 2,
                   "\"dev/ttyS0\" does not read: expected a device name (ttyUSB0) or an absolute path"},
        loaderCase{"RERoz command with its program and parameters",
                   "REQUEST R\n  OPCODE P\n  PARAMETERS DIGITS 2, one_of ON OFF, HEX 1, CHARS 3, TEXT =, REST\n"
                   "  TYPE program, P\nEND\nPROGRAM P\nEND\n",
                   ok, 0, ""},
        loaderCase{"RERoz command for a letter the line answers itself",
                   "REQUEST R\n  OPCODE U\n  TYPE PROGRAM, P\nEND\nPROGRAM P\nEND\n", badValue, 2,
                   "\"U\" does not read: expected one printable character other than U and A"},
        loaderCase{"RERoz command of two letters", "REQUEST R\n  OPCODE PX\nEND\n", badValue, 2,
                   "\"PX\" does not read: expected one printable character other than U and A"},
        loaderCase{"RERoz parameter of width 0", "REQUEST R\n  PARAMETERS DIGITS 0\nEND\n", badValue, 2,
                   "\"DIGITS 0\" does not read: expected fields of DIGITS n, HEX n, CHARS n (n from 1 to 99), "
                   "TEXT word, ONE_OF word..., REST (last)"},
        loaderCase{"RERoz parameters after REST", "REQUEST R\n  PARAMETERS REST, DIGITS 2\nEND\n", badValue, 2,
                   "\"REST, DIGITS 2\" does not read: expected fields of DIGITS n, HEX n, CHARS n (n from 1 to 99), "
                   "TEXT word, ONE_OF word..., REST (last)"},
        loaderCase{"RERoz parameters given twice", "REQUEST R\n  PARAMETERS REST\n  PARAMETERS REST\nEND\n",
                   keywordTwice, 3, "given twice where it is taken once"},
        loaderCase{"RERoz command run by no program", "REQUEST R\n  TYPE REGISTER, X\nEND\n", badValue, 2,
                   "\"REGISTER, X\" does not read: expected PROGRAM, a program name; or REPLY"},
        loaderCase{"RERoz fixed reply with every keyword of its field",
                   "REQUEST R\n  OPCODE L\n  PARAMETERS TEXT 1\n  TYPE reply\n  VALUE analog number\n"
                   "    REGISTER V\n    FORMAT signed, 15\n    FACTOR 0.5\n    OFFSET -3\n"
                   "    MASKED_STRING \"MMM\"\n    ERROR_STRING \"\"\n  END\nEND\nANALOG_REG V\nEND\n",
                   ok, 0, ""},
        loaderCase{"RERoz fixed reply without fields", "REQUEST R\n  OPCODE L\n  TYPE REPLY\nEND\n", incomplete, 4,
                   "END before the declaration or its block is complete"},
        loaderCase{"RERoz field without FORMAT",
                   "REQUEST R\n  OPCODE L\n  TYPE REPLY\n  VALUE ANALOG NUMBER\n    REGISTER V\n  END\nEND\n",
                   incomplete, 6, "END before the declaration or its block is complete"},
        loaderCase{"RERoz field of another kind", "REQUEST R\n  VALUE DIGITAL NUMBER\nEND\n", badValue, 2,
                   "\"DIGITAL NUMBER\" does not read: expected ANALOG NUMBER"},
        loaderCase{"RERoz field in a program's command", "REQUEST R\n  TYPE PROGRAM, P\n  VALUE ANALOG NUMBER\nEND\n",
                   unknownKeyword, 3, "a keyword that REQUEST does not take here"},
        loaderCase{"RERoz program after fields",
                   "REQUEST R\n  VALUE ANALOG NUMBER\n    REGISTER V\n    FORMAT SIGNED, 2\n  END\n"
                   "  TYPE PROGRAM, P\nEND\n",
                   badValue, 6, "\"PROGRAM, P\" does not read: expected REPLY (the request has VALUE fields)"},
        loaderCase{"RERoz field's format of no digits",
                   "REQUEST R\n  VALUE ANALOG NUMBER\n    FORMAT UNSIGNED, 0\n", badValue, 3,
                   "\"UNSIGNED, 0\" does not read: expected SIGNED or UNSIGNED, digits (1 to 15)"},
        loaderCase{"RERoz field's format of more digits than a double holds",
                   "REQUEST R\n  VALUE ANALOG NUMBER\n    FORMAT SIGNED, 16\n", badValue, 3,
                   "\"SIGNED, 16\" does not read: expected SIGNED or UNSIGNED, digits (1 to 15)"},
        loaderCase{"RERoz field's text that a frame cannot carry",
                   "REQUEST R\n  VALUE ANALOG NUMBER\n    ERROR_STRING \"\\t\"\n", badValue, 3,
                   "\"\"\\t\"\" does not read: expected one field of printable characters (0x20 to 0x7E)"},
        loaderCase{"RERoz field's text given twice",
                   "REQUEST R\n  VALUE ANALOG NUMBER\n    MASKED_STRING M\n    MASKED_STRING N\n", keywordTwice,
                   4, "given twice where it is taken once"},
        loaderCase{"RERoz field of a register declared before with another class",
                   "DIGITAL_REG V\nEND\nREQUEST R\n  VALUE ANALOG NUMBER\n    REGISTER V\n", badValue, 5,
                   "\"V\" does not read: expected the name of an analog register"},
        loaderCase{"RERoz field of a register declared after with another class",
                   "REQUEST R\n  OPCODE L\n  TYPE REPLY\n  VALUE ANALOG NUMBER\n    REGISTER V\n"
                   "    FORMAT SIGNED, 2\n  END\nEND\nSTRING_REG V\nEND\n",
                   otherRecordWord, 9, "\"V\" is named elsewhere in the file as a ANALOG_REG"},
        loaderCase{"RERoz field's register never declared",
                   "REQUEST R\n  OPCODE L\n  TYPE REPLY\n  VALUE ANALOG NUMBER\n    REGISTER V\n"
                   "    FORMAT SIGNED, 2\n  END\nEND\n",
                   undefinedName, 0, ""},
        loaderCase{"RERoz command without TYPE", "REQUEST R\n  OPCODE P\nEND\n", incomplete, 3,
                   "END before the declaration or its block is complete"},
        loaderCase{"RERoz command's program never declared", "REQUEST R\n  OPCODE P\n  TYPE PROGRAM, NONE\nEND\n",
                   undefinedName, 0, ""},
        loaderCase{"command of one field", "DRIVER D\n  COMMAND A\nEND\n", badValue, 2,
                   "\"A\" does not read: expected 2 to 3 fields, none of them empty"}),
    [](const auto& info) {
        // The generator turns each description into a test name by replacing every character that
        // is not a letter or digit, so "zero mask TIMEOUT" becomes zero_mask_TIMEOUT.
        std::string name = info.param.what;
        for (char& c : name) {
            // The cast to unsigned char keeps isalnum defined for bytes above 0x7F, which would be
            // negative as plain char.
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    });

using stationLoader = stationFixture;

// Pump and PUMP are two registers, so names are case-sensitive; DRIVER Pump does not clash with
// register Pump because each kind has its own table.
TEST_F(stationLoader, namesAreCaseSensitiveAndTablesSeparate) {
    ASSERT_EQ(load("DIGITAL_REG Pump\nEND\nDIGITAL_REG PUMP\nEND\nDRIVER Pump\nEND\n").code, ok);
    EXPECT_EQ(station->registers().count(), 2u);
    EXPECT_EQ(station->drivers().count(), 1u);
}

// ON_CONTROL and OFF_CONTROL name a program declared only further down; it resolves once the whole
// file is read.
TEST_F(stationLoader, forwardReferencesResolveWhenDeclaredLater) {
    ASSERT_EQ(load("BISTATE_REG A\n  ON_CONTROL LATER\n  OFF_CONTROL LATER\nEND\nPROGRAM LATER\nEND\n").code, ok);
    gregister* a = station->registers().find("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->control(gregister::controlEvent::on), station->programs().find("LATER"));
    // Both events point to the one program object, not to two copies of it.
    EXPECT_EQ(a->control(gregister::controlEvent::off), a->control(gregister::controlEvent::on));
}

// The fixture's event log is kept across loads, so the second, failing load must leave the count
// at 1.
TEST_F(stationLoader, successLogsTheOpeningAndFailureDoesNot) {
    ASSERT_EQ(load("PROGRAM P\nEND\n", "site.stn").code, ok);
    ASSERT_EQ(events.events.size(), 1u);
    EXPECT_EQ(events.events[0].first, geventKind::station);
    // The message holds path(), while fileName() keeps the name given to load.
    EXPECT_EQ(events.events[0].second, "Fichier de station " + station->path() + " ouvert");
    EXPECT_EQ(station->fileName(), "site.stn");

    ASSERT_EQ(load("PROGRAM P\n").code, endOfFile);
    EXPECT_EQ(events.events.size(), 1u);
}

// The report names the first ten and counts the rest, however many there are.
TEST_F(stationLoader, undefinedNamesAreReportedAsTheFirstTenAndACountOfTheRest) {
    // 3, 10, 11 and 300 cover fewer than ten, exactly ten, one over and far over.
    for (size_t undefined : {3u, 10u, 11u, 300u}) {
        std::string text;
        for (size_t i = 0; i < undefined; ++i) {
            // Each register names its own program P0, P1, ..., so every register adds one
            // undefined name.
            text += "BISTATE_REG R" + std::to_string(i) + "\n  ON_CONTROL P" + std::to_string(i) + "\nEND\n";
        }
        const gloadOutcome outcome = load(text);
        ASSERT_EQ(outcome.code, undefinedName);
        const std::string& report = outcome.detail;
        // rfind with start 0 tests that the report begins with this text.
        ASSERT_EQ(report.rfind("never declared: PROGRAM P", 0), 0u) << report;
        size_t named = 0;
        // Counts each occurrence of "PROGRAM P", including the one at the start.
        for (size_t at = report.find("PROGRAM P"); at != std::string::npos; at = report.find("PROGRAM P", at + 1)) {
            ++named;
        }
        EXPECT_EQ(named, std::min<size_t>(undefined, 10)) << report;
        // The suffix names the count left out: 11 gives " and 1 more", 300 gives " and 290 more".
        // At 3 or 10 the text " and 0 more" must not appear.
        const std::string rest = " and " + std::to_string(undefined - named) + " more";
        EXPECT_EQ(report.ends_with(rest), undefined > 10) << report;
    }
}

// The scripted answers are read in order: Retry opens the file again, and Cancel ends the attempt.
TEST_F(stationLoader, missingFileAsksRetryThenFailsWithCodeOne) {
    ui.answers = {gmessageAnswer::Retry, gmessageAnswer::Cancel};
    gloadOutcome outcome = openStation(*station, (test::freshFolder() / "absent.stn").string());
    EXPECT_EQ(outcome.code, openFailed);
    // Exactly two messages: the not-found prompt for each try, with no invalid-file message added
    // after Cancel.
    ASSERT_EQ(ui.shown.size(), 2u) << "asked twice, and no invalid-file message after";
    EXPECT_NE(ui.shown[0].find("n'a pas pu été trouvé"), std::string::npos);
}

// A file that exists but is rejected gives one message, naming the full path rather than the bare
// file name.
TEST_F(stationLoader, rejectedFileIsReportedOnceWithItsFullPath) {
    auto path = test::writeFile("bad.stn", "NOT_A_RECORD\n");
    EXPECT_EQ(openStation(*station, path.string()).code, notARecordWord);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0], "Le fichier " + path.string() + " n'est pas un fichier de station K.O.R.V.A.L. valide.");
}

TEST_F(stationLoader, imageLibraryThatCannotOpenFailsWithCodeFifteenSilently) {
    // This station is built with a fourth argument that always answers false; the open then ends
    // with imageLibrary and shows nothing.
    gstation refusing({ui, events, *settings, [] { return false; }});
    auto path = test::writeFile("a.stn", "PROGRAM P\nEND\n");
    EXPECT_EQ(openStation(refusing, path.string()).code, imageLibrary);
    EXPECT_TRUE(ui.shown.empty());
}

// One POLL line must resolve to the driver object, its command object and, through the command's
// response, the mask.
TEST_F(stationLoader, portResolvesItsPollsAndListsItsDrivers) {
    ASSERT_EQ(load(pollingPort).code, ok);
    gport* port = station->ports().find("COM1");
    ASSERT_NE(port, nullptr);
    ASSERT_EQ(port->pollingSequence().size(), 1u);
    const gpollItem& item = port->pollingSequence()[0];
    gdriver* rtu = station->drivers().find("RTU");
    EXPECT_EQ(item.driver, rtu);
    EXPECT_EQ(item.command, rtu->findCommand("STATUS"));
    // The command's quoted "S\r" is stored with the escape already turned into a carriage return.
    EXPECT_EQ(item.command->bytes, "S\r");
    EXPECT_EQ(item.command->response->mask(), station->masks().find("STATUS_MASK"));
    // drivers() lists each driver the polling sequence uses, here only RTU.
    EXPECT_EQ(port->drivers(), std::vector<gdriver*>{rtu});
}

// The value written to settings under the file name's key overrides DEFAULT, so STORED loads as
// "from settings".
TEST_F(stationLoader, parameterTakesItsStoredValueOverItsDefault) {
    settings->writeText(gparameter::settingsKey("site.stn"), "STORED", "from settings");
    ASSERT_EQ(load("PARAMETER STORED\n DEFAULT a\nEND\nPARAMETER PLAIN\n DEFAULT \"b, c\"\nEND\nPARAMETER NONE\nEND\n",
                   "site.stn").code,
              ok);
    EXPECT_EQ(station->parameters().find("STORED")->value(), "from settings");
    // A quoted DEFAULT keeps its comma as part of the value.
    EXPECT_EQ(station->parameters().find("PLAIN")->value(), "b, c");
    // A PARAMETER without DEFAULT or stored value loads with an empty value.
    EXPECT_TRUE(station->parameters().find("NONE")->value().isEmpty());
}

// Options left out take their defaults only when the declaration's END is reached, since some
// depend on others given anywhere in the block.
TEST_F(stationLoader, registerOptionsTakeTheirDefaultsAtTheEnd) {
    ASSERT_EQ(load("ANALOG_REG A\n LEVEL LATCHING ALARM\n SET_TITLE YES\nEND\n"
                   "BISTATE_REG B\n ASK_MASK YES\n SET_LOG_STRINGS YES\n MASK NO\n AUTO_MASK NO\nEND\n")
                  .code,
              ok);
    gregister* a = station->registers().find("A");
    // LATCHING ALARM gives level 3 and sets the latching flag as well.
    EXPECT_EQ(a->level(), 3);
    EXPECT_TRUE(a->latching());
    EXPECT_TRUE(a->askMask()) << "ASK_MASK follows SET_TITLE when not given";
    EXPECT_TRUE(a->maskable());
    EXPECT_TRUE(a->followsCommunication());
    gregister* b = station->registers().find("B");
    // ASK_MASK YES is overruled when SET_TITLE is not given, and SET_LOG_STRINGS YES is expected
    // to read as false in the same way.
    EXPECT_FALSE(b->askMask()) << "without SET_TITLE the user is never asked";
    EXPECT_FALSE(b->userMaySetLogStrings());
    EXPECT_FALSE(b->maskable());
    EXPECT_FALSE(b->followsCommunication());
    // Every bistate register points to the one shared record type for its kind.
    EXPECT_EQ(b->recordType(), &grecordType::of(grecordKind::bistateRegister));
}

// forEach walks the table bucket by bucket in ascending order, not in declaration order.
TEST_F(stationLoader, tablesAreWalkedInBucketOrder) {
    std::string text;
    for (const char* name : {"ZETA", "ALPHA", "MID", "B2", "X"}) text += "DIGITAL_REG " + std::string(name) + "\nEND\n";
    ASSERT_EQ(load(text).code, ok);
    std::vector<uint32_t> buckets;
    station->registers().forEach([&](gregister& r) { buckets.push_back(station->registers().bucketOf(r.name())); });
    // is_sorted allows equal neighbours, so two names hashing to one bucket still pass.
    EXPECT_TRUE(std::is_sorted(buckets.begin(), buckets.end()));
    EXPECT_EQ(buckets.size(), 5u);
}

// The uplink tries the REQUESTs of a letter in this order, whatever their buckets.
TEST_F(stationLoader, requestsKeepTheOrderOfTheirDeclarationsUntilUnloaded) {
    // The names are chosen so that their declaration order differs from alphabetical order.
    const std::vector<std::string> names = {"ZETA", "ALPHA", "MID", "B2", "X"};
    std::string text = "PROGRAM P\nEND\n";
    for (const std::string& name : names) text += "REQUEST " + name + "\n  OPCODE P\n  TYPE PROGRAM, P\nEND\n";
    // All five REQUESTs share OPCODE P, the case the order matters for.
    ASSERT_EQ(load(text).code, ok);
    std::vector<std::string> declared;
    for (const grequest* request : station->requestsInOrder()) declared.emplace_back(request->name().view());
    EXPECT_EQ(declared, names);
    // unload must also empty the ordered list, not only the tables.
    station->unload();
    EXPECT_TRUE(station->requestsInOrder().empty());
}

// CODE lines are joined with newlines and no trailing one, and a line of spaces is kept.
TEST_F(stationLoader, programTextJoinsCodeLinesInOrder) {
    ASSERT_EQ(load("PROGRAM P\n CODE \"10 A = 1\"\n CODE \"   \"\n CODE \"20 GOTO 10\"\nEND\nPROGRAM EMPTY\nEND\n").code,
              ok);
    EXPECT_EQ(station->programs().find("P")->text(), "10 A = 1\n   \n20 GOTO 10");
    // A PROGRAM without CODE has a null text, not an empty one.
    EXPECT_TRUE(station->programs().find("EMPTY")->text().isNull());
    const auto& table = station->programs().find("P")->lineTable();
    // The table maps a line number to the offset of the statement after it: "10 " puts A at 3, and
    // the 9 and 4 characters of the first two lines plus "20 " put GOTO at 16.
    EXPECT_EQ(table.at(10), 3u);
    EXPECT_EQ(table.at(20), 16u);
}

// Each row gives a program text, the sclErr that buildLineTable must throw and the offset it
// reports.
TEST(programLineTable, rejectsMalformedLineNumbersWithTheirErrors) {
    struct {
        const char* text;
        sclErr number;
        uint32_t position;
    } cases[] = {
        {"10 A=1\n10 B=2", sclErr::duplicateLineNumber, 7},
        {"10 20 A=1", sclErr::commandOrAssignmentExpected, 3},
        {"1.5 A=1", sclErr::illegalLineNumber, 0},
        {"A=1\n  99999999999 B=1", sclErr::illegalLineNumber, 6},
    };
    for (const auto& c : cases) {
        try {
            buildLineTable(gstr(c.text));
            // Reached only when buildLineTable returns instead of throwing, which fails the row.
            ADD_FAILURE() << c.text;
        } catch (const sclError& e) {
            EXPECT_EQ(sclErrorNumber(e.number), sclErrorNumber(c.number)) << c.text;
            EXPECT_EQ(e.position, c.position) << c.text;
        }
    }
}

}  // namespace
}  // namespace korval
