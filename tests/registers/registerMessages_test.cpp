// Register-state messages and the declaration record: their bytes, their round
// trips through a memory stream at every protocol version whose encoding differs,
// the effects on a mirror register, and the stream errors of bad input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/memoryStream.h"
#include "registers/analogSupplement.h"
#include "registers/bistateSupplement.h"
#include "registers/digitalSupplement.h"
#include "registers/registerMessages.h"
#include "registers/stringSupplement.h"
#include "registerFixture.h"

namespace korval {
namespace {

using test::recordingIndicator;
using test::recordingObserver;
using test::registerFixture;

// The versions at which some register encoding changes, and one on each side.
const std::vector<uint32_t> versions = {501, 508, 509, 511, 512, 515, 516, 517, 518, 519, 520};

// A sender station loaded from text, and a mirror station that receives.
class registerMessages : public registerFixture {
protected:
    // The mirror reports to its own observer, so the sender's notifications and the mirror's stay
    // apart.
    registerMessages() { mirror.setRegisterObserver(mirrorObserver); }

    // Declares sender's copy on the mirror, as the state transfer does.
    gregister& mirrored(const gregister& sender, uint32_t version) {
        // Reads the record in the order it was sent: a format byte, then the name that creates the
        // mirror register, then the rest for receiveDeclaration. The remaining() check below
        // proves the whole record was consumed.
        fmemoryStream in(sent([&](fbyteStream& s) { sender.transmitDeclaration(s); }, version));
        in.setProtocolVersion(version);
        const uint8_t format = readByte(in);
        int32_t references = 0;
        gregister* copy = mirror.registers().crossReference(readString(in), references);
        copy->receiveDeclaration(in, format);
        EXPECT_EQ(in.remaining(), 0u);
        return *copy;
    }
    template <class Write>
    std::vector<uint8_t> sent(Write write, uint32_t version) {
        fmemoryStream out;
        out.setProtocolVersion(version);
        write(out);
        return out.bytes();
    }
    // Sends one opcode of sender to the mirror through the dispatcher.
    void relay(const gregister& sender, uint8_t opcode, uint32_t version) {
        // One transmitState can write more than one message, as at 519 where availability can be
        // followed by opNoValue, so the loop dispatches each until the stream is empty.
        fmemoryStream in(sent([&](fbyteStream& s) { sender.transmitState(s, opcode); }, version));
        in.setProtocolVersion(version);
        while (in.remaining()) receiveRegisterMessage(mirror.registers(), in, readByte(in));
    }
    // Feeds hand-built bytes to the mirror's dispatcher, at 520 unless a test names an older
    // version.
    void receive(std::vector<uint8_t> bytes, uint32_t version = 520) {
        fmemoryStream in(std::move(bytes));
        in.setProtocolVersion(version);
        receiveRegisterMessage(mirror.registers(), in, readByte(in));
    }

