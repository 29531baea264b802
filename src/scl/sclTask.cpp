// sclTask: construction with program arguments, the variable table, faults and
// limits.
#include "scl/sclTask.h"

#include <algorithm>
#include <cstdlib>

#include "drivers/portGrabs.h"
#include "foundation/nameHash.h"
#include "platform/settingsStore.h"
#include "scl/program.h"
#include "stationfile/declarationContext.h"

namespace korval {

namespace {

// The type picks the variable class: a STRING or BOOLEAN type gets its own classes, and any other
// type gets the numerical ones. isArray then chooses between the array and the scalar form.
std::unique_ptr<sclVariable> makeVariable(const gstr& name, uint32_t type, bool isArray) {
    switch (type) {
    case sclValue::STRING:
        if (isArray) return std::make_unique<sclStringArray>(name);
        return std::make_unique<sclStringVariable>(name);
    case sclValue::BOOLEAN:
        if (isArray) return std::make_unique<sclBooleanArray>(name);
        return std::make_unique<sclBooleanVariable>(name);
    default:
        if (isArray) return std::make_unique<sclNumericalArray>(name);
        return std::make_unique<sclNumericalVariable>(name);
    }
}

// Megabytes, when "Settings\ScriptMemoryLimit" names none above 0.
constexpr int32_t defaultMemoryLimit = 256;

// The name's last character decides its type. For example, "A$" is a string, "B%" is a boolean,
// and "C", or an empty name, is a number.
uint32_t typeOfName(const gstr& name) {
    const char last = name.isEmpty() ? '\0' : name[name.length() - 1];
    if (last == '$') return sclValue::STRING;
    if (last == '%') return sclValue::BOOLEAN;
    return sclValue::NUMBER;
}

}  // namespace

uint64_t sclMemoryCeiling(const gdeclarationContext& station) {
    const int32_t megabytes =
        station.services().machineSettings.readNumber("Settings", "ScriptMemoryLimit", defaultMemoryLimit);
    // A setting of 0 or below falls back to 256. Shifting megabytes left by 20 turns them into
    // bytes, so 256 becomes 268435456.
    return uint64_t(megabytes > 0 ? megabytes : defaultMemoryLimit) << 20;
}

sclTask::sclTask(const gprogram& program, const sclProgramArguments& arguments, sclTaskEnvironment& environment)
    : sclTask(program, arguments, environment, sclMemoryCeiling(program.station())) {}

sclTask::sclTask(const gprogram& program, const sclProgramArguments& arguments, sclTaskEnvironment& environment,
                 uint64_t memoryCeiling)
    : program_(program),
      environment_(environment),
      words_(sclKeywordTable::instance().words()),
      text_(program.text().c_str()),
      textLength_(program.text().length()),
      read_(text_),
      wordStart_(text_),
      memoryCeiling_(memoryCeiling),
      variableTable_(gnameHashPolicyNoCase::instance, 20),
      cache_(size_t(textLength_) + 1) {
    // Cached read positions use nameBit as a flag, so a text offset must stay below it. This check
    // is thrown as a plain string, not as an sclError.
    if (textLength_ >= nameBit) throw "program text too long in sclTask::sclTask()";
    // Arguments are walked last to first, and a name already entered is skipped. So when two
    // arguments share a name (letter case ignored), the last one's value is the one kept.
    for (auto argument = arguments.rbegin(); argument != arguments.rend(); ++argument) {
        if (findVariable(argument->name)) continue;
        const uint32_t type = argument->value.baseType();
        if (type != sclValue::STRING && type != sclValue::NUMBER && type != sclValue::BOOLEAN) {
            throw "illegal argument value type in sclTask::sclTask()";
        }
        // The value must match the name's suffix; for example, "N$" needs a STRING value.
        if (type != typeOfName(argument->name)) throw "argument type mismatch in sclTask::sclTask()";
        sclVariable* variable = enterVariable(argument->name, false, "entering argument variable failed in sclTask::sclTask()");
        sclValue value = argument->value;
        variable->setValueDirect(*this, std::move(value));
    }
}

sclTask::~sclTask() = default;

sclVariable* sclTask::findVariable(const gstr& name) const {
    return static_cast<sclVariable*>(variableTable_.lookup(name));
}

sclVariable* sclTask::getVariable(const gstr& name) {
    if (sclVariable* found = findVariable(name)) return found;
    return enterVariable(name, false, "entering variable failed in sclTask::getVariable()");
}

sclVariable* sclTask::enterVariable(const gstr& name, bool isArray, const char* failure) {
    // Owned before it is entered, so that no failure leaves the table naming a
    // variable that is gone.
    variables_.push_back(makeVariable(name, typeOfName(name), isArray));
    sclVariable* variable = variables_.back().get();
    // When the table refuses the entry, the variable just owned is dropped again before the
    // failure text is thrown.
    if (!variableTable_.enter(variable)) {
        variables_.pop_back();
        throw failure;
    }
    return variable;
}

gdeclarationContext& sclTask::station() const { return program_.station(); }

uint32_t sclTask::lineOf(uint32_t position) const {
    const uint32_t end = std::min(position, textLength_);
    return 1 + static_cast<uint32_t>(std::count(text_, text_ + end, '\n'));
}

// The error is placed at the start of the last word read.
void sclTask::fail(sclErr number) const { throw sclError{number, wordPosition()}; }

void sclTask::failAt(sclErr number, uint32_t position) const { throw sclError{number, position}; }

void sclTask::holdMemory(uint64_t released, uint64_t taken) {
    // This expects released to be at most memoryHeld_. Comparing taken against ceiling minus
    // others cannot wrap, because memoryHeld_ never passes the ceiling. For example, with ceiling
    // 100, held 60, released 10 and taken 50, held becomes 100; with taken 51 the call fails and
    // held stays 60.
    const uint64_t others = memoryHeld_ - released;
    if (taken > memoryCeiling_ - others) fail(sclErr::arrayTooLarge);
    memoryHeld_ = others + taken;
}

void sclTask::checkLengthLimit(uint64_t length) const {
    if (length > limits_.stringLength) fail(sclErr::overflow);
}

void sclTask::checkStringLength(uint64_t length) const {
    checkLengthLimit(length);
    // Nothing is held here; the length is only compared with what is left beside the variables.
    if (length > memoryLeft()) fail(sclErr::arrayTooLarge);
}

void sclTask::growHeldString(uint64_t from, uint64_t to) {
    checkLengthLimit(to);
    holdMemory(from, to);
}

namespace {

// An argument's string buffer is kept for the next call up to this length; a longer
// one is released with the call, so that idle frames hold little.
constexpr uint32_t keptArgumentLength = 4096;

}  // namespace

sclTask::argumentFrame::argumentFrame(sclTask& task, uint32_t count) : task_(task), count_(count) {
    // A new depth gets its frame when it is first reached. Deeper frames stay for reuse, and a
    // frame only grows when a call needs more values.
    if (task.argumentDepth_ == task.argumentFrames_.size()) task.argumentFrames_.emplace_back();
    std::vector<sclValue>& frame = task.argumentFrames_[task.argumentDepth_];
    if (frame.size() < count) frame.resize(count);
    values_ = frame.data();
    // resetKeepingRoom keeps the string buffers so that the next copies reuse them.
    for (uint32_t i = 0; i < count; ++i) values_[i].resetKeepingRoom();
    ++task.argumentDepth_;
}

sclTask::argumentFrame::~argumentFrame() {
    for (uint32_t i = 0; i < count_; ++i) {
        // Strings over 4096 bytes are cleared when the call ends.
        if (values_[i].string().length() > keptArgumentLength) values_[i].string().clear();
    }
    // Frames must end in the reverse order of their making, since the depth is a plain counter.
    --task_.argumentDepth_;
}

void sclTask::handOverPendingLine() {
    // This prints only when the line is still open and holds text.
    if (pendingOpen_ && !pendingText_.isEmpty()) environment_.doPrint(sclPrintKind::print, pendingText_);
}

gstr sclTask::programName() const {
    // An empty title falls back to the program's name.
    if (!program_.title().isEmpty()) return program_.title();
    return program_.name();
}

}  // namespace korval
