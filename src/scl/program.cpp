// gprogram: CODE lines, program options and the line-number table.
#include "scl/program.h"

#include "registers/register.h"
#include "registers/registerContext.h"
#include "scl/sclError.h"
#include "stationfile/declarationValues.h"
#include "stationfile/stationKeywordIds.h"

namespace korval {

// Each keyword of a program's declaration arrives here; a field error is returned as it stands,
// and keywords this class does not know go to gdeclaredObject.
greceiveResult gprogram::receiveKeyword(int32_t id, const gstr& value) {
    switch (id) {
        case kwCODE: {
            gstr line;
            greceiveResult result = singleField(value, line);
            if (result != greceiveResult::accepted) return result;
            // The line feed goes only between lines: CODE "A" then CODE "B" gives "A\nB".
            if (!text_.isNull()) text_.append('\n');
            text_.append(line.view());
            return result;
        }
        case kwEXEC_AT_STARTUP: return yesNoOnce(value, execAtStartup_);
        case kwSHOW_ALWAYS: return yesNoOnce(value, showAlways_);
        case kwIN_MENU: return yesNoOnce(value, inMenu_);
        case kwTRIGGER:
        // TRIGGER binds to the register turning on, TRIGGER2 to it turning off.
        case kwTRIGGER2: return receiveTrigger(value, id == kwTRIGGER);
        case kwINTERVAL: {
            // parseProgramInterval never yields 0, so a nonzero value means INTERVAL was already
            // given.
            if (intervalSeconds_) return greceiveResult::twice;
            gstr text;
            greceiveResult result = singleField(value, text);
            if (result != greceiveResult::accepted) return result;
            const auto seconds = parseProgramInterval(text.view());
            if (!seconds) return greceiveResult::badValue;
            intervalSeconds_ = *seconds;
            return result;
        }
        case kwLIMIT: return singleFieldOnce(value, limit_);
        case kwSCHEDULE: {
            gstr text;
            greceiveResult result = singleField(value, text);
            if (result != greceiveResult::accepted) return result;
            const auto schedule = parseProgramSchedule(text.view());
            if (!schedule) return greceiveResult::badValue;
            // SCHEDULE may repeat; each value is kept in file order.
            schedules_.push_back(*schedule);
            return result;
        }
        default: return gdeclaredObject::receiveKeyword(id, value);
    }
}

// One field naming a register of the station, found or made by cross reference.
greceiveResult gprogram::receiveTrigger(const gstr& value, bool turningOn) {
    // The station may not be a register context; the name field is still checked first, so its own
    // errors win over badValue.
    auto* registers = dynamic_cast<gregisterContext*>(&station());
    gstr name;
    greceiveResult result = nameField(value, name);
    if (result != greceiveResult::accepted) return result;
    if (!registers) return greceiveResult::badValue;
    triggers_.push_back({registers->registers().crossReference(name, registers->undefinedReferences()), turningOn});
    return result;
}

void gprogram::finish() {
    gdeclaredObject::finish();
    // With no triggers, no end-of-file check is registered.
    if (triggers_.empty()) return;
    // The binding waits for the end of the file so that registers named before their declaration
    // exist by then; the check always reports success.
    station().checkAtEndOfFile([this](std::string&) {
        for (const registerTrigger& trigger : triggers_) {
            trigger.watched->addTriggeredProgram(
                trigger.turningOn ? gregister::controlEvent::on : gregister::controlEvent::off, *this);
        }
        return true;
    });
}

const std::unordered_map<uint32_t, uint32_t>& gprogram::lineTable() const {
    // Programs may ask for the table from several threads at once.
    std::lock_guard lock(lineTableLock_);
    if (!lineTableBuilt_) {
        // If this throws, lineTableBuilt_ stays false, so the next call builds again and throws
        // the same error.
        lineTable_ = buildLineTable(text_);
        lineTableBuilt_ = true;
    }
    return lineTable_;
}

namespace {

bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// For "10 PRINT\n  20\tX=1" the table holds 10 -> 3 (the P) and 20 -> 14 (the X). Lines that do
// not start with a digit after blanks and tabs are skipped.
std::unordered_map<uint32_t, uint32_t> buildLineTable(const gstr& text) {
    std::unordered_map<uint32_t, uint32_t> table;
    const char* s = text.c_str();
    const uint32_t end = text.length();
    // The <= lets the last line run even without a final line feed; after it, lineStart passes
    // end.
    for (uint32_t lineStart = 0; lineStart <= end;) {
        uint32_t i = lineStart;
        while (i < end && isBlankOrTab(s[i])) ++i;
        if (i < end && isDigitByte(s[i])) {
            const uint32_t numberStart = i;
            uint64_t number = 0;
            for (; i < end && isDigitByte(s[i]); ++i) {
                number = number * 10 + static_cast<uint32_t>(s[i] - '0');
                // Checking at each digit keeps number within 32 bits before the next multiply, so
                // the 64-bit sum itself cannot overflow.
                if (number > UINT32_MAX) throw sclError{sclErr::illegalLineNumber, numberStart};
            }
            // "10.5" is not a line number.
            if (i < end && s[i] == '.') throw sclError{sclErr::illegalLineNumber, numberStart};
            while (i < end && isBlankOrTab(s[i])) ++i;
            // "10 20" is rejected: a second number cannot follow the label.
            if (i < end && isDigitByte(s[i])) throw sclError{sclErr::commandOrAssignmentExpected, i};
            // The offset is that of the first non-blank after the number; a line holding only a
            // number maps to its line feed or the end of the text.
            if (!table.emplace(static_cast<uint32_t>(number), i).second) {
                throw sclError{sclErr::duplicateLineNumber, numberStart};
            }
        }
        while (i < end && s[i] != '\n') ++i;
        lineStart = i + 1;
    }
    return table;
}

}  // namespace korval
