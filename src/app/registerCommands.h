// Carrying out the register menu's operations as the local keyboard: refused at
// once below the operation's level (before any dialog opens), mask and unmask
// posted as they are, the others after their dialog (the calibration's once the
// processing queue gave its points).
#pragma once

#include <functional>

#include "app/registerMenu.h"
#include "runtime/operatorOperations.h"

class QWidget;

namespace korval {

class goperatorInterface;

gprivilege privilegeOf(gregisterOperation operation);

// Each outcome posted goes to await, whose owner tells the operator of a refusal.
void runRegisterCommand(QWidget& parent, const gregisterMenuItem& item, goperatorOperations& operations,
                        goperatorInterface& ui, const std::function<void(goperatorOperations::outcome)>& await);

}  // namespace korval
