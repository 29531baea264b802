// gdriverContext: what drivers, masks and ports may ask of their station: the
// tables of their own layer, and a reference to a program by name, which they only
// hold and hand back (a listening port's MESSAGE_CONTROL).
#pragma once

#include "foundation/jhashDatabaseTable.h"
#include "stationfile/declarationContext.h"

namespace korval {

class gdriver;
class gmask;
class gport;
class gprogram;

class gdriverContext : public gdeclarationContext {
public:
    virtual jhashDatabaseTable<gdriver>& drivers() = 0;
    virtual jhashDatabaseTable<gmask>& masks() = 0;
    virtual jhashDatabaseTable<gport>& ports() = 0;
    // The program of that name, created undeclared (and counted) when it is new.
    virtual gprogram* referToProgram(const gstr& name) = 0;

protected:
    ~gdriverContext() = default;
};

}  // namespace korval
