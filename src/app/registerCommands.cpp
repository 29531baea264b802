// The register menu's operations and their dialogs.
#include "app/registerCommands.h"

#include <QPointer>
#include <QWidget>
#include <memory>

#include "app/calibrationDialog.h"
#include "app/configureDialog.h"
#include "app/futureWatch.h"
#include "app/limitsDialog.h"
#include "app/responseDelayDialog.h"
#include "platform/operatorInterface.h"
#include "users/userMessages.h"

namespace korval {

namespace {

// Only an accepted dialog hands over its outcomes, each moved to await in the order it was posted;
// a cancelled dialog posts nothing.
void runDialog(CRegisterDialog& dialog, const std::function<void(goperatorOperations::outcome)>& await) {
    if (dialog.exec() != QDialog::Accepted) return;
    for (goperatorOperations::outcome& outcome : dialog.outcomes()) await(std::move(outcome));
}

// Runs any dialog built from the operations, the register, the operator interface and the parent,
// modally over parent.
template <class Dialog>
void runDialog(QWidget& parent, goperatorOperations& operations, gregister& target, goperatorInterface& ui,
               const std::function<void(goperatorOperations::outcome)>& await) {
    Dialog dialog(operations, target, ui, &parent);
    runDialog(dialog, await);
}

}  // namespace

// Mask and unmask need the same privilege; configuring the title and log strings needs setName.
gprivilege privilegeOf(gregisterOperation operation) {
    switch (operation) {
    case gregisterOperation::calibrate: return gprivilege::calibrate;
    case gregisterOperation::setLimits: return gprivilege::setLimits;
    case gregisterOperation::setDelay: return gprivilege::setResponseTime;
    case gregisterOperation::mask:
    case gregisterOperation::unmask: return gprivilege::mask;
    case gregisterOperation::configure: return gprivilege::setName;
    }
    // Reached only for a value outside the listed operations; it falls back to setName.
    return gprivilege::setName;
}

void runRegisterCommand(QWidget& parent, const gregisterMenuItem& item, goperatorOperations& operations,
                        goperatorInterface& ui, const std::function<void(goperatorOperations::outcome)>& await) {
    const goperationSource local = goperationSource::local();
    // The privilege is checked before anything opens, so a refused operator gets a warning box and
    // no dialog.
    if (!operations.permitted(local, privilegeOf(item.operation))) {
        ui.messageBox(userMessage::notPermitted.text, gmessageButtons::Ok, gmessageIcon::Warning);
        return;
    }
    // The item must carry a register: target is dereferenced without a check.
    gregister& target = *item.target;
    switch (item.operation) {
    // Mask and unmask have no dialog; their outcome goes straight to await.
    case gregisterOperation::mask: await(operations.mask(local, target, gmaskChange::mask)); return;
    case gregisterOperation::unmask: await(operations.mask(local, target, gmaskChange::unmask)); return;
    case gregisterOperation::calibrate: {
        // The guard lets the later callback see whether the parent widget was destroyed while the
        // calibration points were awaited.
        QPointer<QWidget> owner(&parent);
        // The dialog opens only when the calibration view is ready; operations, target and ui are
        // captured by reference, so they must outlive that wait.
        whenReady(parent, operations.calibrationOf(target),
                  [owner, &operations, &target, &ui, await](std::optional<goperatorOperations::calibrationView> now) {
                      // No dialog opens if the parent is gone or no calibration view came back.
                      if (!owner || !now) return;
                      CCalibrationDialog dialog(operations, target, *now, ui, owner);
                      runDialog(dialog, await);
                  });
        return;
    }
    case gregisterOperation::setLimits: runDialog<CLimitsDialog>(parent, operations, target, ui, await); return;
    case gregisterOperation::setDelay: runDialog<CResponseDelayDialog>(parent, operations, target, ui, await); return;
    case gregisterOperation::configure: runDialog<CConfigureDialog>(parent, operations, target, ui, await); return;
    }
}

}  // namespace korval
