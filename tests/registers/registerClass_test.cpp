// Register classes: the first class asked fixes it, a mismatch answers null, the
// operations a class lacks throw their texts, and what each class can alarm on.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/thrownText.h"
#include "net/memoryStream.h"
#include "registers/analogSupplement.h"
#include "registers/bistateSupplement.h"
#include "registers/digitalSupplement.h"
#include "registers/stringSupplement.h"
#include "registerFixture.h"

namespace korval {
namespace {

using test::registerFixture;
using test::thrownText;

using registerClass = registerFixture;

// crossReference creates a register with no class, so both recordType() and supplement() start out
// null.
TEST_F(registerClass, firstClassAskedFixesItAndAnotherAnswersNull) {
    int32_t references = 0;
    gregister* r = station->registers().crossReference(gstr("R"), references);
    EXPECT_EQ(r->recordType(), nullptr);
    EXPECT_EQ(r->supplement(), nullptr);
    // The first getter fixes the class to bistate and creates its supplement; later calls answer
    // that same object.
    gbistateSupplement* bistate = r->getBistateSupplement();
    ASSERT_NE(bistate, nullptr);
    EXPECT_EQ(r->recordType(), &grecordType::of(grecordKind::bistateRegister));
    EXPECT_EQ(r->getBistateSupplement(), bistate) << "the same class answers the same supplement";
    // setClass with the class already held answers the existing supplement instead of replacing
    // it.
    EXPECT_EQ(r->setClass(grecordType::of(grecordKind::bistateRegister)), bistate);
    // Each getter for another class answers null once a class is fixed.
    EXPECT_EQ(r->getAnalogSupplement(), nullptr);
    EXPECT_EQ(r->getDigitalSupplement(), nullptr);
    EXPECT_EQ(r->getStringSupplement(), nullptr);
    // A setClass with a different register class answers null and leaves the class and supplement
    // as they were.
    EXPECT_EQ(r->setClass(grecordType::of(grecordKind::stringRegister)), nullptr);
    EXPECT_EQ(r->recordType(), &grecordType::of(grecordKind::bistateRegister)) << "a mismatch changes nothing";
    EXPECT_EQ(r->supplement(), bistate);
}

// Each getter on an unclassed register fixes its own class, so all three classes can be created
// this way.
TEST_F(registerClass, eachGetterCreatesItsOwnClass) {
    int32_t references = 0;
    // A second crossReference with the same name answers the same register, which is why the
    // second fresh("S") already has the string class.
    auto fresh = [&](const char* name) { return station->registers().crossReference(gstr(name), references); };
    EXPECT_NE(fresh("D")->getDigitalSupplement(), nullptr);
    EXPECT_NE(fresh("A")->getAnalogSupplement(), nullptr);
    EXPECT_NE(fresh("S")->getStringSupplement(), nullptr);
    EXPECT_EQ(fresh("S")->recordType(), &grecordType::of(grecordKind::stringRegister));
}

// The string supplement has no polarity, units or decimals, so each of those calls throws a text
// naming the base-class method.
TEST_F(registerClass, operationsAClassLacksThrowTheirTexts) {
    int32_t references = 0;
    gregister* r = station->registers().crossReference(gstr("R"), references);
    // Fixes R as a string register, so every case below goes to a gregisterSupplement that lacks
    // these operations.
    gregisterSupplement& s = *r->getStringSupplement();
    fmemoryStream stream;
    // Opcodes 79 and 80 fall outside what the string class handles; the last case shows that the
    // register's own transmitState hands an unknown opcode to its supplement, which throws.
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[&] { s.getPolarity(); }, "gregisterSupplement::getPolarity() was called"},
        {[&] { s.setPolarity(true); }, "gregisterSupplement::setPolarity() was called"},
        {[&] { s.getUnits(); }, "gregisterSupplement::getUnits() was called"},
        {[&] { s.setUnits(gstr("V")); }, "gregisterSupplement::setUnits() was called"},
        {[&] { s.deleteUnits(); }, "gregisterSupplement::deleteUnits() was called"},
        {[&] { s.getDecimals(); }, "gregisterSupplement::getDecimals() was called"},
        {[&] { s.setDecimals(1); }, "gregisterSupplement::setDecimals() was called"},
        {[&] { s.updateChangedUserData(); }, "gregisterSupplement::updateChangedUserData() was called"},
        {[&] { s.transmitState(stream, 79); }, "illegal opcode in gregisterSupplement::transmitState()"},
        {[&] { s.receiveState(stream, 80); }, "illegal opcode in gregisterSupplement::receiveState()"},
        {[&] { r->transmitState(stream, 99); }, "illegal opcode in gregisterSupplement::transmitState()"},
    };
    // thrownText runs the call and answers the text it threw, so each case compares the exact
    // message.
    for (const auto& [call, text] : cases) EXPECT_EQ(thrownText(call), text);
    // An analog supplement also rejects an opcode it does not handle and has no polarity, so both
    // calls throw the same base-class texts.
    ganalogSupplement& analog = *station->registers().crossReference(gstr("A"), references)->getAnalogSupplement();
    EXPECT_EQ(thrownText([&] { analog.transmitState(stream, 7); }), "illegal opcode in gregisterSupplement::transmitState()");
    EXPECT_EQ(thrownText([&] { analog.getPolarity(); }), "gregisterSupplement::getPolarity() was called");
}

