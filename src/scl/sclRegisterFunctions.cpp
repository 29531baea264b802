// The functions that read registers, parameters, the program, the user and the
// network. Each flag is read once from the register's atomics, the texts under the
// register's locks: a reading is true of some moment, not of the whole call.
#include "scl/sclRegisterFunctions.h"

#include "registers/analogSupplement.h"
#include "registers/bistateSupplement.h"
#include "registers/digitalSupplement.h"
#include "registers/parameter.h"
#include "registers/register.h"
#include "registers/stringSupplement.h"
#include "scl/program.h"
#include "scl/sclNumbersFromText.h"
#include "scl/sclRegisterAccess.h"
#include "scl/sclRunningStation.h"
#include "stationfile/declarationContext.h"
#include "users/security.h"

namespace korval {

namespace {

// The first argument is the register's name; an unknown name is error 93, placed at that
// argument's text.
gregister& named(sclTask& task, sclValue* a, const uint32_t* positions) {
    return sclRegisterNamed(task, a[0].string(), positions[0]);
}

// Masked for either reason, or cut off from its equipment.
bool maskedOrInError(const gregister& r) { return r.masked() || r.internallyMasked() || r.commError(); }

// A null text gives the empty string, so STRVAL and the log-string functions give "" where nothing
// is stored.
gstr textOrEmpty(gstr text) { return text.isNull() ? gstr("") : text; }

}  // namespace

// The class is checked before the mask, so a register of another class is error 103 even when
// masked; a masked or faulted analog reads 0, not its last value.
void sclAnavalFunction(sclTask& task, sclValue& result, sclValue* a, const uint32_t* positions) {
    gregister& r = named(task, a, positions);
    const double value = sclAnalogOf(task, r, positions[0]).value();
    result.setNumber(maskedOrInError(r) ? 0 : value);
}

// The limits are read whatever the mask or fault state.
void sclAnamaxFunction(sclTask& task, sclValue& result, sclValue* a, const uint32_t* positions) {
    result.setNumber(sclAnalogOf(task, named(task, a, positions), positions[0]).highLimit());
}

void sclAnaminFunction(sclTask& task, sclValue& result, sclValue* a, const uint32_t* positions) {
    result.setNumber(sclAnalogOf(task, named(task, a, positions), positions[0]).lowLimit());
}

// The value is stored signed and read as unsigned.
void sclDigvalFunction(sclTask& task, sclValue& result, sclValue* a, const uint32_t* positions) {
    gregister& r = named(task, a, positions);
    // The cast is taken before the mask test: a stored -1 reads 4294967295, and a masked register
    // then reads 0.
    const auto value = static_cast<uint32_t>(sclDigitalOf(task, r, positions[0]).value());
    result.setNumber(maskedOrInError(r) ? 0 : value);
}

// A bistate's value is its condition.
void sclBstvalFunction(sclTask& task, sclValue& result, sclValue* a, const uint32_t* positions) {
    gregister& r = named(task, a, positions);
    // Called only for its class check (error 103); the value comes from the register's condition.
    sclBistateOf(task, r, positions[0]);
    // True only when abnormal and neither masked nor in error; any other condition gives false.
    result.setBoolean(r.condition() == gcondition::abnormal && !maskedOrInError(r));
}

void sclBstdlyFunction(sclTask& task, sclValue& result, sclValue* a, const uint32_t* positions) {
    // The response time is held in milliseconds and given in seconds: 2500 reads 2.5.
    result.setNumber(sclBistateOf(task, named(task, a, positions), positions[0]).responseTime() / 1000.0);
}

void sclStrvalFunction(sclTask& task, sclValue& result, sclValue* a, const uint32_t* positions) {
    // Unlike the other value functions, a string register's value is given even when masked or in
    // error.
    result.setString(textOrEmpty(sclStringOf(task, named(task, a, positions), positions[0]).value()));
}

void sclOnLogStrFunction(sclTask& task, sclValue& result, sclValue* a, const uint32_t* positions) {
    // No class check: the log strings of a register of any class are read.
    result.setString(textOrEmpty(named(task, a, positions).transitionText(gregister::logEvent::on)));
}

void sclOffLogStrFunction(sclTask& task, sclValue& result, sclValue* a, const uint32_t* positions) {
    result.setString(textOrEmpty(named(task, a, positions).transitionText(gregister::logEvent::off)));
}

void sclRegNameFunction(sclTask& task, sclValue& result, sclValue* a, const uint32_t* positions) {
    result.setString(named(task, a, positions).logTitle());
}

// In alarm: abnormal, or latched after it was.
void sclRegStatFunction(sclTask& task, sclValue& result, sclValue* a, const uint32_t* positions) {
    // REGSTAT stays true while latched: a register back to normal but still latched reads true
    // unless masked or in error.
    const gregister& r = named(task, a, positions);
    const bool alarm = r.condition() == gcondition::abnormal || r.latchState() == glatchState::latched;
    result.setBoolean(alarm && !maskedOrInError(r));
}

void sclRegErrFunction(sclTask& task, sclValue& result, sclValue* a, const uint32_t* positions) {
    const gregister& r = named(task, a, positions);
    // A masked register's communication fault is hidden: it reads false under either mask.
    result.setBoolean(r.commError() && !r.masked() && !r.internallyMasked());
}

void sclRegMaskFunction(sclTask& task, sclValue& result, sclValue* a, const uint32_t* positions) {
    const gregister& r = named(task, a, positions);
    result.setBoolean(r.masked() || r.internallyMasked());
}

void sclRegHiddenFunction(sclTask& task, sclValue& result, sclValue* a, const uint32_t* positions) {
    result.setBoolean(named(task, a, positions).hidden());
}

void sclParamTextFunction(sclTask& task, sclValue& result, sclValue* a, const uint32_t* positions) {
    result.setString(sclParameterNamed(task, a[0].string(), positions[0]).value());
}

void sclParamNumberFunction(sclTask& task, sclValue& result, sclValue* a, const uint32_t* positions) {
    result.setNumber(sclPrefixedValue(sclParameterNamed(task, a[0].string(), positions[0]).value()));
}

void sclParamBooleanFunction(sclTask& task, sclValue& result, sclValue* a, const uint32_t* positions) {
    const gstr text = sclParameterNamed(task, a[0].string(), positions[0]).value();
    // Only "ON", in any case, is true: "on" gives true; "OFF", "1" and "" give false.
    result.setBoolean(gstr::compareNoCase(text.view(), "ON") == 0);
}

void sclPrgNameFunction(sclTask& task, sclValue& result, sclValue*, const uint32_t*) {
    result.setString(task.programName());
}

namespace {

// The default is nobody, at lowestUserLevel.
struct userAtThisComputer {
    std::string name;  // empty: nobody
    int32_t level = lowestUserLevel;
};

// Null both without a station at work and when the station runs without users.
const gsecurity* securityOf(const sclTask& task) {
    const sclRunningStation* running = sclStationAtWork(task);
    return running ? running->security() : nullptr;
}

userAtThisComputer userOf(const sclTask& task) {
    const gsecurity* security = securityOf(task);
    if (!security) return {};
    const gsecurityStatus status = security->status();
    // A user signed on anywhere but locally counts as nobody here.
    if (!status.signedOn || status.signedOn->source.place != gsignOnPlace::local) return {};
    return {status.signedOn->name, status.signedOn->level};
}

}  // namespace

void sclUsrFunction(sclTask& task, sclValue& result, sclValue*, const uint32_t*) {
    result.setString(std::string_view(userOf(task).name));
}

void sclUsrLvlFunction(sclTask& task, sclValue& result, sclValue*, const uint32_t*) {
    const userAtThisComputer user = userOf(task);
    // Nobody gives 0; a signed-on user's level is given less one, so a stored level 3 reads 2.
    result.setNumber(user.name.empty() ? 0 : user.level - 1);
}

// Eleven privileges are named; index 12 asks for the highest level.
void sclUsrPrvFunction(sclTask& task, sclValue& result, sclValue* a, const uint32_t* positions) {
    const uint32_t index = a[0].unsignedValue();
    // Indexes from 0 to privilegeCount + 1 are accepted; a higher one is error illegalValue at the
    // argument.
    if (index > privilegeCount + 1) task.failAt(sclErr::illegalValue, positions[0]);
    const gsecurity* security = securityOf(task);
    // Without security, the level in force is lowestUserLevel.
    const int32_t inForce = security ? security->status().levelInForce : lowestUserLevel;
    int32_t needed = highestUserLevel;
    // Index privilegeCount + 1 keeps needed at highestUserLevel: it asks whether the highest level
    // is in force.
    if (index <= privilegeCount) {
        const auto privilege = static_cast<gprivilege>(index);
        // Without a security object, the levels come from the station's machine settings, so a
        // privilege set at the lowest level is still granted.
        needed = security ? security->levels().levelOf(privilege)
                          : gprivilegeLevels(task.station().services().machineSettings).levelOf(privilege);
    }
    // Granted when the level in force reaches the needed one: needed 3 with 2 in force gives
    // false.
    result.setBoolean(needed <= inForce);
}

void sclNetUpFunction(sclTask& task, sclValue& result, sclValue*, const uint32_t*) {
    const sclRunningStation* running = sclStationAtWork(task);
    // False without a station at work; otherwise the runtime answers.
    result.setBoolean(running && running->networkUp());
}

}  // namespace korval
