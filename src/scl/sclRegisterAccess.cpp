// Finding the registers and parameters that programs name, and the station at work.
#include "scl/sclRegisterAccess.h"

#include "registers/analogSupplement.h"
#include "registers/bistateSupplement.h"
#include "registers/digitalSupplement.h"
#include "registers/parameter.h"
#include "registers/register.h"
#include "registers/stringSupplement.h"
#include "scl/sclStationLink.h"
#include "scl/sclTask.h"

namespace korval {

namespace {

// A program of a station file has the registers' context; a program run alone has none.
gregisterContext* registersOf(const sclTask& task) { return dynamic_cast<gregisterContext*>(&task.station()); }

// A loaded register always has its class: the record word that declared it.
template <class Supplement>
Supplement& classOf(sclTask& task, gregister& named, gregisterClassCode code, uint32_t position) {
    // A missing supplement and one of another class both give registerOfWrongType; the static_cast
    // relies on the class code having matched.
    gregisterSupplement* supplement = named.supplement();
    if (!supplement || supplement->classCode() != code) task.failAt(sclErr::registerOfWrongType, position);
    return static_cast<Supplement&>(*supplement);
}

}  // namespace

gregister& sclRegisterNamed(sclTask& task, const gstr& name, uint32_t position) {
    gregisterContext* registers = registersOf(task);
    // A program without the registers' context finds no register, so it gets the same
    // unknownRegister error as an unknown name.
    gregister* found = registers ? registers->registers().find(name) : nullptr;
    if (!found) task.failAt(sclErr::unknownRegister, position);
    return *found;
}

ganalogSupplement& sclAnalogOf(sclTask& task, gregister& named, uint32_t position) {
    return classOf<ganalogSupplement>(task, named, classAnalog, position);
}

gbistateSupplement& sclBistateOf(sclTask& task, gregister& named, uint32_t position) {
    return classOf<gbistateSupplement>(task, named, classBistate, position);
}

gdigitalSupplement& sclDigitalOf(sclTask& task, gregister& named, uint32_t position) {
    return classOf<gdigitalSupplement>(task, named, classDigital, position);
}

gstringSupplement& sclStringOf(sclTask& task, gregister& named, uint32_t position) {
    return classOf<gstringSupplement>(task, named, classString, position);
}

gparameter& sclParameterNamed(sclTask& task, const gstr& name, uint32_t position) {
    gregisterContext* registers = registersOf(task);
    // As with registers, a missing registers' context and an unknown name both give
    // unknownParameter at position.
    gparameter* found = registers ? registers->parameters().find(name) : nullptr;
    if (!found) task.failAt(sclErr::unknownParameter, position);
    return *found;
}

// Null when no station is running; readers then fall back to the station as loaded.
sclRunningStation* sclStationAtWork(const sclTask& task) { return sclRunningStationOf(task.program()); }

sclRunningStation& sclStationToChange(const sclTask& task, uint32_t position) {
    sclRunningStation* running = sclStationAtWork(task);
    // Statements that change the station need it running; without one they fail with
    // inappropriateCommand at position.
    if (!running) task.failAt(sclErr::inappropriateCommand, position);
    return *running;
}

}  // namespace korval
