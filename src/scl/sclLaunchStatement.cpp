// LAUNCH: the command line argument handed to the process launcher.
#include "scl/sclLaunchStatement.h"

#include "platform/processLauncher.h"
#include "scl/sclTask.h"

namespace korval {

sclState sclLaunchStatement(sclTask& task, sclState) {
    sclValue command;
    const uint32_t position = task.readPosition();
    sclKeyword* end = task.parseArgument(command, sclValue::STRING, sclArgumentEnd::last);
    if (!launchDetached(command.string().view())) task.failAt(sclErr::unknownApplication, position);
    return task.endOf(end);
}

}  // namespace korval