// R was never given a class, so both transmit calls find a null supplement and throw.
TEST_F(registerClass, misusesOfTheClassThrowTheirTexts) {
    int32_t references = 0;
    gregister* r = station->registers().crossReference(gstr("R"), references);
    fmemoryStream stream;
    EXPECT_EQ(thrownText([&] { r->transmitState(stream, 7); }), "supplement NULL in gregister::transmitState()");
    EXPECT_EQ(thrownText([&] { r->transmitDeclaration(stream); }), "supplement NULL in gregister::transmitDeclaration()");
    // Each call throws before writing, so the stream stays empty.
    EXPECT_TRUE(stream.bytes().empty()) << "nothing written before the fault";
    // A driver record type is no register class, so setClass throws and the class stays unset.
    EXPECT_EQ(thrownText([&] { r->setClass(grecordType::of(grecordKind::driver)); }),
              "record type not a register class in gregister::setClass()");
    EXPECT_EQ(r->recordType(), nullptr);
}

// With LEVEL STATUS, a bistate register can always alarm; the other classes can alarm only once
// they declare an alarm condition (ALARM_VALUES, MAXIMUM or TRIGGER).
TEST_F(registerClass, whatEachClassCanAlarmOn) {
    ASSERT_EQ(load("BISTATE_REG B\n LEVEL STATUS\nEND\n"
                   "DIGITAL_REG D0\n LEVEL STATUS\nEND\nDIGITAL_REG D1\n LEVEL STATUS\n ALARM_VALUES 3\nEND\n"
                   "ANALOG_REG A0\n LEVEL STATUS\nEND\nANALOG_REG A1\n LEVEL STATUS\n MAXIMUM 5\nEND\n"
                   "STRING_REG S0\n LEVEL STATUS\nEND\nSTRING_REG S1\n LEVEL STATUS\n TRIGGER FAIL\nEND\n"
                   "STRING_REG N\n LEVEL NONE\nEND\n")
                  .code,
              gloadCode::ok);
    // Looks each register up by name after the load and asks it directly.
    auto can = [&](const char* name) { return station->registers().find(gstr(name))->canAlarm(); };
    EXPECT_TRUE(can("B"));
    EXPECT_FALSE(can("D0"));
    EXPECT_TRUE(can("D1"));
    EXPECT_FALSE(can("A0"));
    EXPECT_TRUE(can("A1"));
    EXPECT_FALSE(can("S0"));
    EXPECT_TRUE(can("S1"));
    EXPECT_TRUE(can("N")) << "level NONE can alarm in every class";
}

}  // namespace
}  // namespace korval
