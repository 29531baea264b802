// serve --watch: the register values in a plain table.
#include "registerWatch.h"

#include <string>

#include "registers/analogSupplement.h"
#include "registers/bistateSupplement.h"
#include "registers/digitalSupplement.h"
#include "registers/register.h"
#include "registers/stringSupplement.h"
#include "station/station.h"

namespace korval {

namespace {

std::string analogText(ganalogSupplement& analog) {
    char number[64];
    std::snprintf(number, sizeof number, "%.*f", analog.getDecimals(), analog.value());
    std::string text = number;
    const gstr units = analog.getUnits();
    if (!units.isEmpty()) text += " " + std::string(units.view());
    return text;
}

std::string valueText(gregister& reg) {
    if (reg.noValue()) return "(pas de valeur)";
    gregisterSupplement* supplement = reg.supplement();
    if (!supplement) return "";
    switch (supplement->classCode()) {
        case classBistate: return reg.condition() == gcondition::abnormal ? "1" : "0";
        case classDigital: return std::to_string(reg.getDigitalSupplement()->value());
        case classAnalog: return analogText(*reg.getAnalogSupplement());
        case classString: return "\"" + std::string(reg.getStringSupplement()->value().view()) + "\"";
    }
    return "";
}

// The states an operator acts on, after the value.
std::string stateText(const gregister& reg) {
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
    station.registers().forEach([&](gregister& reg) { table += registerLine(reg) + "\n"; });
    std::fputs(table.c_str(), out);
    std::fflush(out);
}

}  // namespace korval
