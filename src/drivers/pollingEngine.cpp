// gpollingEngine: building the runners, starting and stopping them, and the
// switches, which wake the ports concerned and post activity changes.
#include "drivers/pollingEngine.h"

#include "drivers/driver.h"
#include "drivers/driverContext.h"
#include "drivers/port.h"
#include "drivers/processingQueue.h"
#include "drivers/responseField.h"
#include "platform/settingsStore.h"

namespace korval {

// Members are built in declaration order, so services_ and driverSettings_ exist before the body
// runs. grabs_ is built last, and its callback looks up runners_ only when a hold changes.
gpollingEngine::gpollingEngine(gdriverContext& station, gengineServices services)
    : services_(std::move(services)),
      driverSettings_(station.services().machineSettings, station.fileName()),
      grabs_([this](const gport& port, bool held) {
          // A port without drivers has no runner, so a hold on it changes no runner.
          if (gportRunner* runner = runnerOf(port)) runner->setGrabbed(held);
      }) {
    // Every driver of the station gets its controls before any runner is built, because the
    // runners reach them through controlsOf. They are shared so that jobs posted by
    // activityChanged can keep them.
    station.drivers().forEach([this](gdriver& driver) {
        controls_.emplace(&driver, std::make_shared<gdriverControls>(driver));
    });
    // controlsOf uses controls_.at, which throws std::out_of_range for a driver that is not in the
    // station.
    auto controlsOf = [this](const gdriver& driver) -> gdriverControls& { return this->controlsOf(driver); };
    station.ports().forEach([&](gport& port) {
        // Ports without drivers get no runner, so the per-port switches do nothing for them.
        if (!port.drivers().empty()) runners_.push_back(std::make_unique<gportRunner>(port, controlsOf, services_));
    });
    // Any non-zero stored value turns slow polling on for every runner.
    setSlowPolling(station.services().machineSettings.readNumber("Settings", "SlowPolling", 0) != 0);
    // This has to run after the runners exist, because a driver's ports are found through them.
    readDriverSettings();
}

// Stopping here ends the port threads before runners_ and controls_ are destroyed.
gpollingEngine::~gpollingEngine() { stop(); }

void gpollingEngine::start() {
    for (auto& runner : runners_) runner->start();
}

// Every thread is told first, so that they all wind down together.
void gpollingEngine::stop() {
    for (auto& runner : runners_) runner->stop();
}

// The fields of a driver found disabled go inactive, as when a user disables it.
void gpollingEngine::readDriverSettings() {
    for (const auto& [driverKey, controls] : controls_) {
        const gdriver& driver = *driverKey;  // a lambda cannot name a structured binding in clang 14
        // Disabling goes through activityChanged, so the driver's fields are marked inactive by
        // queued jobs, as at run time.
        if (!storedEnabled(driver)) activityChanged(driver, controls->setEnabled(false));
        std::optional<int32_t> tolerance;
        // The tolerance comes from the first port in runners_ order that stores one. For example,
        // with ports A (none), B (3) and C (5), the tolerance is 3 and C is not read.
        forPortsOf(driver, [&](gportRunner& runner) {
            if (!tolerance) tolerance = driverSettings_.readTolerance(runner.port(), driver);
        });
        if (tolerance) controls->setTolerance(*tolerance);
    }
}

bool gpollingEngine::storedEnabled(const gdriver& driver) const {
    // A driver is enabled only if every port stores it as enabled. Once one port says no, the &&
    // skips reading the rest. A driver on no runner stays enabled.
    bool enabled = true;
    forPortsOf(driver, [&](gportRunner& runner) {
        enabled = enabled && driverSettings_.readEnabled(runner.port(), driver);
    });
    return enabled;
}

gportRunner* gpollingEngine::runnerOf(const gport& port) const {
    for (const auto& runner : runners_) {
        if (&runner->port() == &port) return runner.get();
    }
    return nullptr;
}

void gpollingEngine::setPortEnabled(const gport& port, bool enabled) {
    if (gportRunner* runner = runnerOf(port)) runner->setEnabled(enabled);
}

void gpollingEngine::setPortPaused(const gport& port, bool paused) {
    if (gportRunner* runner = runnerOf(port)) runner->setPaused(paused);
}

bool gpollingEngine::isPortPaused(const gport& port) const {
    gportRunner* runner = runnerOf(port);
    return runner && runner->isPaused();
}

// An exchange on a port without a runner is returned already completed as portClosed, so a waiting
// caller does not block.
std::shared_ptr<gexchange> gpollingEngine::exchange(const gport& port, gexchangeRequest request) {
    if (gportRunner* runner = runnerOf(port)) return runner->exchange(std::move(request));
    auto closed = std::make_shared<gexchange>(std::move(request));
    closed->complete(gtransactionStatus::portClosed, {});
    return closed;
}

bool gpollingEngine::isDriverReady(const gport& port, const gdriver& driver) const {
    gportRunner* runner = runnerOf(port);
    return runner && runner->isDriverReady(driver);
}

void gpollingEngine::setDriverEnabled(const gdriver& driver, bool enabled, gswitchedBy by) {
    // A switch made by a script is not written, so it lasts only for this run.
    if (by == gswitchedBy::user) {
        forPortsOf(driver, [&](gportRunner& runner) { driverSettings_.writeEnabled(runner.port(), driver, enabled); });
    }
    // The controls change first and the ports are woken afterwards, so a woken runner sees the new
    // state.
    activityChanged(driver, controlsOf(driver).setEnabled(enabled));
    wakePortsOf(driver);
}

void gpollingEngine::setCommandEnabled(const gdriver& driver, const gdriverCommand& command, bool enabled) {
    activityChanged(driver, controlsOf(driver).setCommandEnabled(command, enabled));
    wakePortsOf(driver);
}

void gpollingEngine::setResponseEnabled(const gdriver& driver, const gdriverResponse& response, bool enabled) {
    activityChanged(driver, controlsOf(driver).setResponseEnabled(response, enabled));
    wakePortsOf(driver);
}

void gpollingEngine::setTolerance(const gdriver& driver, int32_t tolerance, gswitchedBy by) {
    if (by == gswitchedBy::user) {
        forPortsOf(driver, [&](gportRunner& runner) { driverSettings_.writeTolerance(runner.port(), driver, tolerance); });
    }
    // Unlike the enable switches, a tolerance change posts no activity change and wakes no port.
    controlsOf(driver).setTolerance(tolerance);
}

void gpollingEngine::setSlowPolling(bool on) {
    for (auto& runner : runners_) runner->setSlowPolling(on);
}

void gpollingEngine::setCapture(const gport& port, gcaptureSink* sink) {
    if (gportRunner* runner = runnerOf(port)) runner->setCapture(sink);
}

// The fields of each changed response, on every port of the driver, follow its
// activity as it is when the job runs (the job keeps the driver's controls).
void gpollingEngine::activityChanged(const gdriver& driver, const std::vector<const gdriverResponse*>& changed) {
    // The copied shared_ptr keeps the controls alive for the queued job even if the engine is gone
    // before the queue runs it.
    std::shared_ptr<const gdriverControls> controls = controls_.at(&driver);
    for (const gdriverResponse* response : changed) {
        std::vector<gresponseField*> fields;
        for (const auto& runner : runners_) {
            const auto& bound = runner->port().fieldsOf(*response);
            fields.insert(fields.end(), bound.begin(), bound.end());
        }
        // A response with no field bound on any port posts no job.
        if (fields.empty()) continue;
        services_.queue.postJob([controls, response, fields = std::move(fields)] {
            // Activity is read when the job runs, not when it is posted, so several quick switches
            // end in the latest state.
            bool inactive = !controls->activityOf(*response).isActive();
            for (gresponseField* field : fields) field->setInactive(inactive);
        });
    }
}

int64_t gpollingEngine::decodingTimeOf(const gport& port) const {
    const gportRunner* runner = runnerOf(port);
    return runner ? runner->decodingTime() : 0;
}

int64_t gpollingEngine::decodingTimeOf(const gdriver& driver) const {
    int64_t total = 0;
    // The sum runs only over runners that have the driver; a driver on no port gives 0.
    forPortsOf(driver, [&](gportRunner& runner) { total += runner.decodingTimeOf(driver); });
    return total;
}

void gpollingEngine::forPortsOf(const gdriver& driver, const std::function<void(gportRunner&)>& each) const {
    for (const auto& runner : runners_) {
        if (runner->hasDriver(driver)) each(*runner);
    }
}

void gpollingEngine::wakePortsOf(const gdriver& driver) {
    forPortsOf(driver, [](gportRunner& runner) { runner.wake(); });
}

}  // namespace korval
