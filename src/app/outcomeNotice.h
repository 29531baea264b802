// Waiting for an operator operation's answer without blocking the window: the
// refusal, when there is one, is shown once the processing queue answered.
#pragma once

#include <QString>

#include "runtime/operatorOperations.h"

class QWidget;

namespace korval {

// Polls the answer on a timer of parent's thread (parent owns the timer); shows
// refusalText's message over parent when the operation did not happen.
void noticeOutcome(QWidget* parent, goperatorOperations::outcome outcome, const QString& registerName);

}  // namespace korval
