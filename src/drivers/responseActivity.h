// gresponseActivity: whether a driver's response or message is awaited, so that
// its fields show values: a response is active while at least one enabled command
// uses it (a message needs none), its driver is enabled and it is enabled itself.
// Every operation answers whether the activity changed; whoever changed it then
// sets the response's fields inactive or active again on the processing queue.
#pragma once

#include <cstdint>
#include <mutex>

namespace korval {

class gdriverResponse;

class gresponseActivity {
public:
    // enabledCommands: how many of the driver's commands use it (all start enabled).
    gresponseActivity(const gdriverResponse& response, int32_t enabledCommands);

    // The command counts mean nothing for a message: both do nothing there.
    // removeCommand throws "no enabled commands in gdriverResponse::removeCommand()"
    // when no enabled command is left.
    bool addCommand();
    bool removeCommand();
    // A message too may be disabled (it is then not recognised).
    bool setEnabled(bool enabled);
    bool setDriverEnabled(bool enabled);

    bool isActive() const;
    // Its own switch, whatever its driver and commands.
    bool isEnabled() const;
    bool isMessage() const { return isMessage_; }

private:
    template <class Change>
    bool recompute(Change&& change);
    bool activeNow() const;

    const bool isMessage_;
    mutable std::mutex mutex_;
    int32_t enabledCommands_;  // the fields below under mutex_
    bool enabled_ = true;
    bool driverEnabled_ = true;
    bool active_;
};

}  // namespace korval
