// The register menu's items.
#include "app/registerMenu.h"

#include "app/screenPainter.h"
#include "registers/analogSupplement.h"
#include "registers/bistateSupplement.h"
#include "registers/register.h"
#include "station/drawnShapes.h"
#include "station/screen.h"
#include "station/screenIndicators.h"

namespace korval {

namespace {

QString displayName(const gregister& reg) {
    const gstr name = reg.logTitle();
    return QString::fromUtf8(name.view().data(), qsizetype(name.view().size()));
}

// Only indicators and LABEL shapes show a register; any other object gives null.
gregister* registerOf(const ggraphicObject& object) {
    if (isIndicatorKind(object.kind())) return static_cast<const gindicator&>(object).shownRegister();
    if (object.kind() == gdrawnKind::label) return static_cast<const gtextShape&>(object).shownRegister();
    return nullptr;
}

// Command numbers are the operation's base plus the register's index: calibrate for the register
// at index 1 is 32825. The bases lie 10 apart, matching registerMenuLimit, so indexes 0 to 9 never
// reach the next operation's range.
void addItems(std::vector<gregisterMenuItem>& items, gregister& reg, int index) {
    const QString name = displayName(reg);
    auto add = [&](gregisterOperation operation, const char* text) {
        items.push_back(
            {static_cast<int>(operation) + index, operation, index, &reg, QString::fromUtf8(text).arg(name)});
    };
    // A register without a supplement is neither analog nor bistate and gets neither calibration,
    // limits nor delay items.
    const bool analog = reg.supplement() && reg.supplement()->classCode() == classAnalog;
    const bool bistate = reg.supplement() && reg.supplement()->classCode() == classBistate;
    // Exactly one of mask and unmask is offered, chosen by the register's current masked state.
    if (reg.maskable()) add(reg.masked() ? gregisterOperation::unmask : gregisterOperation::mask,
                            reg.masked() ? "Démasquer %1" : "Masquer %1");
    if (analog) add(gregisterOperation::calibrate, "Calibrer %1...");
    if (analog && reg.getAnalogSupplement()->userMaySetLimits()) {
        add(gregisterOperation::setLimits, "Modifier limites de %1...");
    }
    // The delay's dialog also holds the polarity, changed at the same level.
    if (bistate && (reg.getBistateSupplement()->userMaySetDelay() || reg.getBistateSupplement()->userMaySetPolarity())) {
        add(gregisterOperation::setDelay, "Modifier délai de réaction de %1...");
    }
    if (reg.userMaySetTitle() || reg.userMaySetLogStrings()) add(gregisterOperation::configure, "Configurer %1...");
}

}  // namespace

QString viewCommandText(CViewCommand command) {
    // The texts are indexed by the enum's value, so their order must follow CViewCommand and their
    // count viewCommandCount.
    static const char* const texts[viewCommandCount] = {
        "&Acquitter alarmes", "Afficher alarme &suivante", "Écran &précédent", "Écran sui&vant",
        "&Entrer...",         "S&ortir...",                "&Nouvelle fenêtre...", "&Taille automatique",
        "&Capturer écran",    "&Fermer toutes autres fenêtres",
    };
    return QString::fromUtf8(texts[static_cast<int>(command)]);
}

std::vector<gregisterMenuItem> registerMenuItems(const std::vector<gregister*>& registers) {
    std::vector<gregisterMenuItem> items;
    // At most registerMenuLimit registers get items; any further ones are ignored.
    const int count = std::min<int>(static_cast<int>(registers.size()), registerMenuLimit);
    // Registers are walked from last to first so the last register's group comes first, while each
    // item keeps the register's own index.
    for (int index = count - 1; index >= 0; --index) addItems(items, *registers[size_t(index)], index);
    return items;
}

std::vector<gregister*> registersAt(const gscreen& screen, QPoint point, const gpaintState& state) {
    const auto& objects = screen.objects();
    // Objects are searched from the end of the list, so a later object over an earlier one is
    // found first.
    for (auto object = objects.rbegin(); object != objects.rend(); ++object) {
        if (!isVisible(**object, state) || !objectArea(**object).contains(point)) continue;
        if (gregister* reg = registerOf(**object)) return {reg};
        // The topmost hit decides alone: if it shows no register the result is empty and the
        // objects below it are not looked at.
        return {};
    }
    return {};
}

}  // namespace korval
