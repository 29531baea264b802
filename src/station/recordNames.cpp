// Names in screen records, and the objects they stand for in a remote station.
#include "station/recordNames.h"

#include "registers/register.h"
#include "scl/program.h"
#include "station/station.h"

namespace korval {

namespace {

// A name that a declaration could have given: null (none) or not empty.
gstr readDeclaredName(fbyteStream& stream) {
    gstr name = readString(stream);
    if (!name.isNull() && name.isEmpty()) throw fsocketBadData;
    return name;
}

// The objects read are counted nowhere: what a remote station misses at the end of
// the state transfer is what its tables hold undefined.
template <class T>
T* findOrCreate(jhashDatabaseTable<T>& table, const gstr& name) {
    int32_t created = 0;
    return name.isNull() ? nullptr : table.crossReference(name, created);
}

}  // namespace

void writeName(fbyteStream& stream, const gnamedObject* object) { writeString(stream, object ? object->name() : gstr()); }

gregister* readRegisterName(gstation& station, fbyteStream& stream) {
    return findOrCreate(station.registers(), readDeclaredName(stream));
}

gprogram* readProgramName(gstation& station, fbyteStream& stream) {
    return findOrCreate(station.programs(), readDeclaredName(stream));
}

gbitmap& readImageName(gstation& station, fbyteStream& stream) {
    const gstr name = readString(stream);
    gbitmap* image = name.isNull() ? nullptr : station.images().find(name);
    return image ? *image : station.images().defaultImage();
}

}  // namespace korval
