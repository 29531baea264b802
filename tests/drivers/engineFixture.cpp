// Test support for the polling engine: the responder and the fixture.
#include "engineFixture.h"

#include <fstream>

#include "drivers/driver.h"
#include "drivers/port.h"
#include "support/temporaryHome.h"

namespace korval::test {

// Settings live in a fresh folder per fixture, so each test starts with no stored values. The
// station uses the same store, along with the scripted operator and the event sink.
engineFixture::engineFixture()
    : settings(std::make_unique<gsettingsStore>(freshFolder("settings") / "machine.settings")),
      station(std::make_unique<gstation>(gstationServices{ui, events, *settings})) {}

// The engine stops before the queue, the responder and the station go.
engineFixture::~engineFixture() {
    // Stopping comes first so the engine's threads no longer run. The engine is then destroyed
    // before the responder that answers on its line.
    if (engine) engine->stop();
    queue.close();
    engine.reset();
    equipment.reset();
}

void engineFixture::load(const std::string& text) {
    std::string file = text;
    // Every @LINE@ (6 characters) is replaced by the terminal's slave path before the file is
    // written.
    for (size_t at = file.find("@LINE@"); at != std::string::npos; at = file.find("@LINE@")) {
        file.replace(at, 6, line.slavePath());
    }
    // The file is always named engine.stn; the settings keys in the disabling tests depend on that
    // name.
    auto path = freshFolder() / "engine.stn";
    std::ofstream(path, std::ios::binary) << file;
    gloadOutcome outcome = station->loadStation(path.string());
    // A failed load ends this method with the loader's line, word and detail in the message.
    ASSERT_EQ(outcome.code, gloadCode::ok) << "line " << outcome.line << " " << outcome.word << " " << outcome.detail;
}

recordingField& engineFixture::bind(const char* responseName, int32_t offset, int32_t length) {
    fields.push_back(std::make_unique<recordingField>(offset, length));
    port().bindField(response(responseName), *fields.back());
    return *fields.back();
}

recordingFollower& engineFixture::followTimeouts(const gdriver* driver) {
    followers.push_back(std::make_unique<recordingFollower>());
    port().addTimeoutFollower(*followers.back(), driver);
    return *followers.back();
}

void engineFixture::startEngine() {
    events.lines.clear();
    gengineServices services{events, queue};
    // Each ended transaction is recorded with the command name, its status, and the state of the
    // port's runner at that moment.
    services.transactionEnded = [this](const gport& port, const gcommandTransaction& done) {
        transactions.add({std::string(done.command.name.view()), done.status, engine->runnerOf(port)->state()});
    };
    engine = std::make_unique<gpollingEngine>(*station, services);
    engine->start();
}

gdriverResponse& engineFixture::response(const char* name, const char* driverName) {
    // The named driver and message are dereferenced without a check, so they must exist in the
    // loaded station.
    return *driver(driverName).findMessage(name);
}

// Statuses of the named command, in the order the transactions ended.
std::vector<gtransactionStatus> engineFixture::statusesOf(const std::string& command) {
    std::vector<gtransactionStatus> statuses;
    for (const endedTransaction& ended : transactions.snapshot()) {
        if (ended.command == command) statuses.push_back(ended.status);
    }
    return statuses;
}

}  // namespace korval::test
