// The statements and functions on drivers and ports: the name look-ups and their
// errors, the port-use rule (a grabbed port, or one held for the statement), the
// exchanges and the switches handed to the running station.
#include "scl/sclPortStatements.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drivers/driver.h"
#include "drivers/driverContext.h"
#include "drivers/driverControls.h"
#include "drivers/port.h"
#include "serial/lineSettings.h"
#include "scl/program.h"
#include "scl/sclRunningStation.h"
#include "scl/sclStationLink.h"
#include "scl/sclVariable.h"

namespace korval {

namespace {

constexpr uint32_t S = sclValue::STRING;

// Look-ups by name in the station's tables; a program without a station of
// drivers knows no port.
gdriverContext* driversOf(sclTask& task) { return dynamic_cast<gdriverContext*>(&task.station()); }

const gport& portNamed(sclTask& task, const gstr& name, uint32_t position) {
    gdriverContext* drivers = driversOf(task);
    gport* port = drivers ? drivers->ports().find(name) : nullptr;
    if (!port) task.failAt(sclErr::unknownSerialPort, position);
    return *port;
}

// One of the drivers the port polls or listens for.
const gdriver& driverNamed(sclTask& task, const gport& port, const gstr& name, uint32_t position) {
    const gdriver* driver = driversOf(task)->drivers().find(name);
    const auto& onPort = port.drivers();
    if (!driver || std::find(onPort.begin(), onPort.end(), driver) == onPort.end()) {
        task.failAt(sclErr::unknownDeviceDriver, position);
    }
    return *driver;
}

const gdriverCommand& commandNamed(sclTask& task, const gdriver& driver, const gstr& name, gcommandKind kind,
                                   sclErr unknown, uint32_t position) {
    const gdriverCommand* command = driver.findCommand(name);
    if (!command || command->kind != kind) task.failAt(unknown, position);
    return *command;
}

gdriverResponse& messageNamed(sclTask& task, const gdriver& driver, const gstr& name, gmessageKind kind,
                              sclErr unknown, uint32_t position) {
    gdriverResponse* message = driver.findMessage(name);
    if (!message || message->kind() != kind) task.failAt(unknown, position);
    return *message;
}

// Reads one name argument and remembers where it started.
struct nameArgument {
    sclValue value;
    uint32_t position = 0;
    sclKeyword* end = nullptr;

