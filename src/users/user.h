// guser and guserTable: the users of the station computer, one per name (case as
// typed), in a chained hash table whose bucket order is the order of the user
// table file and of every listing.
#pragma once

#include <cstdint>

#include "foundation/jhashDatabaseTable.h"
#include "users/sha1.h"

namespace korval {

inline constexpr int32_t lowestUserLevel = 1;
inline constexpr int32_t highestUserLevel = 4;  // and the built-in user's

class guser final : public gnamedObject {
public:
    uint32_t salt = 0;  // drawn when the user is made, never changed
    int32_t level = lowestUserLevel;
    gsha1Digest digest{};       // passwordDigest of the global salt, salt and password
    int32_t signOnPeriodMs = 0;  // 0 (or less): a sign-on does not expire
    bool builtIn = false;        // exactly one user of a loaded table
};

class guserTable final : public jhashDatabaseTable<guser> {
public:
    guserTable() : jhashDatabaseTable(bucketCount) {}

    // Takes user in; false (and user is deleted) when its name is already there.
    bool add(std::unique_ptr<guser> user);
    void erase(guser& user);
    // The caller has checked that no other user has the name (else throws).
    void rename(guser& user, const gstr& name);
    guser* builtInUser() const;

private:
    static constexpr uint32_t bucketCount = 17;
};

}  // namespace korval
