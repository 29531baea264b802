// What screen records name: registers, programs and images, written by name. A
// remote station finds or creates the register or program of a name read (the
// station's register records follow its screens; its programs stay on the station
// computer, which runs them on request).
#pragma once

#include "foundation/jhashDatabaseTable.h"
#include "net/byteStream.h"

namespace korval {

class gbitmap;
class gprogram;
class gregister;
class gstation;

// The object's name; a null string for none.
void writeName(fbyteStream& stream, const gnamedObject* object);
// Null for a null name; an empty name is fsocketBadData.
gregister* readRegisterName(gstation& station, fbyteStream& stream);
gprogram* readProgramName(gstation& station, fbyteStream& stream);
// The default image has no name; a name the station's images lack gives the
// default image, as a station file's IMAGE does.
gbitmap& readImageName(gstation& station, fbyteStream& stream);

}  // namespace korval
