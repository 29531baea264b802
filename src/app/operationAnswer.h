// Waiting for an operator operation's answer without blocking the window: the
// answer is looked for on a short timer of the window's own thread, and handed to
// what the window does with it once it came.
#pragma once

#include <QObject>
#include <functional>

#include "runtime/operatorOperations.h"

namespace korval {

// Calls then with the outcome on owner's thread once it is ready; never when owner
// goes first.
void whenAnswered(QObject* owner, goperatorOperations::outcome outcome, std::function<void(goperationOutcome)> then);

}  // namespace korval
