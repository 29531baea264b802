// korval-station serve: loads the station, starts its event log, its processing
// queue, its port threads and its programs, and runs until SIGINT or SIGTERM. Every
// line of the event log and of the programs' console is also printed on stdout.
#include "serve.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "drivers/captureSink.h"
#include "drivers/port.h"
#include "station/loadReport.h"
#include "log/logOutlets.h"
#include "log/logStartup.h"
#include "log/plog.h"
#include "log/soundPlayer.h"
#include "platform/consoleOperator.h"
#include "mqtt/mqttBridge.h"
#include "platform/settingsStore.h"
#include "registerWatch.h"
#include "remote/stationServer.h"
#include "runtime/stationRuntime.h"
#include "scl/program.h"
#include "scl/sclThreadTask.h"
#include "serial/serialDevices.h"
#include "station/lineRedirects.h"
#include "station/stationDocument.h"
#include "uplink/uplinkService.h"
#include "users/security.h"

namespace korval {

namespace {

// How long running programs may take to end after a stop signal.
constexpr std::chrono::seconds programGrace{10};

// The service's standard output, shared line by line by the log window and the
// programs' console.
class gstdoutLines {
public:
    void write(std::string_view prefix, std::string_view line) {
        std::lock_guard lock(mutex_);
        // fwrite may not be given the null data of an empty view.
        if (!prefix.empty()) std::fwrite(prefix.data(), 1, prefix.size(), stdout);
        if (!line.empty()) std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }

private:
    std::mutex mutex_;
};

// The log window of the service: its standard output.
class gstdoutLogWindow final : public glogWindow {
public:
    explicit gstdoutLogWindow(gstdoutLines& out) : out_(out) {}
    void addLine(std::string_view line, int32_t) override { out_.write({}, line); }
    // The file's echo: lines kept out of a window too.
    gwindowLines takes() const override { return gwindowLines::everyLine; }

private:
    gstdoutLines& out_;
};

// The programs' console: the service has no operator, so each line a program hands
// over is printed after its name, questions are declined, and a script error is one
// line on stderr, as `korval-station scl` writes it after the name.
class gserviceConsole final : public sclThreadConsole {
public:
    explicit gserviceConsole(gstdoutLines& out) : out_(out) {}

