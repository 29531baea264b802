// Showing an operation's refusal once it answered.
#include "app/outcomeNotice.h"

#include "app/futureWatch.h"
#include "app/screenView.h"
#include "platform/operatorInterface.h"

namespace korval {

void noticeOutcome(QWidget* parent, goperatorInterface& ui, goperatorOperations::outcome outcome,
                   const QString& registerName) {
    // ui is captured by reference and must outlive the wait. registerName is copied into the
    // lambda, since the caller's string may be gone by the time the answer arrives.
    whenReady(*parent, std::move(outcome), [&ui, registerName](goperationOutcome answer) {
        const QString text = refusalText(answer, registerName);
        // An empty refusal text means the operation happened, and nothing is shown.
        if (!text.isEmpty()) ui.messageBox(text.toStdString(), gmessageButtons::Ok, gmessageIcon::Warning);
    });
}

}  // namespace korval
