// Finding a program by name through the station that declares the caller.
#include "scl/sclProgramDirectory.h"

#include "scl/program.h"
#include "stationfile/declarationContext.h"

namespace korval {

gprogram* sclFindProgram(const gprogram& from, const gstr& name) {
    auto* directory = dynamic_cast<sclProgramDirectory*>(&from.station());
    return directory ? directory->findProgram(name) : nullptr;
}

}  // namespace korval
