// Register sources at run time, driven as the polling engine drives them: fields
// decoded, failed or made inactive, timeouts and parameter values, and the value,
// communication error and missing-value mark each leaves on the register.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "registers/analogSupplement.h"
#include "registers/bistateSupplement.h"
#include "registers/digitalSupplement.h"
#include "registers/parameter.h"
#include "registers/pingSource.h"
#include "registers/stringSupplement.h"
#include "sourceFixture.h"

namespace korval {
namespace {

using namespace std::string_literals;
using test::sourceFixture;
using sourceBehaviour = sourceFixture;

// Reads the digital supplement with no null check, so tests call it only on registers declared as
// DIGITAL_REG.
int32_t digitalValue(gregister& r) { return r.getDigitalSupplement()->value(); }

TEST_F(sourceBehaviour, bitMaskIsOnWhenAnyMaskBitIsSetAndInvertReversesIt) {
    // Two BISTATE registers read the same single-number MASK on REPLY, and the second adds INVERT
    // YES. Each register has its own field on REPLY: index 0 feeds R and index 1 feeds I, so both
    // fields are decoded below.
    gregister& plain = withEquipment("BISTATE_REG R\n SOURCE BIT MASK\n RESPONSE P, D, REPLY\n TYPE BYTE\n MASK 4\n END\nEND\n"
                                     "BISTATE_REG I\n SOURCE BIT MASK\n RESPONSE P, D, REPLY\n TYPE BYTE\n MASK 4\n"
                                     " INVERT YES\n END\nEND\n", "R");
    gregister& inverted = *station->registers().find("I");
    // 0x06 has the bit of MASK 4 set, so the plain register turns abnormal and the inverted one
    // normal. A register fed by a bit mask keeps a value in either condition.
    decode(field("REPLY", 0), "\x06");
    decode(field("REPLY", 1), "\x06");
    EXPECT_EQ(plain.condition(), gcondition::abnormal);
    EXPECT_EQ(inverted.condition(), gcondition::normal);
    EXPECT_FALSE(plain.noValue());
    // 0x03 & 4 is 0, so both conditions flip from the previous step.
    decode(field("REPLY", 0), "\x03");
    decode(field("REPLY", 1), "\x03");
    EXPECT_EQ(plain.condition(), gcondition::normal);
    EXPECT_EQ(inverted.condition(), gcondition::abnormal);
}

TEST_F(sourceBehaviour, bitMaskComparesTheMaskedBitsWithTheExpectedValue) {
    // With two MASK numbers, the first selects bits and the second is the value those bits must
    // equal for the register to be normal. Here 3855 is 0x0F0F and 257 is 0x0101.
    gregister& r = withEquipment("BISTATE_REG R\n SOURCE BIT MASK\n RESPONSE P, D, REPLY\n TYPE BIG ENDIAN\n LENGTH 2\n"
                                 " MASK 3855, 257\n END\nEND\n", "R");
    decode(field("REPLY"), "\x01\xF1");  // 0xF101: the masked bits are 0x0101
    EXPECT_EQ(r.condition(), gcondition::normal);
    // The masked bits of these two bytes no longer equal 0x0101, so the register turns abnormal.
    decode(field("REPLY"), "\x01\x03");
    EXPECT_EQ(r.condition(), gcondition::abnormal);
}

TEST_F(sourceBehaviour, searchStringIsFoundAnywhereInTheField) {
    gregister& r = withEquipment("BISTATE_REG R\n SOURCE SEARCH STRING\n RESPONSE P, D, NOTE\n SEARCH_STRING \"AL#\"\n"
                                 " END\nEND\n", "R");
    // The pattern matches inside the text, not only at its start, and a match makes the register
    // abnormal.
    decode(field("NOTE"), "STATUS AL3 OK");
    EXPECT_EQ(r.condition(), gcondition::abnormal);
    // "AL" followed by a space does not satisfy the pattern, so the register returns to normal and
    // still holds a value.
    decode(field("NOTE"), "STATUS AL OK");
    EXPECT_EQ(r.condition(), gcondition::normal);
    EXPECT_FALSE(r.noValue());
}

TEST_F(sourceBehaviour, levelScalesTheNumberAndKeepsTheSignOfSignedTypes) {
    // R is signed, with FACTOR 0.5 and VALUE_OFFSET 10. U is unsigned and has neither keyword.
    // Both read the same two bytes, each through its own field on REPLY.
    gregister& r = withEquipment("ANALOG_REG R\n SOURCE LEVEL\n RESPONSE P, D, REPLY\n TYPE SIGNED LITTLE ENDIAN\n"
                                 " LENGTH 2\n FACTOR 0.5\n VALUE_OFFSET 10\n END\nEND\n"
                                 "ANALOG_REG U\n SOURCE LEVEL\n RESPONSE P, D, REPLY\n TYPE LITTLE ENDIAN\n LENGTH 2\n"
                                 " END\nEND\n", "R");
    decode(field("REPLY", 0), "\xFF\xFE");
    decode(field("REPLY", 1), "\xFF\xFE");
    // The expected value gives the order of steps: the signed raw number -2 is multiplied by
    // FACTOR first, then VALUE_OFFSET is added, giving 9.
    EXPECT_DOUBLE_EQ(r.getAnalogSupplement()->value(), -2 * 0.5 + 10);
    // Read unsigned and with no scaling, the same bytes stay a large positive number.
    EXPECT_DOUBLE_EQ(station->registers().find("U")->getAnalogSupplement()->value(), 65534);
}

TEST_F(sourceBehaviour, directStoresTheNumberAndAFailedDecodingLeavesNoValue) {
    gregister& r = withEquipment("DIGITAL_REG R\n SOURCE DIRECT\n RESPONSE P, D, REPLY\n TYPE DECIMAL\n END\nEND\n", "R");
    // Leading spaces and the trailing carriage return do not stop the DECIMAL type from decoding
    // 42.
    decode(field("REPLY"), "  42\r");
    EXPECT_EQ(digitalValue(r), 42);
    EXPECT_FALSE(r.noValue());
    // A field of blanks fails to decode, and the register loses its value instead of keeping 42.
    decode(field("REPLY"), "   ");
    EXPECT_TRUE(r.noValue());
    // 4294967295 is 0xFFFFFFFF, which reads as -1 once held in the int32_t value.
    decode(field("REPLY"), "4294967295");
    EXPECT_EQ(digitalValue(r), -1) << "the 32-bit pattern, as the digital value holds it";
}

TEST_F(sourceBehaviour, stringsGiveTheNumberOfTheFirstTriggerMatchingAtTheStart) {
    // Triggers are tried in file order, and each must match at the start of the field. The number
    // before the comma is the value stored on a match.
    gregister& r = withEquipment("DIGITAL_REG R\n SOURCE STRINGS\n RESPONSE P, D, REPLY\n TRIGGER 7, ON\n"
                                 " TRIGGER 3, \"ONLINE\"\n TRIGGER 4, LINE\n END\nEND\n", "R");
    // ON already matches the start of ONLINE, so trigger 7 wins before the exact trigger 3 is ever
    // tried.
    decode(field("REPLY"), "ONLINE");
    EXPECT_EQ(digitalValue(r), 7) << "file order decides, not the longest match";
    decode(field("REPLY"), "LINE 2");
    EXPECT_EQ(digitalValue(r), 4);
    decode(field("REPLY"), "OFFLINE");
    EXPECT_TRUE(r.noValue()) << "LINE is in the field, but not at its start";
}

TEST_F(sourceBehaviour, thresholdsMapTheNumberToTheGreatestThresholdNotAboveIt) {
    // R lists its thresholds in descending order, showing that file order does not decide the
    // result. BOTTOM is the value below the smallest threshold. S reads one signed byte against a
    // single threshold of 100.
    gregister& r = withEquipment("DIGITAL_REG R\n SOURCE THRESHOLDS\n RESPONSE P, D, REPLY\n TYPE DECIMAL\n BOTTOM 0\n"
                                 " THRESHOLD 20, 2\n THRESHOLD 10, 1\n END\nEND\n"
                                 "DIGITAL_REG S\n SOURCE THRESHOLDS\n RESPONSE P, D, REPLY\n TYPE SIGNED BYTE\n BOTTOM 5\n"
                                 " THRESHOLD 100, 6\n END\nEND\n", "R");
    // Trace: 9 is below 10, giving BOTTOM 0. 10 and 19 reach threshold 10, giving 1. 20 reaches
    // threshold 20, giving 2. 4294967295 stays above 20, giving 2.
    const std::pair<const char*, int32_t> cases[] = {{"9", 0}, {"10", 1}, {"19", 1}, {"20", 2}, {"4294967295", 2}};
    for (const auto& [number, value] : cases) {
        decode(field("REPLY", 0), number);
        EXPECT_EQ(digitalValue(r), value) << number;
    }
    decode(field("REPLY", 1), "\xFF");  // -1 is 4294967295 when compared
    // Compared as 4294967295, the byte clears threshold 100, so S takes 6 instead of BOTTOM 5.
    EXPECT_EQ(digitalValue(*station->registers().find("S")), 6);
}

TEST_F(sourceBehaviour, literalStoresTheBytesAsTheyAre) {
    gregister& r = withEquipment("STRING_REG R\n SOURCE LITERAL\n RESPONSE P, D, REPLY\n END\nEND\n", "R");
    // The std::string literal keeps the embedded NUL, where a plain char literal would end. The
    // register must hold all four bytes, the carriage return included.
    decode(field("REPLY"), "A\0B\r"s);
    EXPECT_EQ(r.getStringSupplement()->value().view(), "A\0B\r"s);
}

TEST_F(sourceBehaviour, filterAdmitsOnlyFieldsAPatternMatchesWhole) {
    // R admits a field that either ALLOW or ALLOW2 matches. N declares no pattern at all.
    gregister& r = withEquipment("STRING_REG R\n SOURCE FILTER\n RESPONSE P, D, REPLY\n ALLOW OK\n ALLOW2 \"E#{2}\"\n"
                                 " END\nEND\n"
                                 "STRING_REG N\n SOURCE FILTER\n RESPONSE P, D, REPLY\n END\nEND\n", "R");
    gstringSupplement& text = *r.getStringSupplement();
    decode(field("REPLY"), "OK");
    EXPECT_EQ(text.value(), gstr("OK"));
    // OK matches "OK\r" only up to its last byte, so the field is ignored and the previous value
    // stays rather than being cleared.
    decode(field("REPLY"), "OK\r");
    EXPECT_EQ(text.value(), gstr("OK")) << "ignored: the match ends before the last byte";
    // E42 is matched whole by the ALLOW2 pattern and replaces OK.
    decode(field("REPLY"), "E42");
    EXPECT_EQ(text.value(), gstr("E42"));
    // Index 1 is N's field on REPLY.
    decode(field("REPLY", 1), "OK");
    EXPECT_TRUE(station->registers().find("N")->noValue()) << "without ALLOW every field is ignored";
}

// The communication state, the same for every source that reads a message.
class messageReports : public sourceFixture {
protected:
    // R keeps the default AUTO_MASK, while N sets AUTO_MASK NO. Both decode 5 here, so every test
    // starts from two registers that hold a value.
    messageReports() {
        following = &withEquipment("DIGITAL_REG R\n SOURCE DIRECT\n RESPONSE P, D, REPLY\n TYPE BYTE\n END\nEND\n"
                                   "DIGITAL_REG N\n AUTO_MASK NO\n SOURCE DIRECT\n RESPONSE P, D, REPLY\n TYPE BYTE\n"
                                   " END\nEND\n", "R");
        notFollowing = station->registers().find("N");
        decode(field("REPLY", 0), "\x05");
        decode(field("REPLY", 1), "\x05");
    }
    gregister* following = nullptr;
    gregister* notFollowing = nullptr;
};

TEST_F(messageReports, lostCommunicationReachesOnlyARegisterThatFollowsIt) {
    // Both fields fail, as on a lost transaction.
    field("REPLY", 0).fail(true);
    field("REPLY", 1).fail(true);
    EXPECT_TRUE(following->commError());
    EXPECT_TRUE(following->noValue()) << "what it showed is stale";
    // N does not follow the communication state, so it gets no comm error even though its value is
    // gone.
    EXPECT_FALSE(notFollowing->commError());
    EXPECT_TRUE(notFollowing->noValue());
    // A single good decoding clears R's comm error and gives it a value again.
    decode(field("REPLY", 0), "\x06");
    EXPECT_FALSE(following->commError());
    EXPECT_FALSE(following->noValue());
    EXPECT_EQ(digitalValue(*following), 6);
}

TEST_F(messageReports, aMissingFieldOrAnInactiveResponseLeavesNoValue) {
    // Per the expectations, fail(true) followed by fail(false) leaves the field missing while the
    // response counts as received.
    field("REPLY", 0).fail(true);
    field("REPLY", 0).fail(false);
    EXPECT_FALSE(following->commError()) << "the response came";
    EXPECT_TRUE(following->noValue());
    decode(field("REPLY", 1), "\x06");
    // Making N's field inactive removes its value, even right after a good decoding.
    field("REPLY", 1).setInactive(true);
    EXPECT_TRUE(notFollowing->noValue());
    field("REPLY", 1).setInactive(false);
    EXPECT_TRUE(notFollowing->noValue()) << "until the next value";
}

// BIT COLLECTION with sections on REPLY (two of them) and NOTE.
class bitCollection : public sourceFixture {
protected:
    // Returns R from a file of the equipment plus one DIGITAL_REG whose BIT COLLECTION source has
    // the given collection MASK and sections.
    gregister& declare(const char* collectionMask, const std::string& sections) {
        return withEquipment("DIGITAL_REG R\n SOURCE BIT COLLECTION\n MASK "s + collectionMask + "\n" + sections +
                                 " END\nEND\n", "R");
    }
    // Each section reads one BYTE from the named message through port P and driver D, with the
    // given MASK. The text in more, such as ROTATE_LEFT, goes inside the SECTION before its END.
    static std::string section(const char* message, const char* mask, const char* more = "") {
        return " SECTION\n  RESPONSE P, D, "s + message + "\n  TYPE BYTE\n  MASK " + mask + "\n" + more + " END\n";
    }
};

TEST_F(bitCollection, combinesOnceEverySectionHasAPart) {
    // The same two sections are declared once under collection MASK 0 and once under collection
    // MASK 1.
    for (const char* collectionMask : {"0", "1"}) {
        gregister& r = declare(collectionMask, section("REPLY", "1") + section("NOTE", "2", "  ROTATE_LEFT 1\n"));
        // The REPLY part is 0x01 & 1 = 1, but the register stays without a value until every
        // section has a part.
        decode(field("REPLY"), "\x01");
        EXPECT_TRUE(r.noValue()) << "the NOTE section has no value yet";
        // NOTE 0x01 rotated left by 1 is 0x02, and 0x02 & 2 is 2. Combined with the REPLY part
        // that gives 3 under collection MASK 0; under MASK 1 the test expects 2.
        decode(field("NOTE"), "\x01");
        EXPECT_FALSE(r.noValue());
        EXPECT_EQ(digitalValue(r), collectionMask[0] == '0' ? 3 : 2) << "collection MASK " << collectionMask;
    }
}

TEST_F(bitCollection, waitsForEverySectionOfTheSameMessage) {
    // Two sections read REPLY: one keeps the low nibble, the other the high nibble after rotating
    // right by 4. The NOTE section moves its bit 0 up to bit 8.
    gregister& r = declare("0", section("REPLY", "15") + section("REPLY", "240", "  ROTATE_LEFT -4\n") +
                                    section("NOTE", "256", "  ROTATE_LEFT 8\n"));
    // Trace: NOTE 0x01 becomes 0x100, REPLY 0x01 & 15 gives 1, and the second REPLY section gives
    // 0, so the value is 0x101.
    decode(field("NOTE"), "\x01");
    decode(field("REPLY", 0), "\x01");
    decode(field("REPLY", 1), "\x20");  // rotated right by 4: 0x02, masked by 0xF0: nothing
    EXPECT_EQ(digitalValue(r), 0x101);
    // The first REPLY section now has part 2, but the value waits until the other section on the
    // same message has also read.
    decode(field("REPLY", 0), "\x02");
    EXPECT_EQ(digitalValue(r), 0x101) << "the other REPLY section has not read again";
    // Trace: NOTE gives 0, and the REPLY parts are still 2 and 0, so the value becomes 0x002.
    decode(field("NOTE"), "\x00"s);
    EXPECT_EQ(digitalValue(r), 0x002) << "NOTE is another message: the REPLY sections give their last parts";
    // This is again only one of the two REPLY sections, so the value is held.
    decode(field("REPLY", 0), "\x01");
    EXPECT_EQ(digitalValue(r), 0x002);
    // Trace: 1 from the first REPLY section, 0 from the second and 0 from NOTE give 0x001.
    decode(field("REPLY", 1), "\x00"s);
    EXPECT_EQ(digitalValue(r), 0x001);
}

TEST_F(bitCollection, takesTheCommunicationStateOfAllItsSections) {
    // Two sections, each on its own message and each taking one bit.
    gregister& r = declare("0", section("REPLY", "1") + section("NOTE", "2"));
    decode(field("REPLY"), "\x01");
    decode(field("NOTE"), "\x02");
    // A failure on one section's message is enough to give the whole register a comm error.
    field("NOTE").fail(true);
    EXPECT_TRUE(r.commError());
    decode(field("REPLY"), "\x01");
    EXPECT_TRUE(r.commError()) << "the NOTE section's last transaction failed";
    // Once NOTE decodes, the last transaction of every section has succeeded.
    decode(field("NOTE"), "\x02");
    EXPECT_FALSE(r.commError());
    EXPECT_FALSE(r.noValue());
    // The REPLY response counts as received but its field is missing, so the value goes without a
    // comm error.
    field("REPLY").fail(false);
    EXPECT_TRUE(r.noValue());
    EXPECT_FALSE(r.commError());
}

TEST_F(sourceBehaviour, parametersPassTheirLoadedValueAtTheEndOfTheFile) {
    // 2.5 is written under the settings key of parameter STORED for station file test.stn before
    // the file is loaded.
    settings->writeText(gparameter::settingsKey("test.stn"), "STORED", "2.5");
    // STORED is declared after the register that reads it. Per the expectations, A still gets the
    // stored 2.5 rather than DEFAULT 1, because values are passed once the whole file is read.
    loaded("PARAMETER NUMBER\n DEFAULT 42\nEND\nPARAMETER WORD\n DEFAULT \"en service\"\nEND\n"
           "DIGITAL_REG D\n SOURCE PARAMETER\n PARAMETER NUMBER\n END\nEND\n"
           "ANALOG_REG A\n SOURCE PARAMETER\n PARAMETER STORED\n END\nEND\n"
           "BISTATE_REG B\n SOURCE PARAMETER\n PARAMETER NUMBER\n END\nEND\n"
           "STRING_REG S\n SOURCE PARAMETER\n PARAMETER WORD\n END\nEND\n"
           "DIGITAL_REG W\n SOURCE PARAMETER\n PARAMETER WORD\n END\nEND\n"
           "PARAMETER STORED\n DEFAULT 1\nEND\n", "D");
    auto reg = [this](const char* name) -> gregister& { return *station->registers().find(name); };
    EXPECT_EQ(digitalValue(reg("D")), 42);
    EXPECT_DOUBLE_EQ(reg("A").getAnalogSupplement()->value(), 2.5);
    // Fed the number 42, the bistate B is abnormal and holds a value.
    EXPECT_EQ(reg("B").condition(), gcondition::abnormal);
    EXPECT_FALSE(reg("B").noValue());
    EXPECT_EQ(reg("S").getStringSupplement()->value(), gstr("en service"));
    EXPECT_TRUE(reg("W").noValue()) << "a text that is no number";
}

TEST_F(sourceBehaviour, timeoutFollowsWhetherTransactionsTimeOut) {
    gregister& r = withEquipment("BISTATE_REG R\n SOURCE TIMEOUT\n PORT P\n DRIVER D\n END\nEND\n", "R");
    // The TIMEOUT source is the first entry in port P's list of timeout followers. The test drives
    // it directly instead of timing out a transaction.
    gtimeoutFollower& follower = *station->ports().find("P")->timeoutFollowers().at(0).follower;
    follower.timedOut(true);
    EXPECT_EQ(r.condition(), gcondition::abnormal);
    // A timeout sets the condition; it does not remove the value.
    EXPECT_FALSE(r.noValue());
    follower.timedOut(false);
    EXPECT_EQ(r.condition(), gcondition::normal);
}

TEST_F(sourceBehaviour, processorLeavesTheRegisterWithoutValueButFollowsCommunication) {
    gregister& r = withEquipment("ANALOG_REG R\n SOURCE PROCESSOR\n RESPONSE P, D, REPLY\n PROGRAM CUT\n END\nEND\n"
                                 "PROGRAM CUT\n CODE \"10 END\"\nEND\n", "R");
    // Per the test, the register still holds no value after a decoding that goes through the
    // program.
    decode(field("REPLY"), "12");
    EXPECT_TRUE(r.noValue());
    // A failed field still reaches the register as a comm error.
    field("REPLY").fail(true);
    EXPECT_TRUE(r.commError());
}

TEST_F(sourceBehaviour, pingOutcomesSetTheRegister) {
    // registerLines go into the register block before SOURCE, and sourceLines go inside the SOURCE
    // PING block.
    struct outcomeCase {
        const char* registerLines;
        const char* sourceLines;
        gpingResult result;
        std::optional<gcondition> condition;  // none: unavailable
        bool commError;
    };
    using enum gcondition;
    const outcomeCase cases[] = {
        {"", "", gpingResult::answered, normal, false},
        {"", "", gpingResult::noAnswer, abnormal, false},
        {"", "", gpingResult::unreachable, std::nullopt, true},
        {" AUTO_MASK NO\n", "", gpingResult::unreachable, std::nullopt, false},
        {"", " ERROR_AS_ALARM YES\n", gpingResult::unreachable, abnormal, false},
        {"", " ERROR_AS_ALARM YES\n", gpingResult::cannotCheck, std::nullopt, false},
    };
    for (const outcomeCase& c : cases) {
        // The trace label joins both line sets with the result's integer, so a failing case can be
        // told apart.
        SCOPED_TRACE(std::string(c.registerLines) + c.sourceLines + std::to_string(static_cast<int>(c.result)));
        // Each case loads its own file, so no case depends on the one before it.
        gregister& r = loaded("BISTATE_REG R\n"s + c.registerLines + " SOURCE PING\n ADDRESS 10.0.0.1\n" + c.sourceLines +
                                  " END\nEND\n", "R");
        auto& ping = dynamic_cast<gpingSource&>(*r.supplement()->source());
        // An answered check comes first, so every outcome is applied to a register that was
        // already normal with no comm error.
        ping.checked(gpingResult::answered);
        ping.checked(c.result);
        EXPECT_EQ(r.commError(), c.commError);
        // Only the outcomes with a condition leave the register available.
        EXPECT_EQ(r.available(), c.condition.has_value());
        if (c.condition) {
            EXPECT_EQ(r.condition(), *c.condition);
        }
    }
}

}  // namespace
}  // namespace korval
