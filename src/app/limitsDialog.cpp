// The limits dialog.
#include "app/limitsDialog.h"

#include "registers/analogSupplement.h"
#include "registers/register.h"

namespace korval {

namespace {

// A limit equal to its side's no-limit value shows as an empty box. Other limits are written with
// up to 15 significant digits, so a typed value reads back as it was typed.
QString limitText(double limit, double absent) { return limit == absent ? QString() : QString::number(limit, 'g', 15); }

// The limit a box gives: the absent value when empty, none when not a number.
std::optional<double> limitOf(const QLineEdit& box, double absent) {
    // A box holding only spaces counts as empty and gives its side the no-limit value.
    if (box.text().trimmed().isEmpty()) return absent;
    return typedNumber(box.text());
}

}  // namespace

CLimitsDialog::CLimitsDialog(goperatorOperations& operations, gregister& target, goperatorInterface& ui,
                             QWidget* parent)
    : CRegisterDialog(QStringLiteral("Limites"), operations, target, ui, parent) {
    const ganalogSupplement& analog = *target.getAnalogSupplement();
    addNote(registerName());
    low_ = addLine(QStringLiteral("Limite inférieure :"), QStringLiteral("low"), limitText(analog.lowLimit(), ganalogSupplement::noLowLimit));
    high_ = addLine(QStringLiteral("Limite supérieure :"), QStringLiteral("high"),
                    limitText(analog.highLimit(), ganalogSupplement::noHighLimit));
    addNote(QStringLiteral("Une case vide : pas de limite de ce côté."));
}

bool CLimitsDialog::apply() {
    const std::optional<double> low = limitOf(*low_, ganalogSupplement::noLowLimit);
    // The sides are checked low first. The first box that is not a number is the one refused, and
    // nothing is posted.
    if (!low) return refuse(lowLimitNotANumber, low_);
    const std::optional<double> high = limitOf(*high_, ganalogSupplement::noHighLimit);
    if (!high) return refuse(highLimitNotANumber, high_);
    // The question comes only after both boxes have been read; declining posts nothing.
    if (!confirmChanges()) return false;
    // Both limits travel together in one glimits value, through a single setLimits call.
    posted(operations_.setLimits(goperationSource::local(), target_, glimits{*low, *high}));
    return true;
}

}  // namespace korval
