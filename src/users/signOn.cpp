// gsecurity: sign-on, sign-off, automatic sign-off and the level in force.
#include "foundation/messageText.h"
#include "platform/eventSink.h"
#include "platform/operatorInterface.h"
#include "users/passwordDigest.h"
#include "users/security.h"

namespace korval {

namespace {

// Picks the message by the place of sign-on; uplink also names the port. local falls through to
// the last return.
gstr signOnEvent(const gsignedOnUser& user) {
    switch (user.source.place) {
    case gsignOnPlace::remote: return fillMessage(userMessage::signedOnRemotely.text, {user.name});
    case gsignOnPlace::uplink: return fillMessage(userMessage::signedOnByUplink.text, {user.name, user.source.port});
    case gsignOnPlace::local: break;
    }
    return fillMessage(userMessage::signedOnLocally.text, {user.name});
}

}  // namespace

// Equal levels replace. A level 2 user present and a level 2 newcomer gives replace; level 3
// present against level 2 gives refuse.
garbitration glevelArbiter::arbitrate(const gsignedOnUser& present, const gsignedOnUser& newcomer) {
    return newcomer.level >= present.level ? garbitration::replace : garbitration::refuse;
}

gsignOnOutcome gsecurity::signOn(std::string_view name, std::string_view password, const gsignOnSource& source) {
    // Both entry points forward to signOnWith, whose credentials hold either the password text or
    // a ready digest.
    return signOnWith(name, password, source);
}

gsignOnOutcome gsecurity::signOnWithDigest(std::string_view name, const gsha1Digest& digest,
                                           const gsignOnSource& source) {
    return signOnWith(name, digest, source);
}

// Nobody signed on, or a user from the same source: the newcomer takes the place.
// Anyone else is the arbiter's to weigh, without the lock; what it allowed holds
// only while the status is still the one it saw.
gsignOnOutcome gsecurity::signOnWith(std::string_view name, const credentials& given, const gsignOnSource& source) {
    // Holds the statusChanges value at which the arbiter allowed the newcomer. A later pass skips
    // arbitration only while no status change has happened since.
    std::optional<uint64_t> allowedAt;
    // The first pass may need arbitration: it leaves the lock, asks the arbiter, then runs again.
    // If the status changed meanwhile, statusChanges differs and the arbiter is asked again.
    for (;;) {
        std::optional<pendingArbitration> pending;
        const gsignOnOutcome outcome = state_.withLocked([&](securityState& state) {
            const guser* user = state.users.find(gstr(name));
            // An unknown name and a wrong password both give invalid, so the caller cannot tell
            // them apart.
            if (!user) return gsignOnOutcome::invalid;
            const auto* password = std::get_if<std::string_view>(&given);
            const gsha1Digest digest =
                password ? passwordDigest(state.globalSalt, user->salt, *password) : std::get<gsha1Digest>(given);
            if (!sameDigest(user->digest, digest)) return gsignOnOutcome::invalid;
            // Only remote sign-ons are checked against allowSignOn; local and uplink ones are not.
            if (source.place == gsignOnPlace::remote && !options_.allowSignOn) return gsignOnOutcome::remoteNotAllowed;
            gsignedOnUser newcomer{std::string(name), user->level, source};
            if (state.signedOn && state.signedOn->user.source != source && allowedAt != state.statusChanges) {
                // With no arbiter set, levelArbiter_ decides by level.
                gsignOnArbiter* arbiter = state.arbiter ? state.arbiter : &levelArbiter_;
                pending = pendingArbitration{state.signedOn->user, std::move(newcomer), state.statusChanges, arbiter};
                return gsignOnOutcome::refused;
            }
            session next{std::move(newcomer), std::nullopt};
            // Only local sign-ons expire. A period of 60000 ms gives a deadline 60 s from now; 0
            // or less gives none.
            if (source.place == gsignOnPlace::local && user->signOnPeriodMs > 0) {
                next.expiry = gsignOffTimer::clock::now() + std::chrono::milliseconds(user->signOnPeriodMs);
            }
            changeStatus(state, std::move(next), gstatusCause::signOn);
            return gsignOnOutcome::signedOn;
        });
        if (pending) {
            // The arbiter runs without the lock. A refusal returns refused and leaves the state as
            // it was.
            if (pending->arbiter->arbitrate(pending->present, pending->newcomer) == garbitration::refuse) {
                return gsignOnOutcome::refused;
            }
            allowedAt = pending->statusChanges;
            continue;
        }
        // The message box appears only for local attempts, and after the lock has been released.
        if (outcome == gsignOnOutcome::invalid && source.place == gsignOnPlace::local) {
            ui_.messageBox(userMessage::invalidSignOn.text, gmessageButtons::Ok, gmessageIcon::Warning);
        }
        return outcome;
    }
}

gsignOffOutcome gsecurity::signOff(const gsignOnSource& source) {
    return state_.withLocked([&](securityState& state) {
        // Only the source that signed on can sign off. When nobody is signed on, the result is
        // also notFromThere.
        if (!state.signedOn || state.signedOn->user.source != source) return gsignOffOutcome::notFromThere;
        changeStatus(state, std::nullopt, gstatusCause::signOff);
        return gsignOffOutcome::signedOff;
    });
}

// The timer may answer a deadline that a later sign-on or sign-off replaced.
void gsecurity::autoSignOff() {
    const bool expired = state_.withLocked([&](securityState& state) {
        // The expiry is checked again under the lock because the timer may answer a deadline that
        // was replaced. No expiry, or one still ahead, changes nothing.
        if (!state.signedOn || !state.signedOn->expiry || gsignOffTimer::clock::now() < *state.signedOn->expiry) {
            return false;
        }
        changeStatus(state, std::nullopt, gstatusCause::expired);
        return true;
    });
    // The message box is shown after the lock has been released.
    if (expired) ui_.messageBox(userMessage::sessionExpired.text, gmessageButtons::Ok, gmessageIcon::Information);
}

void gsecurity::changeStatus(securityState& state, std::optional<session> next, gstatusCause cause) {
    // The status before the change is captured for the listener and for the sign-off log entry.
    const gsecurityStatus before = statusOf(state);
    state.signedOn = std::move(next);
    // Every change bumps statusChanges, which makes any arbitration still pending in signOnWith
    // start over.
    ++state.statusChanges;
    if (cause == gstatusCause::signOn) ++state.signOnCount;
    if (state.signedOn && state.signedOn->expiry) {
        // This is called with the security lock held, which keeps the lock order: security lock
        // first, then the timer's.
        timer_.arm(*state.signedOn->expiry);
    } else {
        timer_.disarm();
    }
    // A sign-on logs the newcomer, including when it replaces someone. A sign-off logs the name
    // that was signed on. Nothing is logged when nobody was signed on before or after.
    if (state.signedOn) {
        events_.logEvent(geventKind::plain, signOnEvent(state.signedOn->user).view());
    } else if (before.signedOn) {
        events_.logEvent(geventKind::plain, fillMessage(userMessage::signedOff.text, {before.signedOn->name}).view());
    }
    if (state.listener) state.listener->statusChanged(before, statusOf(state), cause);
}

gsecurityStatus gsecurity::statusOf(const securityState& state) {
    gsecurityStatus status;
    status.signOnCount = state.signOnCount;
    if (state.signedOn) {
        const gsignedOnUser& user = state.signedOn->user;
        status.signedOn = user;
        // Only a local sign-on puts a level in force; a remote or uplink one leaves it 0.
        status.levelInForce = user.source.place == gsignOnPlace::local ? user.level : 0;
    }
    return status;
}

gsecurityStatus gsecurity::status() const { return state_.withLocked([](const securityState& s) { return statusOf(s); }); }

int32_t gsecurity::levelFor(const gsignOnSource& source) const {
    return state_.withLocked([&](const securityState& state) {
        if (source.place == gsignOnPlace::local) return statusOf(state).levelInForce;
        // A remote or uplink source gets the level only when that exact source is the one signed
        // on; any other source gets 0.
        return state.signedOn && state.signedOn->user.source == source ? state.signedOn->user.level : 0;
    });
}

bool gsecurity::levelAllows(gprivilege privilege, const gsignOnSource& source) const {
    // With SetNameLevel at 4, a level 3 user is refused, since 4 <= 3 is false.
    return levels_.levelOf(privilege) <= levelFor(source);
}

gsaltChallenge gsecurity::challengeFor(std::string_view name) const {
    return state_.withLocked([&](const securityState& state) {
        const guser* user = state.users.find(gstr(name));
        // An unknown name still gets a fresh random salt, so the reply has the same form whether
        // the name exists or not.
        return gsaltChallenge{state.globalSalt, user ? user->salt : randomSalt()};
    });
}

bool gsecurity::checkDigest(std::string_view name, const gsha1Digest& digest) const {
    return state_.withLocked([&](const securityState& state) {
        const guser* user = state.users.find(gstr(name));
        // An unknown name gives false.
        return user && sameDigest(user->digest, digest);
    });
}

}  // namespace korval
