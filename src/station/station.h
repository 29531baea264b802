// gstation: the station model, the tables of every object a station file declares,
// and the loader that fills them. The local station is one instance; a remote
// computer holds one per remote station it shows. Tables are walked in bucket
// order by everything that visits all registers, drivers, ports...
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "foundation/jhashDatabaseTable.h"
#include "net/bitmapHashtable.h"
#include "station/recordType.h"

namespace korval {

class gfileReader;
class goperatorInterface;
class geventSink;
class gsettingsStore;
class gdeclaredObject;
class gscreen;
class gdriver;
class gmask;
class gregister;
class gport;
class gparameter;
class gprogram;
class grequest;
class gregisterObserver;
class gpendingChangeList;
class gnetworkSource;
class galarmCounters;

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

// The loader's answer: its code (0 success .. 15) and, for a rejected file, where
// loading stopped, so that whoever fixes the file can find the place.
struct gloadOutcome {
    int32_t code = 0;
    uint32_t line = 0;  // 0 when the fault has no line (open failure, end-of-file checks)
    std::string word;   // the record word or keyword at fault, when there is one
    std::string detail; // the object at fault for the end-of-file checks
};

class gstation {
public:
    explicit gstation(gstationServices services);
    gstation(const gstation&) = delete;
    gstation& operator=(const gstation&) = delete;
    ~gstation();

    gloadOutcome loadStation(const std::string& path);
    void unload();

    bool isLoaded() const { return loaded_; }
    const std::string& path() const { return path_; }
    // The file name alone: the part of the path after the last separator. Settings
    // stored per station are keyed by it.
    std::string fileName() const;

    jhashDatabaseTable<gscreen>& screens() { return screens_; }
    jhashDatabaseTable<gdriver>& drivers() { return drivers_; }
    jhashDatabaseTable<gmask>& masks() { return masks_; }
    jhashDatabaseTable<gregister>& registers() { return registers_; }
    jhashDatabaseTable<gport>& ports() { return ports_; }
    jhashDatabaseTable<gparameter>& parameters() { return parameters_; }
    jhashDatabaseTable<gprogram>& programs() { return programs_; }
    jhashDatabaseTable<grequest>& requests() { return requests_; }
    gbitmapHashtable& images() { return images_; }

    // False only while loading, for a register the machine settings hold nothing of:
    // reading the stored settings of thousands of registers one query at a time
    // would cost more than the rest of the load.
    bool mayHaveRegisterSettings(const gstr& identifier) const;

    // A check run once the whole file is read, after the ports resolved their
    // polling: what a declaration names inside another object (a driver's message)
    // can only be found then. A check that fails names what is missing in fault and
    // rejects the file as an undefined reference. Only while loading.
    void checkAtEndOfFile(std::function<bool(std::string& fault)> check) { endOfFileChecks_.push_back(std::move(check)); }

    // Names referred to by crossReference and not (yet) declared.
    int32_t& undefinedReferences() { return undefinedReferences_; }

    const gstationServices& services() const { return services_; }

    // What register changes reach beyond the model (counters, programs, remote
    // computers, the processing queue); until one is set, nothing is reached and
    // posted jobs run at once.
    gregisterObserver& registerObserver() const { return *registerObserver_; }
    void setRegisterObserver(gregisterObserver& observer) { registerObserver_ = &observer; }
    // Back to reaching nothing, before the observer set goes away.
    void clearRegisterObserver();
    // The bistate changes waiting out their response time, with their timer.
    gpendingChangeList& pendingChanges() { return *pendingChanges_; }
    // The registers' NETWORK sources, in file order; owned by their registers.
    std::vector<gnetworkSource*>& networkSources() { return networkSources_; }
    // The station's alarm totals, new-alarm flag and grand summaries.
    galarmCounters& alarmCounters() const { return *alarmCounters_; }

private:
    gdeclaredObject* crossReference(const grecordType& type, const gstr& name);
    int32_t readDeclarations(gfileReader& reader, gloadOutcome& outcome);
    int32_t beginDeclaration(gfileReader& reader, const gstr& word, gstr& name, gdeclaredObject*& object);
    int32_t checkAtEnd(gloadOutcome& outcome);
    std::string undefinedNames() const;

    gstationServices services_;
    std::string path_;
    bool loaded_ = false;
    int32_t undefinedReferences_ = 0;
    std::vector<std::function<bool(std::string&)>> endOfFileChecks_;  // only while loading
    std::optional<std::unordered_set<std::string>> registersWithSettings_;  // folded; only while loading
    gregisterObserver* registerObserver_;
    // Before the tables: registers leave them when they are deleted.
    std::unique_ptr<gpendingChangeList> pendingChanges_;
    std::vector<gnetworkSource*> networkSources_;
    std::unique_ptr<galarmCounters> alarmCounters_;

    jhashDatabaseTable<gscreen> screens_;
    jhashDatabaseTable<gdriver> drivers_;
    jhashDatabaseTable<gmask> masks_;
    jhashDatabaseTable<gregister> registers_;
    jhashDatabaseTable<gport> ports_;
    jhashDatabaseTable<gparameter> parameters_;
    jhashDatabaseTable<gprogram> programs_;
    jhashDatabaseTable<grequest> requests_;
    gbitmapHashtable images_;
};

}  // namespace korval
