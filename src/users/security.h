// gsecurity: who may do what at this station computer. It owns the user table and
// its file, the one user signed on (from the local keyboard, a remote computer or
// an uplink port) with the level in force, the automatic sign-off, the privilege
// levels and the network security options, and the administration of users.
//
// Design: one security lock (state_) guards the user table, the global salt, the
// signed-on user with its source and expiry, the level in force and the sign-on
// count; every operation holds it for its whole work, saving the file included,
// so that two changes never race to the file. Under it run the status listener
// and the event sink (both may take the locks that come after it: the remote
// connection list, a connection's write lock, the event log's), never the
// operator: messages are shown after the lock is released. The arbiter, which may
// ask the operator or a remote computer, is called without the lock; the sign-on
// it allowed goes ahead only if nobody signed on or off meanwhile (else the
// sign-on is checked and arbitrated again). The timer thread (gsignOffTimer)
// calls autoSignOff without its own lock; the security code arms it with the
// security lock held.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "foundation/gguarded.h"
#include "users/machineKey.h"
#include "users/securitySettings.h"
#include "users/signOffTimer.h"
#include "users/user.h"
#include "users/userMessages.h"

namespace korval {

class geventSink;
class goperatorInterface;
class gsettingsStore;

enum class gsignOnPlace { local, remote, uplink };

// Where a sign-on came from; only the same source may sign the user off.
struct gsignOnSource {
    gsignOnPlace place = gsignOnPlace::local;
    uint64_t connection = 0;  // remote: the identity of the connection
    std::string port;         // uplink: the port's name

    static gsignOnSource local() { return {}; }
    static gsignOnSource remote(uint64_t connection) { return {gsignOnPlace::remote, connection, {}}; }
    static gsignOnSource uplink(std::string port) { return {gsignOnPlace::uplink, 0, std::move(port)}; }
    bool operator==(const gsignOnSource&) const = default;
};

struct gsignedOnUser {
    std::string name;
    int32_t level = lowestUserLevel;  // the user's own level
    gsignOnSource source;
};

struct gsecurityStatus {
    std::optional<gsignedOnUser> signedOn;  // nobody when empty
    // The level of the local keyboard: the local user's level, 0 while the user
    // signed on from a remote computer or an uplink port, 1 when nobody is.
    int32_t levelInForce = lowestUserLevel;
    uint64_t signOnCount = 0;
};

enum class gstatusCause { signOn, signOff, expired };

// Told of every change of the signed-on user, for the remote computers' status
// and the redrawing of screens (when the level in force changed). A sign-on whose
// before.signedOn came from another source forced that user out. Called under the
// security lock: it must not call gsecurity, nor wait for the operator.
class gsecurityListener {
public:
    virtual ~gsecurityListener() = default;
    virtual void statusChanged(const gsecurityStatus& before, const gsecurityStatus& after, gstatusCause cause) = 0;
};

enum class garbitration { replace, refuse };

// Decides between the user signed on from another source and a newcomer whose
// password was right. Called without the security lock; it may ask the operator
// or a remote computer, and tells the one forced out.
class gsignOnArbiter {
public:
    virtual ~gsignOnArbiter() = default;
    virtual garbitration arbitrate(const gsignedOnUser& present, const gsignedOnUser& newcomer) = 0;
};

// Without an arbiter of its own: the newcomer replaces a present user of the same
// level or lower, and is refused by one of a higher level.
class glevelArbiter final : public gsignOnArbiter {
public:
    garbitration arbitrate(const gsignedOnUser& present, const gsignedOnUser& newcomer) override;
};

enum class gsignOnOutcome {
    signedOn,
    invalid,           // unknown name or wrong password (the local operator is shown 59006)
    remoteNotAllowed,  // a remote sign-on while AllowSignOn is off
    refused,           // the arbiter kept the present user
};

enum class gsignOffOutcome { signedOff, notFromThere };

// The two salts a remote computer needs to compute a user's digest: for an unknown
// name a random salt stands in, so that the answer does not tell whether it exists.
struct gsaltChallenge {
    uint32_t globalSalt;
    uint32_t userSalt;
};

struct guserListing {
    std::string name;
    int32_t level;
    int32_t signOnPeriodMs;
    bool builtIn;
};

struct gsecurityServices {
    goperatorInterface& ui;
    geventSink& events;
    gsettingsStore& machine;
    std::filesystem::path userTable = {};  // empty: userTablePath()
};

class gsecurity {
public:
    // Reads the levels, the network options, the machine key and the global salt,
    // then the user table (loadUsers). Throws std::runtime_error when the machine id
    // or an existing user table file cannot be read.
    explicit gsecurity(const gsecurityServices& services);
    gsecurity(const gsecurity&) = delete;
    gsecurity& operator=(const gsecurity&) = delete;

