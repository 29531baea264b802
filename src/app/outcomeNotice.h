// Waiting for an operator operation's answer without blocking the window: the
// refusal, when there is one, is shown once the processing queue answered.
#pragma once

#include <QString>

#include "runtime/operatorOperations.h"

class QWidget;

namespace korval {

class goperatorInterface;

// Once the answer came (whenReady, on parent's thread), shows refusalText's message
// through ui when the operation did not happen.
void noticeOutcome(QWidget* parent, goperatorInterface& ui, goperatorOperations::outcome outcome,
                   const QString& registerName);

}  // namespace korval
