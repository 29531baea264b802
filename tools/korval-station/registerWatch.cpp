// serve --watch: the register values in a plain table.
#include "registerWatch.h"

#include <string>

#include "registers/register.h"
#include "registers/registerSupplement.h"
#include "registers/registerValueText.h"
#include "station/station.h"

namespace korval {

namespace {

// A register with no value gets the French placeholder without quotes; otherwise the text is
// quoted only when the register has a supplement whose class code is classString, so a null
// supplement leaves the text bare.
std::string valueText(gregister& reg) {
    if (reg.noValue()) return "(pas de valeur)";
    const std::string text = registerValueText(reg);
    const gregisterSupplement* supplement = reg.supplement();
    return supplement && supplement->classCode() == classString ? "\"" + text + "\"" : text;
}

// The states an operator acts on, after the value.
std::string stateText(const gregister& reg) {
    // Each state adds its own leading space, so with no state the line ends right after the value;
    // an unacknowledged alarm skips the acknowledged-alarm text.
    std::string text;
    if (reg.masked()) text += " masqué";
    if (reg.commError()) text += " défaut de communication";
    if (reg.unacknowledgedAlarm()) text += " ALARME";
    else if (reg.abnormalShown() && reg.isAlarmRegister()) text += " alarme acquittée";
    return text;
}

}  // namespace

std::string registerLine(gregister& reg) {
    return "  " + std::string(reg.name().view()) + " = " + valueText(reg) + stateText(reg);
}

void printRegisterValues(gstation& station, std::FILE* out) {
    std::string table;
    // The whole table is built first and written with one fputs, so its lines go out together and
    // are then flushed.
    station.registers().forEach([&](gregister& reg) { table += registerLine(reg) + "\n"; });
    std::fputs(table.c_str(), out);
    std::fflush(out);
}

}  // namespace korval
