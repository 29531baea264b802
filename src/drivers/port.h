// gport: a serial line of the station, as declared: its device and line settings,
// its timing, and its polling sequence, the commands of its drivers that it polls
// in order. POLL lines name drivers and commands by name; the names are resolved
// by check() once the whole file is read, so drivers may be declared later.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "drivers/driverContext.h"
#include "serial/lineSettings.h"
#include "stationfile/declaredObject.h"

namespace korval {

class gdriver;
struct gdriverCommand;
class gprogram;
class gdriverResponse;
class gresponseField;
class gtimeoutFollower;

struct gpollItem {
    gstr driverName;
    gstr commandName;
    // This item and the next groupSize - 1 items are polled as one group.
    int32_t groupSize = 1;
    gdriver* driver = nullptr;           // resolved by gport::check()
    gdriverCommand* command = nullptr;   // resolved by gport::check()
    // On a port that waits for data, the item may name a MESSAGE instead, which
    // only puts the driver on the port.
    gdriverResponse* message = nullptr;
};

// The POLLING_SEQUENCE block: complete with at least one POLL.
class gpollingSequence final : public gkeywordReceiver {
public:
    greceiveResult receiveKeyword(int32_t id, const gstr& value) override;
    bool isComplete() const override { return !items_.empty(); }
    std::vector<gpollItem>& items() { return items_; }
    const std::vector<gpollItem>& items() const { return items_; }

private:
    std::vector<gpollItem> items_;
};

class gport final : public gdeclaredIn<gdriverContext> {
public:
    using gdeclaredIn::gdeclaredIn;

    const grecordType* recordType() const override { return &grecordType::of(grecordKind::port); }
    greceiveResult receiveKeyword(int32_t id, const gstr& value) override;

    // Resolves every POLL against the declared drivers and their COMMANDs and
    // builds the driver list; on failure says which item is at fault.
    bool check(std::string& fault);

    // Texts of the declaration, null when not given.
    const gstr& device() const { return device_; }
    const gstr& devicePath() const { return devicePath_; }
    const gstr& settings() const { return settings_; }
    const gstr& portOption() const { return port_; }
    // The path the line opens: DEVICE_PATH when given, else the one DEVICE names.
    std::string linePath() const;
    // Opens path instead for as long as the station is loaded (a simulator's
    // pseudo-terminal, a line the integrator tries out); before the port starts.
    void redirectLine(std::string path) { redirectedPath_ = std::move(path); }
    // SETTINGS (or the default line settings), with FLOW_CONTROL in force when given.
    glineSettings lineSettings() const;
    int32_t minimumDelayMs() const { return delayMs_.value_or(0); }
    // FLOW_CONTROL when given, else the flow control of SETTINGS.
    gflowControl flowControl() const;
    glineTerm lineTerm() const;
    bool waitForData() const { return waitForData_.value_or(false); }
    gprogram* messageControl() const { return messageControl_; }
    const std::vector<gpollItem>& pollingSequence() const { return polling_.items(); }
    // The drivers this port polls, in the order of their first POLL.
    const std::vector<gdriver*>& drivers() const { return drivers_; }

    // What register sources bind to the traffic of this port (after the whole file
    // is read); none of them is owned. A field reads one response or message of one
    // of the port's drivers; a timeout follower follows every transaction of the
    // port, or with a driver only that driver's.
    void bindField(const gdriverResponse& response, gresponseField& field) { fields_[&response].push_back(&field); }
    const std::vector<gresponseField*>& fieldsOf(const gdriverResponse& response) const;
    void addTimeoutFollower(gtimeoutFollower& follower, const gdriver* driver) {
        timeoutFollowers_.push_back({&follower, driver});
    }
    struct timeoutFollowing {
        gtimeoutFollower* follower;
        const gdriver* driver;  // null: every transaction of the port
    };
    const std::vector<timeoutFollowing>& timeoutFollowers() const { return timeoutFollowers_; }

private:
    gstr device_, devicePath_, settings_, port_;
    std::string redirectedPath_;
    glineSettings lineSettings_;
    std::optional<int32_t> delayMs_, flowControl_, lineTerm_;
    std::optional<bool> waitForData_;
    gprogram* messageControl_ = nullptr;
    bool hasPollingSequence_ = false;
    gpollingSequence polling_;
    std::vector<gdriver*> drivers_;
    std::unordered_map<const gdriverResponse*, std::vector<gresponseField*>> fields_;
    std::vector<timeoutFollowing> timeoutFollowers_;
};

}  // namespace korval
