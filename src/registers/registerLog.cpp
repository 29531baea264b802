// gregister: the wording of its transitions and acknowledgements in the event log.
// For transitions the user's strings come first, then the declaration's, then the
// wording of the register's level.
#include "foundation/messageText.h"
#include "registers/register.h"
#include "registers/registerContext.h"

namespace korval {

namespace {

// Level 3 and above gets alarm wording and level 2 gets set and reset wording. Any lower level
// gets an empty view, which makes transitionText log nothing. plainAlarmWording drops the leading
// "Alarme". For example, level 2 going abnormal gives "^1 mis", and ^1 is later filled with the
// log title.
std::string_view levelWording(int32_t level, bool plainAlarmWording, gcondition condition) {
    if (level >= 3) {
        if (condition == gcondition::abnormal) return plainAlarmWording ? "^1" : "Alarme ^1";
        return plainAlarmWording ? "^1 normale" : "Alarme ^1 normale";
    }
    if (level == 2) return condition == gcondition::abnormal ? "^1 mis" : "^1 remis";
    return {};
}

}  // namespace

gstr gregister::transitionMessage(gcondition condition) const {
    // A logSuppression_ other than -1, or an unavailable register, yields an empty text, so the
    // transition is not worded.
    if (logSuppression_ != -1 || !available()) return {};
    return transitionText(condition == gcondition::abnormal ? logEvent::on : logEvent::off);
}

// Wording falls back in order: the user's string, then the declared one, then the level wording
// built from the event's condition.
gstr gregister::transitionText(logEvent event) const {
    gstr wording = userLogString(event);
    if (wording.isNull()) wording = logString(event);
    if (wording.isNull()) {
        const gcondition condition = event == logEvent::on ? gcondition::abnormal : gcondition::normal;
        std::string_view byLevel = levelWording(level(), plainAlarmWording(), condition);
        if (byLevel.empty()) return {};
        wording = gstr(byLevel);
    }
    const gstr logName = logTitle();
    return fillMessage(wording.view(), {logName.view()});
}

// A register that is not an alarm register logs a plain event in both directions.
geventKind gregister::transitionKind(gcondition condition) const {
    if (!isAlarmRegister()) return geventKind::plain;
    return condition == gcondition::abnormal ? geventKind::alarmOn : geventKind::alarmOff;
}

// logMode 1 sends the event to the file only; any other mode logs it normally.
void gregister::writeLog(geventKind kind, const gstr& text) const {
    station().services().events.logEvent(kind, text.view(), logMode() == 1 ? glogMode::fileOnly : glogMode::normal);
}

// Unlike transitions, no user string is consulted: the declared acknowledge string wins, else the
// built-in wording.
gstr gregister::acknowledgeMessage() const {
    const gstr& declared = logString(logEvent::acknowledge);
    std::string_view wording = plainAlarmWording() ? "^1 acquittée" : "Alarme ^1 acquittée";
    const gstr logName = logTitle();
    return fillMessage(declared.isNull() ? wording : declared.view(), {logName.view()});
}

}  // namespace korval
