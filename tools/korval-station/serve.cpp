// korval-station serve: loads the station, starts its event log, its processing
// queue and its port threads, and runs until SIGINT or SIGTERM. Every line of the
// event log is also printed on stdout.
#include "serve.h"

#include <csignal>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <stdexcept>
#include <string>

#include "drivers/captureSink.h"
#include "drivers/port.h"
#include "loadReport.h"
#include "log/logOutlets.h"
#include "log/logStartup.h"
#include "log/plog.h"
#include "log/soundPlayer.h"
#include "platform/consoleOperator.h"
#include "platform/settingsStore.h"
#include "registerWatch.h"
#include "runtime/stationRuntime.h"
#include "station/stationDocument.h"
#include "users/security.h"

namespace korval {

namespace {

// The log window of the service: its standard output.
class gstdoutLogWindow final : public glogWindow {
public:
    void addLine(std::string_view line, int32_t) override {
        std::lock_guard lock(mutex_);
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    gwindowLines takes() const override { return gwindowLines::everyLine; }

private:
    std::mutex mutex_;
};

// Signals are taken by sigwait on the main thread: blocked before any thread is
// started, so that every thread inherits the mask.
sigset_t stopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
}

// Waits for a stop signal; with a watch period, prints the register values at
// each period meanwhile.
void waitForStop(const sigset_t& signals, gstationRuntime& runtime, gstation& station, int watchSeconds) {
    for (;;) {
        if (watchSeconds <= 0) {
            int signal = 0;
            sigwait(&signals, &signal);
            return;
        }
        const timespec period{watchSeconds, 0};
        if (sigtimedwait(&signals, nullptr, &period) > 0) return;
        runtime.queue().postJob([&station] { printRegisterValues(station, stdout); }, gjobWait::untilDone);
    }
}

// A log file belongs to one service at a time: a second service on the same
// folder stops before its station starts, naming the first.
void reportLogInUse(const glogOpening& opening) {
    const std::string holder = opening.holder > 0 ? "process " + std::to_string(opening.holder) : "another process";
    std::fprintf(stderr, "korval-station: the log file %s is held by %s\n", opening.path.c_str(), holder.c_str());
}

// The station's users; the service goes on without them (nobody can sign on) when
// the machine id or the user table file cannot be read, and says why.
std::unique_ptr<gsecurity> openSecurity(goperatorInterface& console, geventSink& log, gsettingsStore& machine) {
    std::unique_ptr<gsecurity> security;
    try {
        security = std::make_unique<gsecurity>(gsecurityServices{console, log, machine});
    } catch (const std::runtime_error& e) {
        writeLine(stderr, std::string("korval-station: users: ") + e.what());
        return nullptr;
    }
    if (security->usesDefaultPassword()) {
        const std::string name = security->builtInName();
        std::fprintf(stderr, "korval-station: the password of \"%s\" is still the default one; set it with: "
                             "korval-station users passwd \"%s\"\n", name.c_str(), name.c_str());
    }
    return security;
}

gport* findPort(gstation& station, const std::string& name) {
    gport* port = station.ports().find(gstr(std::string_view(name)));
    if (!port) std::fprintf(stderr, "korval-station: the station has no port %s\n", name.c_str());
    return port;
}

}  // namespace

int serveStation(const gserveOptions& options) {
    const sigset_t signals = stopSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    gconsoleOperator console;
    gsettingsStore machine = gsettingsStore::openMachine();
    gsettingsStore user = gsettingsStore::openUser();
    plog log(console);
    const glogOpening opening = startEventLog(log, machine, user, console);
    if (opening.outcome == glogOpenOutcome::inUse) {
        reportLogInUse(opening);
        return logFileInUse;
    }
    if (!opening) return 1;
    gstdoutLogWindow window;
    log.setWindow(&window);
    const std::unique_ptr<gsecurity> security = openSecurity(console, log, machine);

    gstation station({console, log, machine});
    const gloadOutcome outcome = openStation(station, options.stationPath);
    if (outcome.code != gloadCode::ok) {
        printOutcome(options.stationPath, outcome);
        return static_cast<int>(outcome.code);
    }
    for (const auto& [portName, path] : options.devices) {
        gport* port = findPort(station, portName);
        if (!port) return 64;
        port->redirectLine(path);
    }

    gsoundPlayer sounds(user, machine);
    gstationRuntime runtime(station, {log, [&sounds](gsoundEvent event) {
                                          sounds.playEvent(event, gdefaultSound::none);
                                      }});
    gstreamCaptureSink capture(std::cout);
    for (const std::string& portName : options.capturePorts) {
        gport* port = findPort(station, portName);
        if (!port) return 64;
        runtime.engine().setCapture(*port, &capture);
    }
    runtime.start();
    waitForStop(signals, runtime, station, options.watchSeconds);
    runtime.stop();
    log.flush();
    return 0;
}

}  // namespace korval