    const gstr& read(sclTask& task, sclArgumentEnd how) {
        position = task.readPosition();
        end = task.parseArgument(value, S, how);
        return value.string();
    }
};

// The running station, asked before anything else by a statement that acts on
// it: error 30, at the statement, for a program no runtime runs.
sclRunningStation& runningFor(sclTask& task) {
    sclRunningStation* running = sclRunningStationOf(task.program());
    if (!running) task.fail(sclErr::inappropriateCommand);
    return *running;
}

std::function<bool()> cutShort(sclTask& task) {
    return [&task] { return task.environment().mustStop(0); };
}

// The port-use rule: with a grab, the port must be one of its ports (64);
// without, the port is held for the statement alone (own). False when the
// program was forced to end while waiting for it.
bool usePort(sclTask& task, sclRunningStation& running, const gport& port, uint32_t position,
             std::unique_ptr<gportHold>& own) {
    if (task.grab()) {
        if (!task.grab()->holds(port)) task.failAt(sclErr::portNotGrabbed, position);
        return true;
    }
    own = running.holdPorts({&port}, cutShort(task));
    return own != nullptr;
}

// The optional receiving variable after the last name.
sclKeyword* optionalVariable(sclTask& task, sclKeyword* end, std::optional<sclReference>& into) {
    if (end->isStatementEnd()) return end;
    into.emplace();
    return task.parseVariableArgument(*into, sclValue::STRING, sclArgumentEnd::last);
}

// Runs the exchange under the port-use rule: DRVERROR$ takes its error text, the
// variable what was received (empty after a failure). A program forced to end
// while waiting ends there.
sclState exchange(sclTask& task, sclRunningStation& running, const gport& target, uint32_t portAt,
                  gexchangeRequest request, std::optional<sclReference>& into, sclKeyword* end) {
    std::unique_ptr<gportHold> own;
    if (!usePort(task, running, target, portAt, own)) return sclState::ended;
    request.caller = std::string(task.programName().view());
    std::optional<gexchangeResult> result = running.exchange(target, std::move(request), cutShort(task));
    if (!result) return sclState::ended;
    task.driverError() = gstr(result->error);
    if (into) {
        sclValue received;
        received.setString(result->error.empty() ? std::string_view(result->received) : std::string_view());
        into->set(task, std::move(received));
    }
    return task.endOf(end);
}

// SENDCMD and SENDREPLY: p$, d$, k$ [, v$].
sclState sendRequest(sclTask& task, gcommandKind kind, sclErr unknown) {
    sclRunningStation& running = runningFor(task);
    nameArgument port, driver, command;
    const gport& target = portNamed(task, port.read(task, sclArgumentEnd::more), port.position);
    const gdriver& owner = driverNamed(task, target, driver.read(task, sclArgumentEnd::more), driver.position);
    const gdriverCommand& request =
        commandNamed(task, owner, command.read(task, sclArgumentEnd::either), kind, unknown, command.position);
    std::optional<sclReference> into;
    sclKeyword* end = optionalVariable(task, command.end, into);
    return exchange(task, running, target, port.position, {{}, &owner, &request, {}, nullptr}, into, end);
}

// The text preparation of SENDSTR: one CR appended, and each CR sent as the
// port's LINE_TERM when it has one.
std::string preparedText(const gport& port, std::string_view text) {
    std::string bytes(text);
    bytes.push_back('\r');
    if (port.lineTerm() == glineTerm::none) return bytes;
    std::string_view term = lineTermBytes(port.lineTerm());
    std::string prepared;
    for (char c : bytes) {
        if (c == '\r') {
            prepared.append(term);
        } else {
            prepared.push_back(c);
        }
    }
    return prepared;
}

// SENDSTR and SENDBIN: p$, data$ [, d$, resp$ [, v$]].
sclState sendData(sclTask& task, bool asText) {
    sclRunningStation& running = runningFor(task);
    nameArgument port, driver, response;
    const gport& target = portNamed(task, port.read(task, sclArgumentEnd::more), port.position);
    sclValue data;
    sclKeyword* end = task.parseArgument(data, S, sclArgumentEnd::either);
    gexchangeRequest request;
    request.bytes = asText ? preparedText(target, data.string().view()) : std::string(data.string().view());
    std::optional<sclReference> into;
    if (!end->isStatementEnd()) {
        const gdriver& owner = driverNamed(task, target, driver.read(task, sclArgumentEnd::more), driver.position);
        request.driver = &owner;
        request.response = &messageNamed(task, owner, response.read(task, sclArgumentEnd::either),
                                         gmessageKind::response, sclErr::unknownDeviceResponse, response.position);
        end = optionalVariable(task, response.end, into);
    }
    return exchange(task, running, target, port.position, std::move(request), into, end);
}

// The switches: p$, d$ then, for commands and messages, their name; the port-use
// rule holds for them as for the exchanges.
enum class switched { driver, command, message };

sclState switchDriver(sclTask& task, switched what, bool enabled) {
    sclRunningStation& running = runningFor(task);
    nameArgument port, driver, name;
    const gport& target = portNamed(task, port.read(task, sclArgumentEnd::more), port.position);
    const gdriver& owner = driverNamed(task, target, driver.read(task, what == switched::driver
                                                                            ? sclArgumentEnd::last
                                                                            : sclArgumentEnd::more),
                                       driver.position);
    const gdriverCommand* command = nullptr;
    const gdriverResponse* message = nullptr;
    sclKeyword* end = driver.end;
    if (what == switched::command) {
        command = &commandNamed(task, owner, name.read(task, sclArgumentEnd::last), gcommandKind::command,
                                sclErr::unknownDeviceCommand, name.position);
        end = name.end;
    } else if (what == switched::message) {
        message = &messageNamed(task, owner, name.read(task, sclArgumentEnd::last), gmessageKind::message,
                                sclErr::unknownDeviceMessage, name.position);
        end = name.end;
    }
    std::unique_ptr<gportHold> own;
    if (!usePort(task, running, target, port.position, own)) return sclState::ended;
    if (command) {
        running.setCommandEnabled(owner, *command, enabled);
    } else if (message) {
        running.setMessageEnabled(owner, *message, enabled);
    } else {
        running.setDriverEnabled(owner, enabled);
    }
    return task.endOf(end);
}

sclState suspendPort(sclTask& task, bool suspended) {
    sclRunningStation& running = runningFor(task);
    nameArgument port;
    const gport& target = portNamed(task, port.read(task, sclArgumentEnd::last), port.position);
    running.setPortSuspended(target, suspended);
    return task.endOf(port.end);
}

// The functions' port and driver arguments.
const gdriver& driverArgument(sclTask& task, const sclValue* arguments, const uint32_t* positions,
                              const gport*& port) {
    port = &portNamed(task, arguments[0].string(), positions[0]);
    return driverNamed(task, *port, arguments[1].string(), positions[1]);
}

}  // namespace

// GRAB p1$ [, p2$]...: every port once (17), then all of them held together.
sclState sclGrab(sclTask& task, sclState) {
    sclRunningStation& running = runningFor(task);
    if (task.grab()) task.fail(sclErr::secondGrab);
    std::vector<const gport*> ports;
    nameArgument port;
    do {
        const gport* named = &portNamed(task, port.read(task, sclArgumentEnd::either), port.position);
        if (std::find(ports.begin(), ports.end(), named) != ports.end()) {
            task.failAt(sclErr::duplicatePort, port.position);
        }
        ports.push_back(named);
    } while (!port.end->isStatementEnd());
    task.grab() = running.holdPorts(std::move(ports), cutShort(task));
    if (!task.grab()) return sclState::ended;
    return task.endOf(port.end);
}

// RELEASE, alone; a program without a running station never holds a grab.
sclState sclRelease(sclTask& task, sclState) {
    const uint32_t statementAt = task.wordPosition();
    sclState state = task.expectStatementEnd();
    if (!task.grab()) task.failAt(sclErr::releaseWithoutGrab, statementAt);
    task.grab().reset();
    return state;
}

sclState sclSendCmd(sclTask& task, sclState) {
    return sendRequest(task, gcommandKind::command, sclErr::unknownDeviceCommand);
}
sclState sclSendReply(sclTask& task, sclState) {
    return sendRequest(task, gcommandKind::reply, sclErr::unknownDeviceReply);
}
sclState sclSendStr(sclTask& task, sclState) { return sendData(task, true); }
sclState sclSendBin(sclTask& task, sclState) { return sendData(task, false); }
sclState sclEnableDrv(sclTask& task, sclState) { return switchDriver(task, switched::driver, true); }
sclState sclDisableDrv(sclTask& task, sclState) { return switchDriver(task, switched::driver, false); }
sclState sclEnableCmd(sclTask& task, sclState) { return switchDriver(task, switched::command, true); }
sclState sclDisableCmd(sclTask& task, sclState) { return switchDriver(task, switched::command, false); }
sclState sclEnableMsg(sclTask& task, sclState) { return switchDriver(task, switched::message, true); }
sclState sclDisableMsg(sclTask& task, sclState) { return switchDriver(task, switched::message, false); }
sclState sclSuspend(sclTask& task, sclState) { return suspendPort(task, true); }
sclState sclResume(sclTask& task, sclState) { return suspendPort(task, false); }

// Without a running station the functions answer the station as loaded: every
// switch on, nothing suspended, no driver ready (nothing polls it).
void sclDrvEnabledFunction(sclTask& task, sclValue& result, sclValue* arguments, const uint32_t* positions) {
    const gport* port = nullptr;
    const gdriver& driver = driverArgument(task, arguments, positions, port);
    sclRunningStation* running = sclRunningStationOf(task.program());
    result.setBoolean(!running || running->controlsOf(driver).isEnabled());
}

void sclDrvReadyFunction(sclTask& task, sclValue& result, sclValue* arguments, const uint32_t* positions) {
    const gport* port = nullptr;
    const gdriver& driver = driverArgument(task, arguments, positions, port);
    sclRunningStation* running = sclRunningStationOf(task.program());
    result.setBoolean(running && running->isDriverReady(*port, driver));
}

// A command that sends nothing is always enabled.
void sclCmdEnabledFunction(sclTask& task, sclValue& result, sclValue* arguments, const uint32_t* positions) {
    const gport* port = nullptr;
    const gdriver& driver = driverArgument(task, arguments, positions, port);
    const gdriverCommand& command = commandNamed(task, driver, arguments[2].string(), gcommandKind::command,
                                                 sclErr::unknownDeviceCommand, positions[2]);
    sclRunningStation* running = sclRunningStationOf(task.program());
    result.setBoolean(!running || command.bytes.isEmpty() || running->controlsOf(driver).isCommandEnabled(command));
}

void sclMsgEnabledFunction(sclTask& task, sclValue& result, sclValue* arguments, const uint32_t* positions) {
    const gport* port = nullptr;
    const gdriver& driver = driverArgument(task, arguments, positions, port);
    const gdriverResponse& message = messageNamed(task, driver, arguments[2].string(), gmessageKind::message,
                                                  sclErr::unknownDeviceMessage, positions[2]);
    sclRunningStation* running = sclRunningStationOf(task.program());
    result.setBoolean(!running || running->controlsOf(driver).activityOf(message).isEnabled());
}

void sclSuspendedFunction(sclTask& task, sclValue& result, sclValue* arguments, const uint32_t* positions) {
    const gport& port = portNamed(task, arguments[0].string(), positions[0]);
    sclRunningStation* running = sclRunningStationOf(task.program());
    result.setBoolean(running && running->isPortSuspended(port));
}

void sclDrvErrorFunction(sclTask& task, sclValue& result, sclValue*, const uint32_t*) {
    result.setString(task.driverError().view());
}

}  // namespace korval
