// The response delay dialog.
#include "app/responseDelayDialog.h"

#include <QLabel>
#include <cmath>
#include <limits>

#include "registers/bistateSupplement.h"
#include "registers/register.h"

namespace korval {

CResponseDelayDialog::CResponseDelayDialog(goperatorOperations& operations, gregister& target, goperatorInterface& ui,
                                           QWidget* parent)
    : CRegisterDialog(QStringLiteral("Délai de réaction"), operations, target, ui, parent) {
    const int32_t now = target.getBistateSupplement()->responseTime();
    addNote(registerName());
    addRow(QStringLiteral("Délai actuel (ms) :"), new QLabel(QString::number(now), this));
    delay_ = addLine(QStringLiteral("Nouvelle valeur (ms) :"), QStringLiteral("delay"), QString::number(now));
}

bool CResponseDelayDialog::apply() {
    const std::optional<double> ms = typedNumber(delay_->text());
    if (!ms || *ms < 0 || *ms != std::floor(*ms) || *ms > std::numeric_limits<int32_t>::max()) {
        return refuse(newValueNotANumber, delay_);
    }
    if (!confirmChanges()) return false;
    posted(operations_.setResponseTime(goperationSource::local(), target_, static_cast<int32_t>(*ms)));
    return true;
}

}  // namespace korval
