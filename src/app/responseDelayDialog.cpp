// The response delay and polarity dialog.
#include "app/responseDelayDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <cmath>
#include <limits>

#include "registers/bistateSupplement.h"
#include "registers/register.h"

namespace korval {

// The delay and polarity are read once here and apply compares the operator's choice against them;
// the register must have a bistate supplement, which is dereferenced without a check.
CResponseDelayDialog::CResponseDelayDialog(goperatorOperations& operations, gregister& target, goperatorInterface& ui,
                                           QWidget* parent)
    : CRegisterDialog(QStringLiteral("Délai de réaction"), operations, target, ui, parent),
      delayNow_(target.getBistateSupplement()->responseTime()),
      invertedNow_(target.getBistateSupplement()->getPolarity()) {
    const gbistateSupplement& bistate = *target.getBistateSupplement();
    addNote(registerName());
    // Each control exists only when its change is allowed; otherwise delay_ or inverted_ stays
    // null and apply skips that part.
    if (bistate.userMaySetDelay()) {
        addRow(QStringLiteral("Délai actuel (ms) :"), new QLabel(QString::number(delayNow_), this));
        delay_ = addLine(QStringLiteral("Nouvelle valeur (ms) :"), QStringLiteral("delay"), QString::number(delayNow_));
    }
    if (bistate.userMaySetPolarity()) {
        inverted_ = new QCheckBox(QStringLiteral("&Polarité inversée"), this);
        inverted_->setObjectName(QStringLiteral("inverted"));
        inverted_->setChecked(invertedNow_);
        addWide(inverted_);
    }
}

bool CResponseDelayDialog::apply() {
    std::optional<double> ms;
    if (delay_) {
        ms = typedNumber(delay_->text());
        // Non-numbers, negatives, fractions and values above the int32_t maximum are refused with
        // the focus on the box: "-1" and "12.5" are refused, "250" is accepted.
        if (!ms || *ms < 0 || *ms != std::floor(*ms) || *ms > std::numeric_limits<int32_t>::max()) {
            return refuse(newValueNotANumber, delay_);
        }
    }
    const bool delayChanged = ms && static_cast<int32_t>(*ms) != delayNow_;
    const bool polarityChanged = inverted_ && inverted_->isChecked() != invertedNow_;
    // When nothing changed, the dialog is accepted without asking and posts nothing.
    if (!delayChanged && !polarityChanged) return true;
    // If the operator declines the confirmation, false is returned and nothing is posted.
    if (!confirmChanges()) return false;
    // Delay and polarity are posted as separate operations, and each outcome is kept for the
    // caller to await.
    if (delayChanged) posted(operations_.setResponseTime(goperationSource::local(), target_, static_cast<int32_t>(*ms)));
    if (polarityChanged) posted(operations_.setPolarity(goperationSource::local(), target_, inverted_->isChecked()));
    return true;
}

}  // namespace korval
