// guserAdministration: what a person signed on at one place may change in the
// users, the privilege levels and the network options. Every change but one's own
// password needs the administrator's level at that place; each is refused with
// notPermitted otherwise, and saved at once when done.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "users/security.h"

namespace korval {

class gsettingsStore;

// The level of the built-in user, which administering users needs.
inline constexpr int32_t userAdministrationLevel = highestUserLevel;

// A user as the administration dialog edits it: a level of 0 leaves the level as
// it is (the built-in user's and the signed-on user's cannot change).
struct guserEdit {
    std::string_view newName;
    int32_t level = 0;
    std::chrono::milliseconds signOnPeriod{0};
};

class guserAdministration {
public:
    guserAdministration(gsecurity& security, gsettingsStore& machine, gsignOnSource place = gsignOnSource::local());

    bool permitted() const;
    std::vector<guserListing> users() const { return security_.users(); }
    const gprivilegeLevels& levels() const { return security_.levels(); }
    // The name signed on at this place; empty when nobody is.
    std::string signedOnName() const;

    guserChange addUser(std::string_view name, std::string_view password, std::string_view verification);
    guserChange removeUser(std::string_view name);
    // Renames first, then the level (when given and changed), then the period; the
    // first refusal stops there.
    guserChange editUser(std::string_view name, const guserEdit& edit);
    guserChange resetPassword(std::string_view name, std::string_view password, std::string_view verification);
    // The user signed on at this place, with the old password.
    guserChange changeOwnPassword(std::string_view oldPassword, std::string_view password,
                                  std::string_view verification);

    guserChange setPrivilegeLevel(gprivilege privilege, int32_t level);
    // Stored for the next start, when the station's network service reads them.
    gnetworkOptions storedNetworkOptions() const;
    guserChange setNetworkOptions(const gnetworkOptions& options);

private:
    gsecurity& security_;
    gsettingsStore& machine_;
    gsignOnSource place_;
};

}  // namespace korval
