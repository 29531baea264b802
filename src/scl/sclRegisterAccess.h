// The station's registers and parameters as programs name them, with the script
// errors of a name or a class that does not fit, and the station at work that
// changes them. Shared by the register functions and statements.
#pragma once

#include <cstdint>

#include "foundation/gstr.h"

namespace korval {

class ganalogSupplement;
class gbistateSupplement;
class gdigitalSupplement;
class gparameter;
class gregister;
class gstringSupplement;
class sclRunningStation;
class sclTask;

// Error 93 "Unknown register" at position when the station declares none of that name.
gregister& sclRegisterNamed(sclTask& task, const gstr& name, uint32_t position);
// Error 103 "Register is wrong type" at position for a register of another class.
ganalogSupplement& sclAnalogOf(sclTask& task, gregister& named, uint32_t position);
gbistateSupplement& sclBistateOf(sclTask& task, gregister& named, uint32_t position);
gdigitalSupplement& sclDigitalOf(sclTask& task, gregister& named, uint32_t position);
gstringSupplement& sclStringOf(sclTask& task, gregister& named, uint32_t position);
// Error 90 "Unknown parameter" at position.
gparameter& sclParameterNamed(sclTask& task, const gstr& name, uint32_t position);

// The runtime that runs the program's station; null when none does (a program run
// alone, a station only loaded).
sclRunningStation* sclStationAtWork(const sclTask& task);
// The same for a statement that changes the station: without one, error 30
// "Inappropriate command" at position.
sclRunningStation& sclStationToChange(const sclTask& task, uint32_t position);

}  // namespace korval