    void setListener(gsecurityListener* listener);  // nullptr: nobody is told
    void setArbiter(gsignOnArbiter* arbiter);       // nullptr: glevelArbiter

    // Sign-on with a password (the local keyboard, an uplink terminal) or with the
    // digest a remote computer computed from challengeFor's salts.
    gsignOnOutcome signOn(std::string_view name, std::string_view password, const gsignOnSource& source);
    gsignOnOutcome signOnWithDigest(std::string_view name, const gsha1Digest& digest, const gsignOnSource& source);
    gsignOffOutcome signOff(const gsignOnSource& source);
    gsaltChallenge challengeFor(std::string_view name) const;
    // Connection authentication: true when the user exists and digest is its stored
    // one (compared in constant time). Signs nobody on.
    bool checkDigest(std::string_view name, const gsha1Digest& digest) const;

    gsecurityStatus status() const;
    // For requests from source: the level in force for the local keyboard; the
    // user's level for the source it signed on from; 0 for any other source.
    int32_t levelFor(const gsignOnSource& source) const;
    bool levelAllows(gprivilege privilege, const gsignOnSource& source = gsignOnSource::local()) const;
    const gprivilegeLevels& levels() const { return levels_; }
    const gnetworkOptions& networkOptions() const { return options_; }

    // The users in table order, without their secrets.
    std::vector<guserListing> users() const;
    bool checkPassword(std::string_view name, std::string_view password) const;
    std::string builtInName() const;
    // True while the built-in user's password is still the one it was created with.
    bool usesDefaultPassword() const;

    // User administration, with the checks of the dialogs that offer it (the
    // privilege to administer users is the caller's to check). Each change is
    // saved at once; a sign-on period applies from the next sign-on.
    guserChange addUser(std::string_view name, std::string_view password, std::string_view verification);
    guserChange removeUser(std::string_view name);
    guserChange renameUser(std::string_view name, std::string_view newName);
    guserChange setUserLevel(std::string_view name, int32_t level);
    guserChange setSignOnPeriod(std::string_view name, std::chrono::milliseconds period);
    // By the user itself: the old password must be right.
    guserChange changePassword(std::string_view name, std::string_view oldPassword, std::string_view password,
                               std::string_view verification);
    // By an administrator.
    guserChange resetPassword(std::string_view name, std::string_view password, std::string_view verification);

    // The level an operator action needs, from now on and at the next start.
    guserChange setPrivilegeLevel(gprivilege privilege, int32_t level);

    // Writes the global salt, then the user table file. Nothing when both are
    // written, else why not: the old file then stays, and the table in memory
    // keeps the change.
    std::optional<std::string> saveUsers();

private:
    struct session {
        gsignedOnUser user;
        std::optional<gsignOffTimer::clock::time_point> expiry;  // local sign-ons with a period
    };
    struct securityState {
        guserTable users;
        uint32_t globalSalt = 0;
        std::optional<session> signedOn;
        uint64_t signOnCount = 0;
        uint64_t statusChanges = 0;  // sign-ons and sign-offs, for the arbitration's second look
        gsecurityListener* listener = nullptr;
        gsignOnArbiter* arbiter = nullptr;
    };
    // A sign-on that needs the arbiter before it can go ahead.
    struct pendingArbitration {
        gsignedOnUser present, newcomer;
        uint64_t statusChanges;
        gsignOnArbiter* arbiter;
    };
    using credentials = std::variant<std::string_view, gsha1Digest>;

    void loadUsers();
    void addBuiltInUser(securityState& state);
    std::optional<std::string> save(const securityState& state);
    guserChange saved(const securityState& state);
    // The user's change under the lock, then saved when change answers done.
    template <class Change>
    guserChange changeUser(std::string_view name, Change change);
    static bool isSignedOn(const securityState& state, std::string_view name);

    gsignOnOutcome signOnWith(std::string_view name, const credentials& given, const gsignOnSource& source);
    void autoSignOff();
    void changeStatus(securityState& state, std::optional<session> next, gstatusCause cause);
    static gsecurityStatus statusOf(const securityState& state);

    goperatorInterface& ui_;
    geventSink& events_;
    gsettingsStore& machine_;
    const std::filesystem::path userTable_;
    gprivilegeLevels levels_;
    const gnetworkOptions options_;
    const gmachineKey key_;
    glevelArbiter levelArbiter_;
    mutable gguarded<securityState> state_;
    gsignOffTimer timer_;  // last: its thread may call autoSignOff until it is joined
};

}  // namespace korval
