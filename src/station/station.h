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
#include "registers/registerContext.h"
#include "scl/sclStationLink.h"
#include "station/loadOutcome.h"
#include "stationfile/recordType.h"

namespace korval {

class gfileReader;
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

class gstation final : public gregisterContext, public sclStationLink {
public:
    explicit gstation(gstationServices services);
    gstation(const gstation&) = delete;
    gstation& operator=(const gstation&) = delete;
    ~gstation();

    gloadOutcome loadStation(const std::string& path);
    void unload();

    bool isLoaded() const { return loaded_; }
    const std::string& path() const { return path_; }
    std::string fileName() const override;

    jhashDatabaseTable<gscreen>& screens() { return screens_; }
    jhashDatabaseTable<gdriver>& drivers() override { return drivers_; }
    jhashDatabaseTable<gmask>& masks() override { return masks_; }
    jhashDatabaseTable<gregister>& registers() override { return registers_; }
    jhashDatabaseTable<gport>& ports() override { return ports_; }
    jhashDatabaseTable<gparameter>& parameters() override { return parameters_; }
    jhashDatabaseTable<gprogram>& programs() { return programs_; }
    jhashDatabaseTable<grequest>& requests() { return requests_; }
    // The REQUESTs in the order their declarations begin, which is the order in
    // which the uplink tries the candidates of a letter. Filled while loading.
    const std::vector<const grequest*>& requestsInOrder() const { return requestOrder_; }
    void requestDeclared(const grequest& request) { requestOrder_.push_back(&request); }
    gbitmapHashtable& images() { return images_; }

    gprogram* referToProgram(const gstr& name) override;
    gprogram* findProgram(const gstr& name) override;

    bool mayHaveRegisterSettings(const gstr& identifier) const override;
    void checkAtEndOfFile(std::function<bool(std::string& fault)> check) override {
        endOfFileChecks_.push_back(std::move(check));
    }
    int32_t& undefinedReferences() override { return undefinedReferences_; }
    const gstationServices& services() const override { return services_; }

    gregisterObserver& registerObserver() const override { return *registerObserver_; }
    void setRegisterObserver(gregisterObserver& observer) { registerObserver_ = &observer; }
    // Back to reaching nothing, before the observer set goes away.
    void clearRegisterObserver();
    // The runtime at work on the station, for its programs; null detaches it.
    sclRunningStation* runningStation() const override { return runningStation_; }
    void setRunningStation(sclRunningStation* running) { runningStation_ = running; }
    gpendingChangeList& pendingChanges() override { return *pendingChanges_; }
    std::vector<gnetworkSource*>& networkSources() override { return networkSources_; }
    galarmCounters& alarmCounters() const override { return *alarmCounters_; }

private:
    gdeclaredObject* crossReference(const grecordType& type, const gstr& name);
    gloadCode readDeclarations(gfileReader& reader, gloadOutcome& outcome);
    // On a fault, reason says what was wrong with the record line.
    gloadCode beginDeclaration(gfileReader& reader, const gstr& word, gstr& name, gdeclaredObject*& object,
                               std::string& reason);
    gloadCode checkAtEnd(gloadOutcome& outcome);
    std::string undefinedNames() const;

    gstationServices services_;
    std::string path_;
    bool loaded_ = false;
    int32_t undefinedReferences_ = 0;
    std::vector<std::function<bool(std::string&)>> endOfFileChecks_;  // only while loading
    std::optional<std::unordered_set<std::string>> registersWithSettings_;  // folded; only while loading
    gregisterObserver* registerObserver_;
    sclRunningStation* runningStation_ = nullptr;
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
    std::vector<const grequest*> requestOrder_;  // entries of requests_
    gbitmapHashtable images_;
};

}  // namespace korval
