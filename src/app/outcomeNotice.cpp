// Showing an operation's refusal once it answered.
#include "app/outcomeNotice.h"

#include <QMessageBox>

#include "app/futureWatch.h"
#include "app/screenView.h"

namespace korval {

void noticeOutcome(QWidget* parent, goperatorOperations::outcome outcome, const QString& registerName) {
    whenReady(*parent, std::move(outcome), [parent, registerName](goperationOutcome answer) {
        const QString text = refusalText(answer, registerName);
        if (!text.isEmpty()) QMessageBox::warning(parent, QStringLiteral("K.O.R.V.A.L."), text);
    });
}

}  // namespace korval
