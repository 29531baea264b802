// gsecurity: setting up, the user table's loading and saving, the queries and the
// administration of users. Sign-on and sign-off are in signOn.cpp.
#include "users/security.h"

#include <limits>

#include "platform/operatorInterface.h"
#include "platform/replaceFile.h"
#include "platform/settingsStore.h"
#include "users/passwordDigest.h"
#include "users/userTableFile.h"

namespace korval {

namespace {

// Compared against passwordLength, which counts characters rather than bytes.
constexpr size_t minimumPasswordLength = 5;

// Characters, not bytes: the continuation bytes of UTF-8 are not counted.
size_t passwordLength(std::string_view password) {
    size_t count = 0;
    // A byte counts unless it has the form 10xxxxxx. "é" (C3 A9) therefore counts once, so "ééééé"
    // is 10 bytes but length 5, which is enough.
    for (char c : password) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

// A name is written in the file up to a zero byte.
bool isValidName(std::string_view name) { return !name.empty() && name.find('\0') == std::string_view::npos; }

// A new password typed twice; whenDifferent names the boxes of the dialog at hand.
guserOutcome takeNewPassword(uint32_t globalSalt, guser& user, std::string_view password,
                             std::string_view verification, guserOutcome whenDifferent) {
    // The match is checked before the length, so a short password typed differently twice reports
    // whenDifferent.
    if (password != verification) return whenDifferent;
    if (passwordLength(password) < minimumPasswordLength) return guserOutcome::passwordTooShort;
    // The digest uses user.salt, so the caller must set the salt before this call.
    user.digest = passwordDigest(globalSalt, user.salt, password);
    return guserOutcome::done;
}

}  // namespace

// machineKey runs among the initializers, so a missing machine id throws before anything is
// loaded. timer_ is built last, so its callback never sees an unbuilt member.
gsecurity::gsecurity(const gsecurityServices& services)
    : ui_(services.ui),
      events_(services.events),
      machine_(services.machine),
      userTable_(services.userTable.empty() ? userTablePath() : services.userTable),
      levels_(services.machine),
      options_(services.machine),
      key_(machineKey(services.machine)),
      timer_([this] { autoSignOff(); }) {
    // Runs only after every member exists, key_ included, which parsing needs.
    loadUsers();
}

void gsecurity::setListener(gsecurityListener* listener) {
    // Replaced under the lock, so the change falls between two locked operations and never inside
    // one.
    state_.withLocked([&](securityState& state) { state.listener = listener; });
}

void gsecurity::setArbiter(gsignOnArbiter* arbiter) {
    state_.withLocked([&](securityState& state) { state.arbiter = arbiter; });
}

// A file that is there but does not parse is replaced by the built-in user alone,
// and the operator is told; the file stays until the next save.
void gsecurity::loadUsers() {
    // The file and the stored salt are both read before the lock is taken.
    const std::optional<std::vector<uint8_t>> image = readUserTableFile(userTable_);
    const std::optional<int32_t> storedSalt = machine_.readNumber(securityKey, globalSaltName);
    const bool damaged = state_.withLocked([&](securityState& state) {
        // Without a stored salt a fresh one is drawn; only the next save writes it to the store.
        state.globalSalt = storedSalt ? static_cast<uint32_t>(*storedSalt) : randomSalt();
        // Parsing checks against key_, so a table sealed on another computer does not parse and
        // falls to the built-in user.
        if (image && parseUserTable(*image, key_, state.users) == guserTableFault::none) return false;
        addBuiltInUser(state);
        // Damaged only when a file existed. A missing file gives the built-in user without any
        // message.
        return image.has_value();
    });
    // Shown after withLocked returns, so the operator is never waited for under the lock.
    if (damaged) ui_.messageBox(userMessage::usersDamaged.text, gmessageButtons::Ok, gmessageIcon::Error);
}

void gsecurity::addBuiltInUser(securityState& state) {
    auto user = std::make_unique<guser>();
    user->setName(gstr(userMessage::builtInName.text));
    user->salt = randomSalt();
    user->level = highestUserLevel;
    user->builtIn = true;
    // Uses the same builtInPassword that usesDefaultPassword compares against.
    user->digest = passwordDigest(state.globalSalt, user->salt, builtInPassword(machine_));
    // Discards whatever a failed parse left in the table.
    state.users.clear();
    state.users.add(std::move(user));
}

std::optional<std::string> gsecurity::saveUsers() {
    return state_.withLocked([&](const securityState& state) { return save(state); });
}

// The salt first: a file whose salt was lost would hold no valid password. It is
// written only when the store does not hold it already.
std::optional<std::string> gsecurity::save(const securityState& state) {
    const auto salt = static_cast<int32_t>(state.globalSalt);
    // Written only when the store differs, so the first save after a fresh salt writes it and
    // later saves do not.
    if (machine_.readNumber(securityKey, globalSaltName) != salt &&
        !machine_.writeNumber(securityKey, globalSaltName, salt)) {
        return std::string("the global salt could not be written to the machine settings");
    }
    return replaceFile(userTable_, userTableImage(state.users, key_));
}

guserChange gsecurity::saved(const securityState& state) {
    std::optional<std::string> fault = save(state);
    // Without a fault the answer is a default guserChange. A fault becomes notSaved with its text,
    // and the change stays in memory.
    if (!fault) return {};
    return {guserOutcome::notSaved, std::move(*fault)};
}

std::vector<guserListing> gsecurity::users() const {
    return state_.withLocked([](const securityState& state) {
        std::vector<guserListing> listing;
        state.users.forEach([&](const guser& user) {
            // Only the name, level, period and built-in flag are copied; the digest and salt stay
            // out.
            listing.push_back({std::string(user.name().view()), user.level, user.signOnPeriodMs, user.builtIn});
        });
        return listing;
    });
}

bool gsecurity::checkPassword(std::string_view name, std::string_view password) const {
    return state_.withLocked([&](const securityState& state) {
        const guser* user = state.users.find(gstr(name));
        // An unknown name answers false without computing a digest.
        return user && sameDigest(user->digest, passwordDigest(state.globalSalt, user->salt, password));
    });
}

std::string gsecurity::builtInName() const {
    return state_.withLocked([](const securityState& state) {
        const guser* builtIn = state.users.builtInUser();
        // An empty name when the table has no built-in user.
        return builtIn ? std::string(builtIn->name().view()) : std::string();
    });
}

bool gsecurity::usesDefaultPassword() const {
    // The password comes from the machine settings and is read before the lock is taken.
    const std::string password = builtInPassword(machine_);
    return state_.withLocked([&](const securityState& state) {
        const guser* builtIn = state.users.builtInUser();
        return builtIn && sameDigest(builtIn->digest, passwordDigest(state.globalSalt, builtIn->salt, password));
    });
}

bool gsecurity::isSignedOn(const securityState& state, std::string_view name) {
    // The signed-on user is matched by name, which is why renameUser updates the name in the
    // session.
    return state.signedOn && state.signedOn->user.name == name;
}

template <class Change>
guserChange gsecurity::changeUser(std::string_view name, Change change) {
    // The lookup, the change and the save all run under one hold of the lock.
    return state_.withLocked([&](securityState& state) {
        guser* user = state.users.find(gstr(name));
        if (!user) return guserChange{guserOutcome::unknownUser};
        const guserOutcome outcome = change(state, *user);
        // Only done is saved. Every refusal in the change lambdas returns before anything is
        // modified, so nothing needs saving.
        return outcome == guserOutcome::done ? saved(state) : guserChange{outcome};
    });
}

guserChange gsecurity::addUser(std::string_view name, std::string_view password, std::string_view verification) {
    return state_.withLocked([&](securityState& state) {
        if (!isValidName(name)) return guserChange{guserOutcome::invalidName};
        // Names compare through gstr; an existing user gives nameTaken before any salt is drawn.
        if (state.users.find(gstr(name))) return guserChange{guserOutcome::nameTaken};
        auto user = std::make_unique<guser>();
        user->setName(gstr(name));
        // Set before takeNewPassword, which hashes with it.
        user->salt = randomSalt();
        const guserOutcome outcome =
            takeNewPassword(state.globalSalt, *user, password, verification, guserOutcome::verificationDiffers);
        // A refused password leaves the table untouched; the new user is simply dropped.
        if (outcome != guserOutcome::done) return guserChange{outcome};
        state.users.add(std::move(user));
        return saved(state);
    });
}

guserChange gsecurity::removeUser(std::string_view name) {
    return changeUser(name, [&](securityState& state, guser& user) {
        if (user.builtIn) return guserOutcome::builtInNotRemovable;
        // Matched by name, so this refuses whenever this user is the one signed on, whatever the
        // source.
        if (isSignedOn(state, name)) return guserOutcome::cannotRemoveYourself;
        // After erase the user reference must not be used again.
        state.users.erase(user);
        return guserOutcome::done;
    });
}

guserChange gsecurity::renameUser(std::string_view name, std::string_view newName) {
    return changeUser(name, [&](securityState& state, guser& user) {
        if (!isValidName(newName)) return guserOutcome::invalidName;
        // The same name answers done and still saves; no nameTaken is reported against itself.
        if (newName == name) return guserOutcome::done;
        if (state.users.find(gstr(newName))) return guserOutcome::nameTaken;
        // The session follows the rename, so isSignedOn keeps matching this user afterwards.
        if (isSignedOn(state, name)) state.signedOn->user.name = newName;
        state.users.rename(user, gstr(newName));
        return guserOutcome::done;
    });
}

guserChange gsecurity::setUserLevel(std::string_view name, int32_t level) {
    return changeUser(name, [&](securityState& state, guser& user) {
        if (user.builtIn) return guserOutcome::builtInLevelFixed;
        if (isSignedOn(state, name)) return guserOutcome::ownLevelFixed;
        // The built-in and self checks come first, so level 99 for the signed-on user reports
        // ownLevelFixed rather than levelOutOfRange.
        if (level < lowestUserLevel || level > highestUserLevel) return guserOutcome::levelOutOfRange;
        user.level = level;
        return guserOutcome::done;
    });
}

guserChange gsecurity::setSignOnPeriod(std::string_view name, std::chrono::milliseconds period) {
    return changeUser(name, [&](securityState&, guser& user) {
        // The period is stored as int32 milliseconds, so 3,000,000,000 ms (about 35 days) is
        // refused, as is any negative value.
        if (period.count() < 0 || period.count() > std::numeric_limits<int32_t>::max()) {
            return guserOutcome::periodOutOfRange;
        }
        user.signOnPeriodMs = static_cast<int32_t>(period.count());
        return guserOutcome::done;
    });
}

guserChange gsecurity::changePassword(std::string_view name, std::string_view oldPassword,
                                      std::string_view password, std::string_view verification) {
    return changeUser(name, [&](securityState& state, guser& user) {
        // The old password is checked first, so a wrong one is reported even when the new password
        // and its verification differ.
        if (!sameDigest(user.digest, passwordDigest(state.globalSalt, user.salt, oldPassword))) {
            return guserOutcome::wrongOldPassword;
        }
        return takeNewPassword(state.globalSalt, user, password, verification, guserOutcome::newVerificationDiffers);
    });
}

guserChange gsecurity::resetPassword(std::string_view name, std::string_view password, std::string_view verification) {
    return changeUser(name, [&](securityState& state, guser& user) {
        // Unlike changePassword, no old password is asked for.
        return takeNewPassword(state.globalSalt, user, password, verification, guserOutcome::newVerificationDiffers);
    });
}

guserChange gsecurity::setPrivilegeLevel(gprivilege privilege, int32_t level) {
    // Checked before anything changes, so an out-of-range level leaves both memory and store as
    // they were.
    if (level < lowestUserLevel || level > highestUserLevel) return {guserOutcome::levelOutOfRange};
    // The level applies in memory before the write, so when the write fails it holds for this run
    // but not at the next start.
    levels_.setLevel(privilege, level);
    if (!writePrivilegeLevel(machine_, privilege, level)) {
        return {guserOutcome::notSaved, "the privilege level could not be written to the machine settings"};
    }
    return {};
}

}  // namespace korval
