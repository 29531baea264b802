// gstation: the tables of the station model, their factories and unloading.
#include "station/station.h"

#include <string>

#include "drivers/driver.h"
#include "drivers/mask.h"
#include "drivers/port.h"
#include "platform/settingsStore.h"
#include "registers/alarmCounters.h"
#include "registers/parameter.h"
#include "registers/pendingChangeList.h"
#include "registers/register.h"
#include "registers/registerObserver.h"
#include "scl/program.h"
#include "station/request.h"
#include "station/screen.h"

namespace korval {

namespace {

// The observer used while none is set, so registerObserver() always has an object to return.
gregisterObserver noRegisterObserver;

template <class T>
auto factoryOf(gstation& station) {
    // Each factory captures the station by reference; the tables are members of that station, so
    // they never outlive it.
    return [&station] { return std::make_unique<T>(station); };
}

}  // namespace

// Bucket counts are part of the behaviour: they fix the order of every walk.
gstation::gstation(gstationServices services)
    : services_(std::move(services)),
      registerObserver_(&noRegisterObserver),
      pendingChanges_(std::make_unique<gpendingChangeList>(
          [this](std::function<void()> job) { registerObserver().post(std::move(job)); })),
      alarmCounters_(std::make_unique<galarmCounters>(*this)),
      screens_(20, factoryOf<gscreen>(*this)),
      drivers_(100, factoryOf<gdriver>(*this)),
      masks_(100, factoryOf<gmask>(*this)),
      registers_(100, factoryOf<gregister>(*this)),
      ports_(32, factoryOf<gport>(*this)),
      parameters_(10, factoryOf<gparameter>(*this)),
      programs_(100, factoryOf<gprogram>(*this)),
      requests_(10, factoryOf<grequest>(*this)),
      images_(services_.machineSettings, services_.operatorInterface) {
    // Filled only when the services gave no opener; the default opens the station's own images_
    // file.
    if (!services_.openImageLibrary) services_.openImageLibrary = [this] { return images_.openFile(true); };
}

void gstation::clearRegisterObserver() { registerObserver_ = &noRegisterObserver; }

gstation::~gstation() {
    // Pending changes are stopped before unload clears them and the tables.
    pendingChanges_->stop();
    unload();
}

void gstation::unload() {
    // Objects point at each other across tables and no destructor follows those
    // pointers. Registers go before the screens whose indicators they list, so that
    // no register is ever left holding an indicator that is gone.
    pendingChanges_->clear();
    networkSources_.clear();
    registers_.clear();
    alarmCounters_->reset();
    screens_.clear();
    ports_.clear();
    drivers_.clear();
    masks_.clear();
    parameters_.clear();
    programs_.clear();
    // requestOrder_ holds pointers into requests_, so it is emptied before that table.
    requestOrder_.clear();
    requests_.clear();
    images_.closeFile();
    path_.clear();
    // An unloaded station reports not loaded and no undefined references.
    loaded_ = false;
    undefinedReferences_ = 0;
}

// Program references count into the same undefinedReferences_ as every other table's references.
gprogram* gstation::referToProgram(const gstr& name) { return programs_.crossReference(name, undefinedReferences_); }

gprogram* gstation::findProgram(const gstr& name) {
    // A program that has only been referred to, not declared, is treated as absent.
    gprogram* program = programs_.find(name);
    return program && program->isDefined() ? program : nullptr;
}

bool gstation::mayHaveRegisterSettings(const gstr& identifier) const {
    // With no set, every identifier answers true; an empty set answers false for all; otherwise
    // the folded identifier is looked up.
    return !registersWithSettings_ || (!registersWithSettings_->empty() &&
                                       registersWithSettings_->count(gsettingsStore::foldName(identifier.view())) != 0);
}

std::string gstation::fileName() const {
    // Only '/' separates: "/a/b/x.stn" gives "x.stn", and a path with no slash is returned whole.
    size_t slash = path_.find_last_of('/');
    return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

// The first few names, then how many more: a file may refer to any number of names
// that are never declared, and the report stays one readable line.
std::string gstation::undefinedNames() const {
    constexpr size_t namesShown = 10;
    std::string names;
    size_t count = 0;
    auto collect = [&names, &count](const char* kind) {
        return [&names, &count, kind](const gdeclaredObject& object) {
            // The short-circuit keeps defined objects out of count; every undefined one is
            // counted, but only the first ten are named.
            if (object.isDefined() || ++count > namesShown) return;
            if (!names.empty()) names += ", ";
            names += std::string(kind) + " " + std::string(object.name().view());
        };
    };
    // Tables are walked in a fixed order, and each in bucket order, so the same file gives the
    // same report.
    screens_.forEach(collect("SCREEN"));
    drivers_.forEach(collect("DRIVER"));
    masks_.forEach(collect("MASK"));
    registers_.forEach(collect("register"));
    ports_.forEach(collect("PORT"));
    parameters_.forEach(collect("PARAMETER"));
    programs_.forEach(collect("PROGRAM"));
    requests_.forEach(collect("REQUEST"));
    // Example: 13 undefined objects give ten names followed by " and 3 more".
    if (count > namesShown) names += " and " + std::to_string(count - namesShown) + " more";
    return "never declared: " + names;
}

gdeclaredObject* gstation::crossReference(const grecordType& type, const gstr& name) {
    int32_t& counter = undefinedReferences_;
    switch (type.kind()) {
        case grecordKind::screen: return screens_.crossReference(name, counter);
        case grecordKind::driver: return drivers_.crossReference(name, counter);
        case grecordKind::mask: return masks_.crossReference(name, counter);
        case grecordKind::port: return ports_.crossReference(name, counter);
        case grecordKind::parameter: return parameters_.crossReference(name, counter);
        case grecordKind::program: return programs_.crossReference(name, counter);
        case grecordKind::request: return requests_.crossReference(name, counter);
        case grecordKind::bistateRegister:
        case grecordKind::digitalRegister:
        case grecordKind::analogRegister:
        // All four register kinds share the registers_ table, so they fall through to the lookup
        // after the switch.
        case grecordKind::stringRegister: break;
    }
    return registers_.crossReference(name, counter);
}

}  // namespace korval
