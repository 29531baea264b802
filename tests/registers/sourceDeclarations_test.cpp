// SOURCE blocks through the station loader: which kinds each class takes, every
// kind's keywords, and the codes of bad values, repeated keywords, incomplete
// blocks and names that are never declared.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "registers/networkSource.h"
#include "registers/pingSource.h"
#include "registers/registerSupplement.h"
#include "sourceFixture.h"

namespace korval {
namespace {

using test::equipment;
using test::sourceFixture;
using sourceDeclarations = sourceFixture;
using enum gloadCode;

// One loader case: what names it in test output, text is appended to the shared equipment, and
// code is the expected result.
struct blockCase {
    const char* what;
    std::string text;  // declared after the equipment
    gloadCode code;
};

// gtest finds PrintTo by argument-dependent lookup, so a failing case prints its what label
// instead of raw bytes.
void PrintTo(const blockCase& c, std::ostream* out) { *out << c.what; }

// Parameterized over blockCase, using the fixture's load and equipment helpers.
class sourceBlocks : public sourceFixture, public ::testing::WithParamInterface<blockCase> {};

TEST_P(sourceBlocks, loadWithTheirCode) {
    const blockCase& c = GetParam();
    // The equipment always comes first and the case's block after it, so the block can name port
    // P, driver D and the messages REPLY and NOTE.
    gloadOutcome outcome = load(equipment + c.text);
    // On a mismatch, the outcome's word and detail show where loading stopped.
    EXPECT_EQ(outcome.code, c.code) << outcome.word << " " << outcome.detail;
}

// Binds a field to message REPLY through port P and driver D. Most cases that need a response use
// this line.
const std::string reply = " RESPONSE P, D, REPLY\n";

// A register of kind class with the source lines body.
std::string reg(const char* recordWord, const char* kind, const std::string& body) {
    // The first END closes the SOURCE block and the second closes the register, which is always
    // named R.
    return std::string(recordWord) + " R\n SOURCE " + kind + "\n" + body + " END\nEND\n";
}

// Every case must load with ok. Lower-case kind and values are accepted. PARAMETER and PROCESSOR
// name a parameter or program declared later in the file, so names resolve after the whole file is
// read. ROTATE_LEFT -31 is accepted, which is the lower end of the range that the rejected
// ROTATE_LEFT 32 bounds.
INSTANTIATE_TEST_SUITE_P(
    accepted, sourceBlocks,
    ::testing::Values(
        blockCase{"BIT MASK with every keyword",
                  reg("BISTATE_REG", "BIT MASK", reply + " KEY \"V=\"\n OFFSET -2\n LENGTH 1\n TYPE BYTE\n"
                                                         " MASK 4, 4\n INVERT YES\n"), ok},
        blockCase{"keyword values in any case", reg("BISTATE_REG", "bit mask", reply + " type signed byte\n mask 1\n"), ok},
        blockCase{"SEARCH STRING", reg("BISTATE_REG", "SEARCH STRING", reply + " SEARCH_STRING \"A{2}\"\n INVERT NO\n"), ok},
        blockCase{"an unsolicited MESSAGE", reg("BISTATE_REG", "SEARCH STRING", " RESPONSE P, D, NOTE\n SEARCH_STRING x\n"), ok},
        blockCase{"LEVEL", reg("ANALOG_REG", "LEVEL", reply + " TYPE SIGNED LITTLE ENDIAN\n LENGTH 2\n FACTOR 0.1\n"
                                                      " VALUE_OFFSET -40\n"), ok},
        blockCase{"DIRECT with BCD", reg("DIGITAL_REG", "DIRECT", reply + " TYPE BCD\n LENGTH 3\n"), ok},
        blockCase{"STRINGS", reg("DIGITAL_REG", "STRINGS", reply + " TRIGGER 1, ON\n TRIGGER 0, \"OFF, \"\n"), ok},
        blockCase{"THRESHOLDS", reg("DIGITAL_REG", "THRESHOLDS", reply + " TYPE DECIMAL\n BOTTOM 0\n THRESHOLD 20, 2\n"
                                                                "THRESHOLD 10, 1\n"), ok},
        blockCase{"BIT COLLECTION", reg("DIGITAL_REG", "BIT COLLECTION",
                                        " MASK 1\n SECTION\n" + reply + "  TYPE BYTE\n  MASK 1\n END\n"
                                        " SECTION\n  RESPONSE P, D, NOTE\n  TYPE HEX\n  MASK 2, 2\n  ROTATE_LEFT -31\n"
                                        " END\n"), ok},
        blockCase{"LITERAL", reg("STRING_REG", "LITERAL", reply + " OFFSET 1\n"), ok},
        blockCase{"FILTER", reg("STRING_REG", "FILTER", reply + " ALLOW OK\n ALLOW2 \"E#{2}\"\n ALLOW2 x\n"), ok},
        blockCase{"PARAMETER in every class",
                  reg("BISTATE_REG", "PARAMETER", " PARAMETER X\n") + "PARAMETER X\n DEFAULT 1\nEND\n" +
                      "DIGITAL_REG R2\n SOURCE PARAMETER\n PARAMETER X\n END\nEND\n"
                      "ANALOG_REG R3\n SOURCE PARAMETER\n PARAMETER X\n END\nEND\n"
                      "STRING_REG R4\n SOURCE PARAMETER\n PARAMETER X\n END\nEND\n", ok},
        blockCase{"PROCESSOR of a program declared later",
                  reg("STRING_REG", "PROCESSOR", reply + " PROGRAM CUT\n") + "PROGRAM CUT\n CODE \"10 END\"\nEND\n", ok},
        blockCase{"TIMEOUT of a port", reg("BISTATE_REG", "TIMEOUT", " PORT P\n"), ok},
        blockCase{"TIMEOUT of a driver", reg("BISTATE_REG", "TIMEOUT", " PORT P\n DRIVER D\n"), ok},
        blockCase{"NETWORK", reg("BISTATE_REG", "NETWORK", " STATION \"Site B\"\n REGISTER PUMP\n"), ok},
        blockCase{"PING", reg("BISTATE_REG", "PING", " ADDRESS 192.168.1.20\n INTERVAL 1\n RETRIES 2\n TIMEOUT 0.0001\n"
                                                     " ERROR_AS_ALARM YES\n"), ok}));

// As the cases show: badValue covers a value wrong on its own, and also a repeated THRESHOLD
// value. keywordTwice covers repeated keywords and a repeated TRIGGER number. incomplete covers a
// missing required keyword and a TYPE whose LENGTH does not fit it. undefinedName covers names
// never declared. emptyValue covers a keyword given no value. OFFSET 2147483648 is 2^31, one past
// the int32 maximum, and INTERVAL 0.999 is just under one second.
INSTANTIATE_TEST_SUITE_P(
    rejected, sourceBlocks,
    ::testing::Values(
        blockCase{"a kind of another class", reg("ANALOG_REG", "BIT MASK", reply + " TYPE BYTE\n MASK 1\n"), badValue},
        blockCase{"a kind that is no keyword", reg("BISTATE_REG", "WHATEVER", ""), badValue},
        blockCase{"a second SOURCE", "BISTATE_REG R\n SOURCE TIMEOUT\n PORT P\n END\n SOURCE TIMEOUT\nEND\n", keywordTwice},
        blockCase{"a keyword of another kind", reg("BISTATE_REG", "BIT MASK", reply + " SEARCH_STRING x\n"), unknownKeyword},
        blockCase{"RESPONSE of two names", reg("DIGITAL_REG", "DIRECT", " RESPONSE P, D\n TYPE BYTE\n"), badValue},
        blockCase{"RESPONSE with an empty name", reg("DIGITAL_REG", "DIRECT", " RESPONSE P, , REPLY\n TYPE BYTE\n"), badValue},
        blockCase{"RESPONSE twice", reg("DIGITAL_REG", "DIRECT", reply + reply + " TYPE BYTE\n"), keywordTwice},
        blockCase{"no RESPONSE", reg("DIGITAL_REG", "DIRECT", " TYPE BYTE\n"), incomplete},
        blockCase{"a malformed KEY", reg("DIGITAL_REG", "DIRECT", reply + " KEY \"[x\"\n TYPE BYTE\n"), badValue},
        blockCase{"OFFSET beyond 32 bits", reg("DIGITAL_REG", "DIRECT", reply + " OFFSET 2147483648\n TYPE BYTE\n"), badValue},
        blockCase{"LENGTH 0", reg("DIGITAL_REG", "DIRECT", reply + " LENGTH 0\n TYPE BYTE\n"), badValue},
        blockCase{"LENGTH twice", reg("DIGITAL_REG", "DIRECT", reply + " LENGTH 1\n LENGTH 1\n TYPE BYTE\n"), keywordTwice},
        blockCase{"an unknown TYPE", reg("DIGITAL_REG", "DIRECT", reply + " TYPE WORD\n"), badValue},
        blockCase{"an empty TYPE", reg("DIGITAL_REG", "DIRECT", reply + " TYPE\n"), emptyValue},
        blockCase{"TYPE twice", reg("DIGITAL_REG", "DIRECT", reply + " TYPE HEX\n TYPE HEX\n"), keywordTwice},
        blockCase{"no TYPE", reg("DIGITAL_REG", "DIRECT", reply), incomplete},
        blockCase{"BIG ENDIAN of LENGTH 5", reg("DIGITAL_REG", "DIRECT", reply + " TYPE BIG ENDIAN\n LENGTH 5\n"), incomplete},
        blockCase{"an endian TYPE without LENGTH", reg("ANALOG_REG", "LEVEL", reply + " TYPE LITTLE ENDIAN\n"), incomplete},
        blockCase{"BYTE of LENGTH 2", reg("DIGITAL_REG", "DIRECT", reply + " TYPE BYTE\n LENGTH 2\n"), incomplete},
        blockCase{"BCD without LENGTH", reg("DIGITAL_REG", "DIRECT", reply + " TYPE BCD\n"), incomplete},
        blockCase{"a message the driver lacks", reg("DIGITAL_REG", "DIRECT", " RESPONSE P, D, NONE\n TYPE BYTE\n"), undefinedName},
        blockCase{"a port never declared", reg("DIGITAL_REG", "DIRECT", " RESPONSE Q, D, REPLY\n TYPE BYTE\n"), undefinedName},
        blockCase{"a driver never declared", reg("DIGITAL_REG", "DIRECT", " RESPONSE P, E, REPLY\n TYPE BYTE\n"), undefinedName},
        blockCase{"MASK 0", reg("BISTATE_REG", "BIT MASK", reply + " TYPE BYTE\n MASK 0\n"), badValue},
        blockCase{"MASK of three numbers", reg("BISTATE_REG", "BIT MASK", reply + " TYPE BYTE\n MASK 1, 2, 3\n"), badValue},
        blockCase{"no MASK", reg("BISTATE_REG", "BIT MASK", reply + " TYPE BYTE\n"), incomplete},
        blockCase{"INVERT that is no YES or NO", reg("BISTATE_REG", "BIT MASK", reply + " TYPE BYTE\n MASK 1\n"
                                                                                     " INVERT 1\n"), badValue},
        blockCase{"no SEARCH_STRING", reg("BISTATE_REG", "SEARCH STRING", reply), incomplete},
        blockCase{"two search patterns", reg("BISTATE_REG", "SEARCH STRING", reply + " SEARCH_STRING A, B\n"), badValue},
        blockCase{"FACTOR that is no number", reg("ANALOG_REG", "LEVEL", reply + " TYPE HEX\n FACTOR x\n"), badValue},
        blockCase{"VALUE_OFFSET twice", reg("ANALOG_REG", "LEVEL", reply + " TYPE HEX\n VALUE_OFFSET 1\n"
                                                                         " VALUE_OFFSET 1\n"), keywordTwice},
        blockCase{"a TRIGGER number twice", reg("DIGITAL_REG", "STRINGS", reply + " TRIGGER 1, A\n TRIGGER 1, B\n"), keywordTwice},
        blockCase{"a negative TRIGGER number", reg("DIGITAL_REG", "STRINGS", reply + " TRIGGER -1, A\n"), badValue},
        blockCase{"a TRIGGER without pattern", reg("DIGITAL_REG", "STRINGS", reply + " TRIGGER 1\n"), badValue},
        blockCase{"a threshold twice", reg("DIGITAL_REG", "THRESHOLDS", reply + " TYPE BYTE\n BOTTOM 0\n"
                                                                          " THRESHOLD 1, 1\n THRESHOLD 1, 2\n"), badValue},
        blockCase{"no BOTTOM", reg("DIGITAL_REG", "THRESHOLDS", reply + " TYPE BYTE\n THRESHOLD 1, 1\n"), incomplete},
        blockCase{"no THRESHOLD", reg("DIGITAL_REG", "THRESHOLDS", reply + " TYPE BYTE\n BOTTOM 0\n"), incomplete},
        blockCase{"no SECTION", reg("DIGITAL_REG", "BIT COLLECTION", " MASK 0\n"), incomplete},
        blockCase{"SECTION with a value", reg("DIGITAL_REG", "BIT COLLECTION", " SECTION 1\n END\n"), badValue},
        blockCase{"a section without MASK",
                  reg("DIGITAL_REG", "BIT COLLECTION", " SECTION\n" + reply + "  TYPE BYTE\n END\n"), incomplete},
        blockCase{"ROTATE_LEFT 32", reg("DIGITAL_REG", "BIT COLLECTION", " SECTION\n  ROTATE_LEFT 32\n END\n"), badValue},
        blockCase{"a section on a missing message",
                  reg("DIGITAL_REG", "BIT COLLECTION", " SECTION\n  RESPONSE P, D, GONE\n  TYPE BYTE\n  MASK 1\n END\n"),
                  undefinedName},
        blockCase{"a malformed ALLOW", reg("STRING_REG", "FILTER", reply + " ALLOW (A\n"), badValue},
        blockCase{"two ALLOW2 patterns", reg("STRING_REG", "FILTER", reply + " ALLOW2 A, B\n"), badValue},
        blockCase{"a parameter never declared", reg("DIGITAL_REG", "PARAMETER", " PARAMETER X\n"), undefinedName},
        blockCase{"no PARAMETER", reg("DIGITAL_REG", "PARAMETER", ""), incomplete},
        blockCase{"PARAMETER naming nothing", reg("DIGITAL_REG", "PARAMETER", " PARAMETER \"\"\n"), badValue},
        blockCase{"a program never declared", reg("DIGITAL_REG", "PROCESSOR", reply + " PROGRAM CUT\n"), undefinedName},
        blockCase{"PROCESSOR without PROGRAM", reg("DIGITAL_REG", "PROCESSOR", reply), incomplete},
        blockCase{"TIMEOUT without PORT", reg("BISTATE_REG", "TIMEOUT", " DRIVER D\n"), incomplete},
        blockCase{"TIMEOUT of a port never declared", reg("BISTATE_REG", "TIMEOUT", " PORT Q\n"), undefinedName},
        blockCase{"NETWORK without STATION", reg("BISTATE_REG", "NETWORK", " REGISTER X\n"), incomplete},
        blockCase{"NETWORK with an empty STATION", reg("BISTATE_REG", "NETWORK", " STATION \"\"\n"), badValue},
        blockCase{"PING without ADDRESS", reg("BISTATE_REG", "PING", " INTERVAL 5\n"), incomplete},
        blockCase{"PING of a broadcast-like address", reg("BISTATE_REG", "PING", " ADDRESS 255.1.1.1\n"), badValue},
        blockCase{"PING of a loopback other than 127.0.0.1", reg("BISTATE_REG", "PING", " ADDRESS 127.0.0.2\n"), badValue},
        blockCase{"an INTERVAL below a second", reg("BISTATE_REG", "PING", " ADDRESS 10.0.0.1\n INTERVAL 0.999\n"), badValue},
        blockCase{"a negative TIMEOUT", reg("BISTATE_REG", "PING", " ADDRESS 10.0.0.1\n TIMEOUT -1\n"), badValue},
        blockCase{"TIMEOUT 0", reg("BISTATE_REG", "PING", " ADDRESS 10.0.0.1\n TIMEOUT 0\n"), badValue},
        blockCase{"a TIMEOUT beyond 32-bit milliseconds",
                  reg("BISTATE_REG", "PING", " ADDRESS 10.0.0.1\n TIMEOUT 4294967.295\n"), badValue},
        blockCase{"RETRIES 0", reg("BISTATE_REG", "PING", " ADDRESS 10.0.0.1\n RETRIES 0\n"), badValue},
        blockCase{"ERROR_AS_ALARM twice",
                  reg("BISTATE_REG", "PING", " ADDRESS 10.0.0.1\n ERROR_AS_ALARM NO\n ERROR_AS_ALARM NO\n"), keywordTwice}));

TEST_F(sourceDeclarations, missingMessageIsNamedInTheFault) {
    // A message that driver D lacks makes loading fail.
    gloadOutcome outcome = load(equipment + reg("DIGITAL_REG", "DIRECT", " RESPONSE P, D, NONE\n TYPE BYTE\n"));
    EXPECT_EQ(outcome.code, undefinedName);
    // The fault detail names both the register and the missing message.
    EXPECT_NE(outcome.detail.find("register R"), std::string::npos) << outcome.detail;
    EXPECT_NE(outcome.detail.find("NONE"), std::string::npos) << outcome.detail;
}

TEST_F(sourceDeclarations, bindingsReachTheirPortAfterTheWholeFileIsRead) {
    // The register comes first: its port, driver and message are declared after it.
    load(reg("DIGITAL_REG", "DIRECT", reply + " KEY \"V=\"\n OFFSET 1\n LENGTH 2\n TYPE HEX\n") + equipment);
    // After loading, REPLY carries the KEY, OFFSET and LENGTH given in the register's block.
    gresponseField& bound = field("REPLY");
    ASSERT_TRUE(bound.key());
    EXPECT_EQ(bound.offset(), 1);
    EXPECT_EQ(bound.length(), 2);
    // NOTE gets no field, because the register binds only REPLY.
    EXPECT_EQ(station->ports().find("P")->fieldsOf(*station->drivers().find("D")->findMessage(gstr("NOTE"))).size(), 0u);
}

TEST_F(sourceDeclarations, timeoutSourcesFollowTheirPortOrDriver) {
    // R follows port P alone; R2 follows port P together with driver D.
    ASSERT_EQ(load(equipment + reg("BISTATE_REG", "TIMEOUT", " PORT P\n") +
                   "BISTATE_REG R2\n SOURCE TIMEOUT\n PORT P\n DRIVER D\n END\nEND\n")
                  .code,
              ok);
    const auto& followers = station->ports().find("P")->timeoutFollowers();
    ASSERT_EQ(followers.size(), 2u);
    // Followers are listed in file order, and a port-only follower has a null driver.
    EXPECT_EQ(followers[0].driver, nullptr);
    EXPECT_EQ(followers[1].driver, station->drivers().find("D"));
}

TEST_F(sourceDeclarations, networkSourcesJoinTheStationsListInFileOrder) {
    // STATION B is declared before A, which shows that the list keeps file order and is not sorted
    // by name.
    ASSERT_EQ(load(reg("BISTATE_REG", "NETWORK", " STATION B\n REGISTER PUMP\n") +
                   "BISTATE_REG R2\n SOURCE NETWORK\n STATION A\n END\nEND\n")
                  .code,
              ok);
    const auto& sources = station->networkSources();
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[0]->stationName(), gstr("B"));
    EXPECT_EQ(sources[0]->registerName(), gstr("PUMP"));
    // R2 gives no REGISTER keyword, so its register name stays null.
    EXPECT_TRUE(sources[1]->registerName().isNull());
    // A network source leaves its register without a value right after loading.
    EXPECT_TRUE(station->registers().find("R2")->noValue());
    // Unloading empties the station's list of network sources.
    station->unload();
    EXPECT_TRUE(station->networkSources().empty());
}

TEST_F(sourceDeclarations, pingDurationsAreSecondsRoundedUpToMilliseconds) {
    // 4.35 s becomes 4350 ms. 0.0001 s is 0.1 ms, which rounds up to 1 ms instead of down to 0.
    ASSERT_EQ(load(reg("BISTATE_REG", "PING", " ADDRESS 127.0.0.1\n INTERVAL 4.35\n TIMEOUT 0.0001\n")).code, ok);
    auto* ping = dynamic_cast<gpingSource*>(station->registers().find("R")->supplement()->source());
    ASSERT_NE(ping, nullptr);
    EXPECT_EQ(ping->intervalMs(), 4350u);
    EXPECT_EQ(ping->timeoutMs(), 1u);
    // RETRIES and ERROR_AS_ALARM are omitted, so the defaults apply.
    EXPECT_EQ(ping->retries(), gpingSource::defaultRetries);
    EXPECT_FALSE(ping->errorAsAlarm());
    // The dotted address is parsed into four octets.
    EXPECT_EQ(ping->address(), (gipv4Address{127, 0, 0, 1}));
}

}  // namespace
}  // namespace korval
