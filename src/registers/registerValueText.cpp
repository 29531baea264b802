// registerValueText by class.
#include "registers/registerValueText.h"

#include <cstdio>

#include "registers/analogSupplement.h"
#include "registers/digitalSupplement.h"
#include "registers/register.h"
#include "registers/stringSupplement.h"

namespace korval {

namespace {

// With 2 decimals, value 3.14159 and units V, the text is "3.14 V"; empty units add no space.
std::string analogText(ganalogSupplement& analog) {
    char number[64];
    std::snprintf(number, sizeof number, "%.*f", analog.getDecimals(), analog.value());
    std::string text = number;
    const gstr units = analog.getUnits();
    if (!units.isEmpty()) text += " " + std::string(units.view());
    return text;
}

}  // namespace

std::string registerValueText(gregister& reg) {
    gregisterSupplement* supplement = reg.supplement();
    if (!supplement) return "";
    switch (supplement->classCode()) {
        // A bistate's text comes from its condition: abnormal reads 1, any other condition 0.
        case classBistate: return reg.condition() == gcondition::abnormal ? "1" : "0";
        case classDigital: return std::to_string(reg.getDigitalSupplement()->value());
        case classAnalog: return analogText(*reg.getAnalogSupplement());
        case classString: return std::string(reg.getStringSupplement()->value().view());
    }
    // Reached only for a class code outside the four handled above.
    return "";
}

}  // namespace korval
