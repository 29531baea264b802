// sclStationLink: what a station's programs ask of the station that declares them:
// another program by name (CALL, RUN), and the station at work while a runtime
// runs it (the statements and functions that act on registers, drivers and ports).
// The station model implements it; a program of a station without it (a program
// file run alone) finds no other program and no running station.
#pragma once

#include "foundation/gstr.h"

namespace korval {

class gprogram;
class sclRunningStation;

class sclStationLink {
public:
    // The declared program of that name; null when none is declared.
    virtual gprogram* findProgram(const gstr& name) = 0;
    // The station at work; null while no runtime runs it.
    virtual sclRunningStation* runningStation() const = 0;

protected:
    ~sclStationLink() = default;
};

// The declared program of that name in the station of from; null when none.
gprogram* sclFindProgram(const gprogram& from, const gstr& name);
// The running station of from's station; null when there is none.
sclRunningStation* sclRunningStationOf(const gprogram& from);

}  // namespace korval