    recordingObserver mirrorObserver;
    // The mirror shares ui, events and settings with the sender's station, so takeLog() also shows
    // anything the mirror logs.
    gstation mirror{gstationServices{ui, events, *settings}};
};

// "A" as writeString puts it: the length 1 and its check half, then the byte.
const std::vector<uint8_t> nameA = {0x55, 0x54, 0x00, 0x01, 'A'};

// Builds a whole message from the opcode, the name A in writeString form, and the payload.
std::vector<uint8_t> message(uint8_t opcode, std::vector<uint8_t> payload) {
    std::vector<uint8_t> bytes = nameA;
    bytes.insert(bytes.begin(), opcode);
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

// A is given a value, is declared with a latching alarm level, and is hidden, so the status bytes
// and the hidden flag below come from that state.
TEST_F(registerMessages, statusAndFlagMessagesHaveTheirBytes) {
    gregister& a = loaded("BISTATE_REG A\n LEVEL LATCHING ALARM\n HIDDEN YES\nEND\n", "A");
    a.getBistateSupplement()->setValue(true, true);
    auto bytes = [&](uint8_t opcode, uint32_t version) {
        return sent([&](fbyteStream& s) { a.transmitState(s, opcode); }, version);
    };
    EXPECT_EQ(bytes(opStatus, 520), message(opStatus, {0, 1, 2, 0}));
    // opValue and opStatus carry the same four-byte payload for a bistate register.
    EXPECT_EQ(bytes(opValue, 520), message(opValue, {0, 1, 2, 0})) << "a bistate value is its status";
    EXPECT_EQ(bytes(opNoValue, 520), message(opNoValue, {0}));
    EXPECT_EQ(bytes(opMask, 520), message(opMask, {0}));
    EXPECT_EQ(bytes(opHidden, 520), message(opHidden, {1}));
    EXPECT_EQ(bytes(opAvailability, 520), message(opAvailability, {0, 0}));
    // At 520 the full-state payload has one byte more than at 518.
    EXPECT_EQ(bytes(opFullState, 520), message(opFullState, {0, 1, 0, 0, 1, 2, 0}));
    EXPECT_EQ(bytes(opFullState, 518), message(opFullState, {0, 0, 0, 1, 2, 0})) << "no hidden flag before 519";
}

// At 519, availability is a single byte. When it is 0 and the register holds a value, a full
// opNoValue message follows it.
TEST_F(registerMessages, availabilityToAPeerBefore520IsOneByteAndAnOpcode8WhenFullyClear) {
    gregister& a = loaded("BISTATE_REG A\nEND\n", "A");
    a.getBistateSupplement()->setValue(false, true);
    std::vector<uint8_t> expected = message(opAvailability, {0});
    std::vector<uint8_t> clear = message(opNoValue, {0});
    expected.insert(expected.end(), clear.begin(), clear.end());
    EXPECT_EQ(sent([&](fbyteStream& s) { a.transmitState(s, opAvailability); }, 519), expected);
    a.setCommError(true);
    // With a comm error, only the availability byte is sent, with no following message.
    EXPECT_EQ(sent([&](fbyteStream& s) { a.transmitState(s, opAvailability); }, 519), message(opAvailability, {1}));
    a.setCommError(false);
    // After the comm error clears, the register still has no value, so only the single byte goes
    // out.
    EXPECT_EQ(sent([&](fbyteStream& s) { a.transmitState(s, opAvailability); }, 519), message(opAvailability, {0}))
        << "still without value: nothing follows";
}

// Builds a copy with a value first, so the effect of each availability message shows on it.
TEST_F(registerMessages, olderPeerTakesAvailabilityAsNoValueUntilOpcode8Follows) {
    gregister& a = loaded("BISTATE_REG A\nEND\n", "A");
    a.getBistateSupplement()->setValue(true, true);
    gregister& copy = mirrored(a, 519);
    relay(a, opFullState, 519);
    ASSERT_TRUE(copy.available());
    // A one-byte availability at 519 leaves the copy without value until the opNoValue message
    // restores it.
    receive(message(opAvailability, {0}), 519);
    EXPECT_TRUE(copy.noValue());
    receive(message(opNoValue, {0}), 519);
    EXPECT_TRUE(copy.available());
    // At 520 the availability payload has two bytes; the copy takes the first as its comm error
    // and keeps its value.
    receive(message(opAvailability, {1, 0}), 520);
    EXPECT_TRUE(copy.commError()) << "the error flag goes into commError";
    EXPECT_FALSE(copy.noValue());
}

// LOCAL YES makes every state opcode and the declaration write nothing, so a local register never
// reaches a peer.
TEST_F(registerMessages, localRegisterWritesNoByteAtAll) {
    gregister& a = loaded("ANALOG_REG A\n LOCAL YES\nEND\n", "A");
    for (uint8_t opcode : {opValue, opStatus, opNoValue, opMask, opAvailability, opFullState, opTitle, opUnits,
                           opDecimals, opHidden}) {
        EXPECT_TRUE(sent([&](fbyteStream& s) { a.transmitState(s, opcode); }, 520).empty()) << int(opcode);
    }
    EXPECT_TRUE(sent([&](fbyteStream& s) { a.transmitDeclaration(s); }, 520).empty());
}

// The sender state is set once; each version starts from an emptied mirror, so no copy keeps state
// from the previous version.
TEST_F(registerMessages, fullStateRoundTripsAtEveryVersion) {
    gregister& d = loaded("DIGITAL_REG D\n LEVEL ALARM\n HIDDEN YES\n ALARM_VALUES 7\nEND\n"
                          "ANALOG_REG A\n SET_UNITS NO, V\n SET_DECIMALS NO, 3\n MAXIMUM 50\nEND\n"
                          "STRING_REG S\nEND\n",
                          "D");
    gregister& a = *station->registers().find(gstr("A"));
    gregister& s = *station->registers().find(gstr("S"));
    // The digital register stores 7, its alarm value, and then -2. From 512 the copy's shown value
    // stays 7 while its value is -2; before 512 both are -2.
    d.getDigitalSupplement()->store(7);
    d.getDigitalSupplement()->store(-2);
    // 52.25 is above MAXIMUM 50, so the analog copy is abnormal at every version.
    a.getAnalogSupplement()->store(52.25);
    s.getStringSupplement()->store(gstr("en ligne"));
    // S is masked quietly, and its copy arrives masked at every version.
    s.setMasked(true, gflagChange::quiet);
    for (uint32_t version : versions) {
        SCOPED_TRACE(version);
        mirror.unload();
        gregister& dCopy = mirrored(d, version);
        gregister& aCopy = mirrored(a, version);
        gregister& sCopy = mirrored(s, version);
        for (gregister* r : {&d, &a, &s}) relay(*r, opFullState, version);
        EXPECT_EQ(dCopy.getDigitalSupplement()->value(), -2);
        EXPECT_EQ(dCopy.getDigitalSupplement()->shownValue(), version >= 512 ? 7 : -2);
        EXPECT_EQ(dCopy.hidden(), version >= 519);
        EXPECT_EQ(dCopy.condition(), gcondition::normal);
        EXPECT_TRUE(dCopy.available());
        EXPECT_DOUBLE_EQ(aCopy.getAnalogSupplement()->value(), 52.25);
        EXPECT_EQ(aCopy.condition(), gcondition::abnormal);
        EXPECT_EQ(aCopy.getAnalogSupplement()->getUnits(), gstr("V")) << "from the declaration at every version";
        EXPECT_EQ(aCopy.getAnalogSupplement()->getDecimals(), 3);
        EXPECT_EQ(sCopy.getStringSupplement()->value(), gstr("en ligne"));
        EXPECT_TRUE(sCopy.masked());
        EXPECT_FALSE(sCopy.available());
    }
}

// Units and decimals are set on the sender after the declaration, so the copy can get them only
// from a full state or from their own messages.
TEST_F(registerMessages, analogFullStateCarriesUnitsAndDecimalsFrom516) {
    gregister& a = loaded("ANALOG_REG A\nEND\n", "A");
    gregister& copy = mirrored(a, 520);
    ganalogSupplement& analog = *a.getAnalogSupplement();
    analog.setUnits(gstr("kPa"));
    analog.setDecimals(1);
    // At 515 the full state carries no units, so the copy's units stay null.
    relay(a, opFullState, 515);
    EXPECT_TRUE(copy.getAnalogSupplement()->getUnits().isNull());
    relay(a, opFullState, 516);
    EXPECT_EQ(copy.getAnalogSupplement()->getUnits(), gstr("kPa"));
    EXPECT_EQ(copy.getAnalogSupplement()->getDecimals(), 1);
    // Deleting the units and changing the decimals reach the copy through opUnits and opDecimals
    // at 520.
    analog.deleteUnits();
    analog.setDecimals(4);
    relay(a, opUnits, 520);
    relay(a, opDecimals, 520);
    EXPECT_TRUE(copy.getAnalogSupplement()->getUnits().isNull());
    EXPECT_EQ(copy.getAnalogSupplement()->getDecimals(), 4);
    // The sender's observer sees one stateChanged per units or decimals change, in the order made.
    EXPECT_EQ(observer.opcodes(), (std::vector<uint8_t>{opUnits, opDecimals, opUnits, opDecimals}));
}

// The declaration carries TITLE; a later opTitle message replaces both the title and the log title
// on the copy.
TEST_F(registerMessages, titleTravelsToTheNameDisplay) {
    gregister& a = loaded("BISTATE_REG A\n TITLE \"Porte abri\"\nEND\n", "A");
    gregister& copy = mirrored(a, 520);
    EXPECT_EQ(copy.title(), gstr("Porte abri"));
    struct display final : gregisterNameDisplay {
        int shown = 0;
        void showTitle() override { ++shown; }
    } nameDisplay;
    // The copy gets a name display before the message, so its single showTitle call is counted.
    copy.setNameDisplay(&nameDisplay);
    // The payload is the string "OK" in writeString form.
    receive(message(opTitle, {0x55, 0x57, 0x00, 0x02, 'O', 'K'}));
    EXPECT_EQ(copy.title(), gstr("OK"));
    EXPECT_EQ(copy.logTitle(), gstr("OK"));
    EXPECT_EQ(nameDisplay.shown, 1);
}

// The copy is driven by messages only. It shows the alarm, blinks its indicator and counts it, but
// it starts no program, sends no state message and logs nothing, although the sender declares
// ON_CONTROL P.
TEST_F(registerMessages, mirrorFollowsAnAlarmWithoutLoggingOrPrograms) {
    gregister& a = loaded("BISTATE_REG A\n LEVEL ALARM\n ON_CONTROL P\nEND\nPROGRAM P\nEND\n", "A");
    gregister& copy = mirrored(a, 520);
    recordingIndicator indicator;
    // The indicator records the copy's blinking, so the alarm and the later mask can be seen on
    // it.
    copy.addIndicator(indicator);
    takeLog();
    // Any earlier log entries were dropped just before, so the empty takeLog() below covers only
    // what this message caused.
    receive(message(opValue, {0, 1, 0, 0}));
    EXPECT_TRUE(copy.unacknowledgedAlarm());
    EXPECT_TRUE(indicator.blinking);
    EXPECT_EQ(mirrorObserver.newAlarms, std::vector<std::string>{"A"});
    EXPECT_EQ(mirror.alarmCounters().counts().unacknowledged, 1);
    EXPECT_TRUE(mirrorObserver.started.empty());
    EXPECT_TRUE(mirrorObserver.messages.empty());
    EXPECT_TRUE(takeLog().empty());
    // Masking the copy hides its abnormal state, stops the blinking and clears both mirror counts.
    receive(message(opMask, {1}));
    EXPECT_FALSE(copy.abnormalShown());
    EXPECT_FALSE(indicator.blinking);
    EXPECT_EQ(mirror.alarmCounters().counts().abnormal, 0);
    EXPECT_EQ(mirror.alarmCounters().counts().unacknowledged, 0);
}

// Every class's declaration is built once on the sender and decoded on an emptied mirror at each
// version.
TEST_F(registerMessages, declarationRecordRoundTripsAtEveryVersion) {
    loaded("BISTATE_REG B\n TITLE Porte\n LEVEL LATCHING ALARM\n AUTO_MASK NO\n MASK NO\n DELAY 100\nEND\n"
           "DIGITAL_REG D\n LEVEL STATUS\n ALARM_VALUES 3, -9\nEND\n"
           "ANALOG_REG A\n MINIMUM 0.5\n SET_UNITS YES, \"°C\"\n SET_DECIMALS NO, 1\n"
           " CALIBRATE 0, 0, 10, 100\nEND\n"
           "STRING_REG S\n TRIGGER FAIL\n TRIGGER2 \"E#{2}\"\nEND\n",
           "B");
    // repeatOn is set on the sender after the load, so only the declaration record can carry it to
    // the copy.
    station->registers().find(gstr("B"))->setRepeatOn(true);
    for (uint32_t version : versions) {
        SCOPED_TRACE(version);
        mirror.unload();
        auto copy = [&](const char* name) -> gregister& {
            return mirrored(*station->registers().find(gstr(name)), version);
        };
        gregister& b = copy("B");
        // The record's first byte is its format: 3 from 509, 1 before.
        EXPECT_EQ(sent([&](fbyteStream& s) { b.transmitDeclaration(s); }, version)[0], version >= 509 ? 3 : 1);
        EXPECT_TRUE(b.isDefined());
        EXPECT_EQ(b.title(), gstr("Porte"));
        // LEVEL LATCHING ALARM arrives as level 3 with the latch armed, and LEVEL STATUS for D
        // arrives as 2.
        EXPECT_EQ(b.level(), 3);
        EXPECT_EQ(b.latchState(), glatchState::armed);
        EXPECT_FALSE(b.followsCommunication());
        // MASK NO on the sender reaches the copy only from 518; before that the copy stays
        // maskable.
        EXPECT_EQ(b.maskable(), version < 518) << "not carried before 518: maskable";
        EXPECT_EQ(b.repeatOn(), version >= 509);
        EXPECT_TRUE(b.noValue());
        gregister& d = copy("D");
        EXPECT_EQ(d.level(), 2);
        // The alarm values keep their declared order, 3 then -9.
        EXPECT_EQ(d.getDigitalSupplement()->alarmValues(), (std::vector<int32_t>{3, -9}));
        ganalogSupplement& a = *copy("A").getAnalogSupplement();
        EXPECT_EQ(a.lowLimit(), 0.5);
        EXPECT_EQ(a.highLimit(), ganalogSupplement::noHighLimit);
        EXPECT_EQ(a.getUnits(), gstr("°C"));
        EXPECT_EQ(a.getDecimals(), 1);
        // CALIBRATE 0, 0, 10, 100 arrives as two points, the second with y equal to 100.
        ASSERT_EQ(a.calibration().points().size(), 2u);
        EXPECT_EQ(a.calibration().points()[1].y, 100);
        gstringSupplement& s = *copy("S").getStringSupplement();
        ASSERT_EQ(s.alarmStrings().size(), 2u);
        // Both TRIGGER patterns travel with the record; the copy matches "E12" with the second one
        // and "FAIL" with the first.
        EXPECT_TRUE(s.isAlarmText(gstr("E12")));
        EXPECT_TRUE(s.isAlarmText(gstr("FAIL")));
    }
}

// Receives the record with format 3 after skipping the format byte and the name; a copy built from
// a peer's record is never local.
TEST_F(registerMessages, receivedRegisterIsNeverLocal) {
    gregister& a = loaded("BISTATE_REG A\nEND\n", "A");
    int32_t references = 0;
    gregister* copy = mirror.registers().crossReference(gstr("A"), references);
    fmemoryStream in(sent([&](fbyteStream& s) { a.transmitDeclaration(s); }, 520));
    in.setProtocolVersion(520);
    readByte(in);
    readString(in);
    copy->receiveDeclaration(in, 3);
    EXPECT_FALSE(copy->isLocal());
}

// One malformed input: its description, its bytes, and the stream error its receive must throw.
struct badInput {
    const char* what;
    std::vector<uint8_t> bytes;
    fsocketError error;
};

// Each case is fed to the same mirror, which knows only A. Unknown opcodes, registers, check
// halves, units for a bistate register, and out-of-range latch states are bad data; input that
// ends too early is fsocketLost.
TEST_F(registerMessages, badMessagesEndInStreamErrors) {
    gregister& a = loaded("BISTATE_REG A\nEND\n", "A");
    mirrored(a, 520);
    const std::vector<badInput> cases = {
        {"an opcode that is no register-state opcode", {12, 0x55, 0x54, 0, 1, 'A'}, fsocketBadData},
        {"a register the mirror does not have", {7, 0x55, 0x54, 0, 1, 'Z', 0, 0, 0, 0}, fsocketBadData},
        {"a bad string check half", {7, 0x55, 0x55, 0, 1, 'A', 0, 0, 0, 0}, fsocketBadData},
        {"units for a bistate", message(opUnits, {0xFF, 0xFF, 0xFF, 0xFF}), fsocketBadData},
        {"a latch state above 2", message(opStatus, {0, 1, 3, 0}), fsocketBadData},
        {"a truncated status block", message(opStatus, {0, 1}), fsocketLost},
        {"a truncated identifier", {7, 0x55, 0x50, 0, 5, 'A'}, fsocketLost},
    };
    for (const badInput& c : cases) {
        // A value-initialized fsocketError stands for nothing thrown, so a case that decodes
        // without error fails the comparison.
        fsocketError thrown{};
        try {
            receive(c.bytes);
        } catch (fsocketError e) {
            thrown = e;
        }
        EXPECT_EQ(thrown, c.error) << c.what;
    }
}

// The lambda answers the error that receiveDeclaration throws, or a value-initialized fsocketError
// when it succeeds. Each altered copy of the same record changes one byte or drops bytes.
TEST_F(registerMessages, badDeclarationRecordsEndInStreamErrors) {
    gregister& a = loaded("DIGITAL_REG A\nEND\n", "A");
    std::vector<uint8_t> record = sent([&](fbyteStream& s) { a.transmitDeclaration(s); }, 520);
    auto receiveRecord = [&](std::vector<uint8_t> bytes) {
        fmemoryStream in(std::move(bytes));
        in.setProtocolVersion(520);
        const uint8_t format = readByte(in);
        int32_t references = 0;
        gregister* copy = mirror.registers().crossReference(readString(in), references);
        try {
            copy->receiveDeclaration(in, format);
        } catch (fsocketError e) {
            return e;
        }
        return fsocketError{};
    };
    // A digital register with no alarm values ends its record with the class code and a four-byte
    // count, so the count takes the last four bytes.
    const size_t classCode = record.size() - 5;  // before the alarm value count
    std::vector<uint8_t> badClass = record;
    badClass[classCode] = 4;
    EXPECT_EQ(receiveRecord(badClass), fsocketBadData);
    std::vector<uint8_t> badFormat = record;
    badFormat[0] = 2;
    EXPECT_EQ(receiveRecord(badFormat), fsocketBadData);
    std::vector<uint8_t> huge = record;
    // Setting the count's first byte to 0x7F makes the count huge. It is refused as bad data, not
    // reported as a lost stream.
    huge[record.size() - 4] = 0x7F;
    EXPECT_EQ(receiveRecord(huge), fsocketBadData);
    // Dropping the last byte leaves the count short, so the read runs out of bytes and reports
    // fsocketLost.
    std::vector<uint8_t> truncated(record.begin(), record.end() - 1);
    EXPECT_EQ(receiveRecord(truncated), fsocketLost);
    // The unaltered record decodes without error, which shows that each earlier failure came from
    // its alteration. This receive also fixes the mirror's A as digital.
    EXPECT_EQ(receiveRecord(record), fsocketError{});
    std::vector<uint8_t> otherClass = record;
    // A record naming the bistate class for a register that now holds the digital class is refused
    // as bad data.
    otherClass[classCode] = classBistate;
    EXPECT_EQ(receiveRecord(otherClass), fsocketBadData);
}

}  // namespace
}  // namespace korval
