// sclProgramDirectory: how CALL and RUN find a program by name. The station that
// declares the programs implements it; a program of a station without it (a
// program file run alone) finds no other program.
#pragma once

#include "foundation/gstr.h"

namespace korval {

class gprogram;

class sclProgramDirectory {
public:
    // The declared program of that name; null when none is declared.
    virtual gprogram* findProgram(const gstr& name) = 0;

protected:
    ~sclProgramDirectory() = default;
};

// The declared program of that name in the station of from; null when none.
gprogram* sclFindProgram(const gprogram& from, const gstr& name);

}  // namespace korval
