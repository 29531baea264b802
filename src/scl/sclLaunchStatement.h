// LAUNCH command$: starts a program of the machine from a command line, detached
// from the station (platform/processLauncher.h says how the line is read); the
// program does not wait for it. Error 85 "Unknown application" when it cannot start.
#pragma once

#include "scl/sclKeyword.h"

namespace korval {

sclState sclLaunchStatement(sclTask& task, sclState state);

}  // namespace korval
