// gdeclarationContext: what every declared object may ask of the station that
// declares it, whatever its layer: the station's services, its file name, and the
// bookkeeping of the load (undefined references, checks at the end of the file).
// Each layer above extends it with its own tables (drivers/driverContext.h,
// registers/registerContext.h); the station model implements the whole chain.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace korval {

class goperatorInterface;
class geventSink;
class gsettingsStore;

// What the model needs from the rest of the system.
struct gstationServices {
    goperatorInterface& operatorInterface;
    geventSink& events;
    gsettingsStore& machineSettings;
    // Opens the station's image library before loading; false fails the load. Left
    // empty, the station opens the library configured for it in its own image
    // table, asking the operator about an invalid one.
    std::function<bool()> openImageLibrary = nullptr;
};

class gdeclarationContext {
public:
    virtual const gstationServices& services() const = 0;
    // The file name alone: the part of the path after the last separator. Settings
    // stored per station are keyed by it.
    virtual std::string fileName() const = 0;

    // Names referred to by a cross reference and not (yet) declared.
    virtual int32_t& undefinedReferences() = 0;
    // A check run once the whole file is read, after the ports resolved their
    // polling: what a declaration names inside another object (a driver's message)
    // can only be found then. A check that fails names what is missing in fault and
    // rejects the file as an undefined reference. Only while loading.
    virtual void checkAtEndOfFile(std::function<bool(std::string& fault)> check) = 0;

protected:
    ~gdeclarationContext() = default;
};

}  // namespace korval
