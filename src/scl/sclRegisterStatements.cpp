// The register and parameter statements: each reads its register (93, 103) and its
// value, then hands the change to the station at work (sclRunningStation).
#include "scl/sclRegisterStatements.h"

#include <algorithm>
#include <limits>

#include "registers/analogSupplement.h"
#include "registers/bistateSupplement.h"
#include "registers/digitalSupplement.h"
#include "registers/parameter.h"
#include "registers/register.h"
#include "registers/stringSupplement.h"
#include "scl/sclProgramStatements.h"
#include "scl/sclRegisterAccess.h"
#include "scl/sclRunningStation.h"
#include "scl/sclTask.h"
#include "scl/sclTextFromNumbers.h"

namespace korval {

namespace {

using limitSide = sclRunningStation::limitSide;
using logEvent = gregister::logEvent;

// The first argument, a register name; end says whether more follow.
struct namedRegister {
    // The register found by name; error 93 has already been raised by sclRegisterNamed.
    gregister& target;
    uint32_t position;  // of the name, for the class fault
    sclKeyword* end;    // the word that ended the name
};
// end tells the parser whether the name must be followed by more arguments (more) or must end the
// statement (last).
namedRegister readRegister(sclTask& task, sclArgumentEnd end) {
    sclValue name;
    // Taken before parseArgument moves past the name, so errors 93 and 103 point at the name's
    // start.
    const uint32_t position = task.readPosition();
    sclKeyword* word = task.parseArgument(name, sclValue::STRING, end);
    return {sclRegisterNamed(task, name.string(), position), position, word};
}

// The statement's one and only further argument.
struct lastValue {
    sclValue value;
    // Where the value's text starts, so a later check of the value, such as sclDelayMilliseconds,
    // can place its error there.
    uint32_t position;
    // The word that ended the statement, handed to task.endOf.
    sclKeyword* end;
};
// mask is the set of value kinds the argument may take; the argument must end the statement.
lastValue readLast(sclTask& task, uint32_t mask) {
    lastValue last{{}, task.readPosition(), nullptr};
    last.end = task.parseArgument(last.value, mask, sclArgumentEnd::last);
    return last;
}

// The station at work, asked for once the arguments were checked (error 30 without one).
class stationToChange {
public:
    // statement is the position of the statement's word, where error 30 is placed.
    stationToChange(const sclTask& task, uint32_t statement) : task_(task), statement_(statement) {}
    // Each call asks the task anew; the lambdas call it only after their own checks, so errors 93,
    // 103 and value errors come before 30.
    sclRunningStation& operator()() const { return sclStationToChange(task_, statement_); }

private:
    const sclTask& task_;
    uint32_t statement_;
};

// Statements of one register argument: r$, then change it.
template <class Change>
sclState onRegister(sclTask& task, Change change) {
    // Taken before any argument is parsed, so error 30 points at the statement's word, not at the
    // name.
    const uint32_t statement = task.wordPosition();
    const namedRegister r = readRegister(task, sclArgumentEnd::last);
    // Nothing else is checked here, so these statements take a register of any class; the station
    // is asked for right after the name.
    change(sclStationToChange(task, statement), r.target);
    return task.endOf(r.end);
}

// Statements of a register and a value: r$, v, then change checks the register's
// class and the value before it asks for the station.
template <class Change>
sclState onRegisterWithValue(sclTask& task, uint32_t mask, Change change) {
    // Built with the word's position but not asked yet: the order is name (93), value (type
    // errors), class (103), then station (30).
    const stationToChange station(task, task.wordPosition());
    const namedRegister r = readRegister(task, sclArgumentEnd::more);
    lastValue last = readLast(task, mask);
    change(station, r, last);
    return task.endOf(last.end);
}

sclState setLimit(sclTask& task, limitSide side) {
    return onRegisterWithValue(task, sclValue::NUMBER, [&task, side](const stationToChange& station,
                                                                     const namedRegister& r, const lastValue& x) {
        // Called only for the class check; the limit is handed over by register, not through the
        // supplement.
        sclAnalogOf(task, r.target, r.position);
        station().queueLimit(r.target, side, x.value.number());
    });
}

sclState clearLimit(sclTask& task, limitSide side) {
    const uint32_t statement = task.wordPosition();
    const namedRegister r = readRegister(task, sclArgumentEnd::last);
    // Class checked before the station is asked for, so a wrong class is 103 even without a
    // station at work.
    sclAnalogOf(task, r.target, r.position);
    // Clearing a limit queues the supplement's "no limit" value for that side, through the same
    // queueLimit call as setting one.
    const double none = side == limitSide::low ? ganalogSupplement::noLowLimit : ganalogSupplement::noHighLimit;
    sclStationToChange(task, statement).queueLimit(r.target, side, none);
    return task.endOf(r.end);
}

sclState queueOnRegister(sclTask& task, void (*change)(gregister&)) {
    return onRegister(task, [change](sclRunningStation& station, gregister& target) {
        // The change runs later on the processing queue, not within the statement, and holds the
        // register by reference.
        station.queueRegisterChange([&target, change] { change(target); });
    });
}

// One log string replaced, the other kept as the user left it.
void setLogString(sclRunningStation& station, gregister& r, logEvent which, const gstr& text) {
    // setLogStrings takes both texts, so the side not being changed is read from its user log
    // string and handed back unchanged.
    if (which == logEvent::on) {
        station.setLogStrings(r, text, r.userLogString(logEvent::off));
    } else {
        station.setLogStrings(r, r.userLogString(logEvent::on), text);
    }
}

sclState setLogStringStatement(sclTask& task, logEvent which) {
    return onRegisterWithValue(task, sclValue::STRING,
                               [which](const stationToChange& station, const namedRegister& r, const lastValue& s) {
                                   // No class check: a register of any class takes log strings.
                                   setLogString(station(), r.target, which, s.value.string());
                               });
}

sclState revertLogStringStatement(sclTask& task, logEvent which) {
    return onRegister(task, [which](sclRunningStation& station, gregister& target) {
        // An empty text gives the declared log string back.
        setLogString(station, target, which, gstr(""));
    });
}

}  // namespace

sclState sclSetanaval(sclTask& task, sclState) {
    return onRegisterWithValue(task, sclValue::NUMBER,
                               [&task](const stationToChange& station, const namedRegister& r, const lastValue& x) {
                                   ganalogSupplement& analog = sclAnalogOf(task, r.target, r.position);
                                   // The number is copied into the change now; the supplement is
                                   // written later on the processing queue.
                                   station().queueRegisterChange([&analog, v = x.value.number()] { analog.store(v); });
                               });
}

sclState sclSetanamin(sclTask& task, sclState) { return setLimit(task, limitSide::low); }
sclState sclSetanamax(sclTask& task, sclState) { return setLimit(task, limitSide::high); }
sclState sclClranamin(sclTask& task, sclState) { return clearLimit(task, limitSide::low); }
sclState sclClranamax(sclTask& task, sclState) { return clearLimit(task, limitSide::high); }

// A program's value takes effect at once, without the response time.
sclState sclSetbstval(sclTask& task, sclState) {
    return onRegisterWithValue(task, sclValue::BOOLEAN,
                               [&task](const stationToChange& station, const namedRegister& r, const lastValue& b) {
                                   // Checked before the station is asked for, so a wrong class is
                                   // 103 even without a station at work.
                                   gbistateSupplement& bistate = sclBistateOf(task, r.target, r.position);
                                   station().queueRegisterChange(
                                       [&bistate, on = b.value.boolean()] { bistate.setValue(on, true); });
                               });
}

// The register keeps its delay in a signed 32-bit count: longer ones (past 24 days)
// are cut to the longest it holds.
sclState sclSetbstdly(sclTask& task, sclState) {
    return onRegisterWithValue(task, sclValue::NUMBER,
                               [&task](const stationToChange& station, const namedRegister& r, const lastValue& s) {
                                   sclBistateOf(task, r.target, r.position);
                                   // sclDelayMilliseconds converts the number and places its
                                   // errors at the value's text.
                                   const uint32_t ms = sclDelayMilliseconds(task, s.value.number(), s.position);
                                   const uint32_t longest = std::numeric_limits<int32_t>::max();
                                   // For example, 3,000,000,000 ms is queued as 2,147,483,647.
                                   station().queueResponseTime(r.target, static_cast<int32_t>(std::min(ms, longest)));
                               });
}

// The register keeps the unsigned value in its signed store; DIGVAL reads it back.
sclState sclSetdigval(sclTask& task, sclState) {
    return onRegisterWithValue(task, sclValue::UNSIGNED,
                               [&task](const stationToChange& station, const namedRegister& r, const lastValue& n) {
                                   gdigitalSupplement& digital = sclDigitalOf(task, r.target, r.position);
                                   // The bits are kept: 4294967295 is stored as -1, and DIGVAL
                                   // reads it back as 4294967295.
                                   const auto value = static_cast<int32_t>(n.value.unsignedValue());
                                   station().queueRegisterChange([&digital, value] { digital.store(value); });
                               });
}

sclState sclSetstrval(sclTask& task, sclState) {
    return onRegisterWithValue(task, sclValue::STRING,
                               [&task](const stationToChange& station, const namedRegister& r, lastValue& s) {
                                   gstringSupplement& text = sclStringOf(task, r.target, r.position);
                                   station().queueRegisterChange(
                                       [&text, value = std::move(s.value.string())] { text.store(value); });
                               });
}

sclState sclMask(sclTask& task, sclState) {
    // The operator's mask goes through queueUserMask, not a plain register change; no class check
    // is made.
    return onRegister(task, [](sclRunningStation& station, gregister& target) { station.queueUserMask(target, true); });
}

sclState sclUnmask(sclTask& task, sclState) {
    return onRegister(task,
                      [](sclRunningStation& station, gregister& target) { station.queueUserMask(target, false); });
}

sclState sclIntmask(sclTask& task, sclState) {
    // Sets only the program's own mask, on the processing queue; the operator's mask is left as it
    // is.
    return queueOnRegister(task, [](gregister& target) { target.setInternalMask(true); });
}

sclState sclIntunmask(sclTask& task, sclState) {
    return queueOnRegister(task, [](gregister& target) { target.setInternalMask(false); });
}

sclState sclHide(sclTask& task, sclState) {
    // Hiding is queued like a value change and is not waited for.
    return queueOnRegister(task, [](gregister& target) { target.setHidden(true); });
}

sclState sclUnhide(sclTask& task, sclState) {
    return queueOnRegister(task, [](gregister& target) { target.setHidden(false); });
}

sclState sclSetregname(sclTask& task, sclState) {
    return onRegisterWithValue(task, sclValue::STRING,
                               [](const stationToChange& station, const namedRegister& r, const lastValue& s) {
                                   // The title is in place when this returns; no class check is
                                   // made.
                                   station().setRegisterTitle(r.target, s.value.string());
                               });
}

sclState sclRevertregname(sclTask& task, sclState) {
    // An empty title gives the declared one back.
    return onRegister(task,
                      [](sclRunningStation& station, gregister& target) { station.setRegisterTitle(target, gstr("")); });
}

sclState sclSetonlogstr(sclTask& task, sclState) { return setLogStringStatement(task, logEvent::on); }
sclState sclSetofflogstr(sclTask& task, sclState) { return setLogStringStatement(task, logEvent::off); }
sclState sclRevertonlogstr(sclTask& task, sclState) { return revertLogStringStatement(task, logEvent::on); }
sclState sclRevertofflogstr(sclTask& task, sclState) { return revertLogStringStatement(task, logEvent::off); }

sclState sclSetparam(sclTask& task, sclState) {
    // The word's position, kept for error 30.
    const uint32_t statement = task.wordPosition();
    sclValue name;
    // Taken before the name is parsed, so error 90 points at the name's start.
    const uint32_t position = task.readPosition();
    task.parseArgument(name, sclValue::STRING, sclArgumentEnd::more);
    gparameter& parameter = sclParameterNamed(task, name.string(), position);
    // A string, number or boolean is accepted; each is turned into the parameter's text below.
    lastValue last = readLast(task, sclValue::STRING | sclValue::NUMBER | sclValue::BOOLEAN);
    // Asked for after both arguments were checked and before the value is stored.
    sclRunningStation& station = sclStationToChange(task, statement);
    const sclValue& value = last.value;
    // A number is written with '.' as decimal point; a boolean becomes "ON" or "OFF", so true
    // stored here reads true through PARAMBOOL.
    const gstr text = value.isString()   ? value.string()
                      : value.isNumber() ? sclNumberText(value.number(), '.')
                                         : gstr(value.boolean() ? "ON" : "OFF");
    // A value the machine settings could not store still holds until the next load.
    (void)parameter.setValue(text);
    // Storing the text is done at once; passing it on to the registers that follow the parameter
    // is queued and not waited for.
    station.queueRegisterChange([&parameter] { parameter.passValue(); });
    return task.endOf(last.end);
}

}  // namespace korval
