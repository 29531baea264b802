// The administration of users from one sign-on place, each change checked against
// the level signed on there.
#include "users/userAdministration.h"

#include <algorithm>

namespace korval {

guserAdministration::guserAdministration(gsecurity& security, gsettingsStore& machine, gsignOnSource place)
    : security_(security), machine_(machine), place_(std::move(place)) {}

// Compares the level in force at place_ with the highest user level. A local level 3 user gives 3
// >= 4, which is false, so not permitted. A remote place counts only the user signed on from that
// place.
bool guserAdministration::permitted() const { return security_.levelFor(place_) >= userAdministrationLevel; }

std::string guserAdministration::signedOnName() const {
    const std::optional<gsignedOnUser> user = security_.status().signedOn;
    // A user signed on at another place gives an empty name, and changeOwnPassword then refuses.
    return user && user->source == place_ ? user->name : std::string();
}

guserChange guserAdministration::addUser(std::string_view name, std::string_view password,
                                         std::string_view verification) {
    if (!permitted()) return {guserOutcome::notPermitted};
    return security_.addUser(name, password, verification);
}

guserChange guserAdministration::removeUser(std::string_view name) {
    if (!permitted()) return {guserOutcome::notPermitted};
    return security_.removeUser(name);
}

guserChange guserAdministration::editUser(std::string_view name, const guserEdit& edit) {
    if (!permitted()) return {guserOutcome::notPermitted};
    // Reads a copy of the listing to learn the user's current level and period before changing
    // anything; names are matched exactly.
    const std::vector<guserListing> users = security_.users();
    const auto user = std::find_if(users.begin(), users.end(), [&](const guserListing& each) { return each.name == name; });
    if (user == users.end()) return {guserOutcome::unknownUser};
    // The rename is always requested. Every later step uses newName, because the rename has
    // already taken effect.
    guserChange change = security_.renameUser(name, edit.newName);
    if (change.outcome != guserOutcome::done) return change;
    // A level of 0 or an unchanged level skips the call, so change keeps the rename's result.
    if (edit.level != 0 && edit.level != user->level) {
        change = security_.setUserLevel(edit.newName, edit.level);
        if (change.outcome != guserOutcome::done) return change;
    }
    // The period is compared in milliseconds and written only when it differs; otherwise the
    // earlier result is returned.
    if (edit.signOnPeriod.count() != user->signOnPeriodMs) change = security_.setSignOnPeriod(edit.newName, edit.signOnPeriod);
    return change;
}

guserChange guserAdministration::resetPassword(std::string_view name, std::string_view password,
                                               std::string_view verification) {
    if (!permitted()) return {guserOutcome::notPermitted};
    return security_.resetPassword(name, password, verification);
}

guserChange guserAdministration::changeOwnPassword(std::string_view oldPassword, std::string_view password,
                                                   std::string_view verification) {
    const std::string name = signedOnName();
    // With nobody signed on at this place, no password can be changed.
    if (name.empty()) return {guserOutcome::notPermitted};
    return security_.changePassword(name, oldPassword, password, verification);
}

guserChange guserAdministration::setPrivilegeLevel(gprivilege privilege, int32_t level) {
    if (!permitted()) return {guserOutcome::notPermitted};
    return security_.setPrivilegeLevel(privilege, level);
}

// Reads the store on every call, so it shows what was last written, not the options the running
// security uses.
gnetworkOptions guserAdministration::storedNetworkOptions() const { return gnetworkOptions(machine_); }

guserChange guserAdministration::setNetworkOptions(const gnetworkOptions& options) {
    if (!permitted()) return {guserOutcome::notPermitted};
    // writeNetworkOptions returns nothing, so a default guserChange is returned. The running
    // security keeps its options until it is next set up.
    writeNetworkOptions(machine_, options);
    return {};
}

}  // namespace korval
