// The operator's program starts: a program of the menu, checked by the source's
// level like the other operations, then started as a plain thread task.
#include "runtime/operatorOperations.h"
#include "scl/program.h"

namespace korval {

goperatorOperations::outcome goperatorOperations::startProgram(const goperationSource& source,
                                                               const gprogram& program) {
    if (!permitted(source, gprivilege::control)) return answered(goperationOutcome::notPermitted);
    if (!offered(source, program.isDefined() && program.inMenu())) return answered(goperationOutcome::notOffered);
    const bool started = services_.startProgram && services_.startProgram(program);
    return answered(started ? goperationOutcome::done : goperationOutcome::stopped);
}

}  // namespace korval