    // A text starts with a line feed when it only ends the line printed before.
    void print(const sclTask& task, sclPrintKind, const gstr& text) override {
        std::string_view rest = text.view();
        if (!rest.empty() && rest.front() == '\n') rest.remove_prefix(1);
        if (!rest.empty() && rest.back() == '\n') rest.remove_suffix(1);
        const std::string prefix = std::string(task.programName().view()) + ": ";
        for (;;) {
            const size_t end = rest.find('\n');
            out_.write(prefix, rest.substr(0, end));
            if (end == std::string_view::npos) return;
            rest.remove_prefix(end + 1);
        }
    }
    void reportError(const sclTask& task, const sclError& error) override {
        std::fprintf(stderr, "%s: error %d line %u: %s\n", task.programName().c_str(), sclErrorNumber(error.number),
                     task.lineOf(error.position), sclErrorText(error.number));
        std::fflush(stderr);
    }

private:
    gstdoutLines& out_;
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

// After the first stop signal: running programs are asked to end and given
// programGrace, cut short by a second signal; the runtime forces what is left.
void endPrograms(const sigset_t& signals) {
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + programGrace;
    sclThreadTasks::askToEnd(0);
    while (!sclThreadTasks::waitForAll(0)) {
        const auto left = deadline - clock::now();
        if (left <= clock::duration::zero()) return;
        const auto slice = std::min<clock::duration>(left, std::chrono::milliseconds(100));
        const timespec wait{0, static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(slice).count())};
        if (sigtimedwait(&signals, nullptr, &wait) > 0) return;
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

// The bridge to the MQTT broker the settings or the options name, or none (a
// refused password file said on stderr). It is put in front of the server.
std::unique_ptr<gmqttBridge> openBridge(gmqttServices services, const gsettingsStore& machine,
                                        const std::optional<gserveBroker>& forThisRun) {
    gmqttSettings settings = gmqttSettings::read(machine);
    if (forThisRun) {
        settings.host = forThisRun->host;
        if (forThisRun->port) settings.port = *forThisRun->port;
    }
    if (!settings.enabled()) return nullptr;
    std::string password;
    if (!settings.userName.empty() && !settings.passwordFile.empty()) {
        gpasswordFile file = readPasswordFile(settings.passwordFile);
        if (!file.password) {
            writeLine(stderr, "korval-station: mqtt: " + file.fault + "; nothing is published");
            return nullptr;
        }
        password = std::move(*file.password);
    }
    return std::make_unique<gmqttBridge>(services, std::move(settings), std::move(password));
}

void reportUnknownPort(const std::string& name) {
    std::fprintf(stderr, "korval-station: the station has no port %s\n", name.c_str());
}

gport* findPort(gstation& station, const std::string& name) {
    gport* port = station.ports().find(gstr(std::string_view(name)));
    if (!port) reportUnknownPort(name);
    return port;
}

// The uplink lines given for this run, besides those the settings opened; false
// (with the device named) when one does not open.
bool openUplinks(guplinkLines& uplinks, const std::vector<gserveUplink>& forThisRun) {
    for (const gserveUplink& uplink : forThisRun) {
        if (!uplinks.openForRun(uplink.device, uplink.address)) {
            writeLine(stderr, "korval-station: uplink " + uplink.device + ": " + uplinks.line(uplink.device).lastError());
            return false;
        }
    }
    return true;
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
    gstdoutLines out;
    gstdoutLogWindow window(out);
    gserviceConsole programConsole(out);
    log.setWindow(&window);
    const std::unique_ptr<gsecurity> security = openSecurity(console, log, machine);

    gstation station({console, log, machine});
    const gloadOutcome outcome = openStation(station, options.stationPath);
    if (outcome.code != gloadCode::ok) {
        printOutcome(options.stationPath, outcome);
        return static_cast<int>(outcome.code);
    }
    if (auto unknown = redirectLines(station, options.devices)) {
        reportUnknownPort(*unknown);
        return 64;
    }

    gsoundPlayer sounds(user, machine);
    gstationRuntime runtime(station, {log,
                                      [&sounds](gsoundEvent event) { sounds.playEvent(event, gdefaultSound::none); },
                                      nullptr, security.get(), &programConsole});
    std::vector<const gprogram*> programsToRun;
    for (const std::string& name : options.programs) {
        const gprogram* program = station.findProgram(gstr(std::string_view(name)));
        if (!program) {
            std::fprintf(stderr, "korval-station: the station has no program %s\n", name.c_str());
            return 64;
        }
        programsToRun.push_back(program);
    }
    gstreamCaptureSink capture(std::cout);
    for (const std::string& portName : options.capturePorts) {
        gport* port = findPort(station, portName);
        if (!port) return 64;
        runtime.engine().setCapture(*port, &capture);
    }
    guplinkService uplinks(security.get(), log, machine);
    gserverSettings network = gserverSettings::read(machine);
    if (options.listen) network.listenOn = *options.listen;
    gstationServer server({station, runtime, security.get(), programConsole}, network);
    const std::unique_ptr<gmqttBridge> bridge = openBridge({station, runtime, log, &server, &server}, machine, options.mqtt);
    log.setForwarder(bridge ? static_cast<geventForwarder*>(bridge.get()) : &server);
    runtime.start();
    if (bridge) bridge->start();
    uplinks.start({station, runtime.operations(), programConsole}, enumerateSerialDevices());
    if (!openUplinks(uplinks.lines(), options.uplinks)) {
        if (bridge) bridge->stop();
        log.setForwarder(nullptr);
        uplinks.stop();
        runtime.stop(std::chrono::milliseconds(0));
        return 1;
    }
    if (server.startService()) {
        writeLine(stderr, "korval-station: serving remote computers on " +
                              gsocketAddress{network.listenOn.ipv4, server.port()}.text());
    }
    for (const gprogram* program : programsToRun) runtime.startProgram(*program);
    waitForStop(signals, runtime, station, options.watchSeconds);
    if (bridge) bridge->stop();
    server.stop();
    log.setForwarder(nullptr);
    endPrograms(signals);
    uplinks.stop();
    runtime.stop(std::chrono::milliseconds(0));
    log.flush();
    return 0;
}

}  // namespace korval
