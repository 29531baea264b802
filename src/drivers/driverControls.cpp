// gdriverControls: the switches of one driver and the activity they drive.
#include "drivers/driverControls.h"

#include "drivers/driver.h"

namespace korval {

// The tolerance starts from the declaration. users counts the commands naming each response: two
// commands naming R start R's activity at 2. Responses no command names, such as MESSAGE entries,
// start at 0. Every command starts enabled.
gdriverControls::gdriverControls(const gdriver& driver) : driver_(driver), tolerance_(driver.tolerance()) {
    std::unordered_map<const gdriverResponse*, int32_t> users;
    for (const auto& command : driver.commands()) {
        commandEnabled_.emplace(command.get(), std::make_unique<std::atomic<bool>>(true));
        if (command->response) ++users[command->response];
    }
    for (const auto& response : driver.messages()) {
        activities_.emplace(response.get(), std::make_unique<gresponseActivity>(*response, users[response.get()]));
    }
}

// Every command and response asked about is the driver's own.
bool gdriverControls::isCommandEnabled(const gdriverCommand& command) const {
    auto found = commandEnabled_.find(&command);
    // A command not in the map counts as enabled.
    return found == commandEnabled_.end() || found->second->load();
}

gresponseActivity& gdriverControls::activity(const gdriverResponse& response) const {
    // at throws std::out_of_range for a response that is not the driver's own.
    return *activities_.at(&response);
}

const gresponseActivity& gdriverControls::activityOf(const gdriverResponse& response) const {
    return activity(response);
}

std::vector<const gdriverResponse*> gdriverControls::setEnabled(bool enabled) {
    std::vector<const gdriverResponse*> changed;
    // exchange returns the previous flag. When it is unchanged, the list stays empty and no
    // activity is touched.
    if (enabled_.exchange(enabled) == enabled) return changed;
    for (const auto& [response, activity] : activities_) {
        if (activity->setDriverEnabled(enabled)) changed.push_back(response);
    }
    return changed;
}

std::vector<const gdriverResponse*> gdriverControls::setCommandEnabled(const gdriverCommand& command, bool enabled) {
    // at requires the command to be the driver's own. An unchanged flag, or a command that expects
    // no response, changes nothing. Otherwise the command is added to, or removed from, its
    // response's users.
    if (commandEnabled_.at(&command)->exchange(enabled) == enabled || !command.response) return {};
    gresponseActivity& used = activity(*command.response);
    if (enabled ? used.addCommand() : used.removeCommand()) return {command.response};
    return {};
}

std::vector<const gdriverResponse*> gdriverControls::setResponseEnabled(const gdriverResponse& response, bool enabled) {
    // The response is reported only when its activity says it changed.
    if (activity(response).setEnabled(enabled)) return {&response};
    return {};
}

}  // namespace korval
