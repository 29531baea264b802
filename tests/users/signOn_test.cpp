// Sign-on from each source, sign-off by the same source only, arbitration between
// two sources, automatic sign-off, and the level in force that every privilege
// is checked against.
#include <gtest/gtest.h>

#include <thread>

#include "securityFixture.h"
#include "users/passwordDigest.h"

namespace korval {
namespace {

using namespace test;
using std::chrono::milliseconds;

// Remembers every status change it is told of; the timer's thread tells it too.
class recordingListener final : public gsecurityListener {
public:
    // Each call appends one entry under the lock, so a test reads the changes in the order they
    // happened and can index them, for example changes[1] for the second sign-on.
    void statusChanged(const gsecurityStatus& before, const gsecurityStatus& after, gstatusCause cause) override {
        std::lock_guard guard(lock_);
        changes_.push_back({before, after, cause});
    }
    struct change {
        gsecurityStatus before, after;
        gstatusCause cause;
    };
    // Returns a copy taken under the lock, so a test can inspect it while the timer's thread may
    // still append.
    std::vector<change> changes() const {
        std::lock_guard guard(lock_);
        return changes_;
    }

private:
    // Mutable so that the const changes() can lock it too.
    mutable std::mutex lock_;
    std::vector<change> changes_;
};

// Each test starts with alice at level 2 and boss at level 4. The listener is attached only after
// both are added, so it records changes from then on.
class signOn : public securityFixture {
protected:
    void SetUp() override {
        security = openSecurity();
        addUser(*security, "alice", "alice-password", 2);
        addUser(*security, "boss", "boss-password", 4);
        security->setListener(&listener);
    }
    // Declared before security, so security is destroyed first and never outlives the listener it
    // points to.
    recordingListener listener;
    std::unique_ptr<gsecurity> security;
};

// ControlLevel is written to the machine settings before a fresh instance is opened, which is the
// instance whose level is checked. Level 1 is in force with nobody signed on. Control is allowed
// at that level, while acknowledge needs more than level 1.
TEST_F(signOn, nobodySignedOnAllowsLevelOneAndNothingAbove) {
    machine->writeNumber("Security", "ControlLevel", 1);
    auto fresh = openSecurity();
    EXPECT_EQ(fresh->status().levelInForce, 1);
    EXPECT_TRUE(fresh->levelAllows(gprivilege::control));
    EXPECT_FALSE(fresh->levelAllows(gprivilege::acknowledge));
}

// levelInForce is what the station itself enforces once this source has signed on. A local sign-on
// puts the user's own level in force, while a remote or uplink one puts 0 in force, below the
// level 1 of nobody signed on.
struct sourceCase {
    const char* what;
    gsignOnSource source;
    const char* logged;
    int32_t levelInForce;
};

const sourceCase sources[] = {
    {"the local keyboard", gsignOnSource::local(), "alice entré", 2},
    {"a remote computer", gsignOnSource::remote(7), "alice entré à partir d'un ordinateur à distance", 0},
    {"an uplink port", gsignOnSource::uplink("COM2"), "alice entré à partir du port série COM2", 0},
};

// Each iteration signs on and then off, so the next case starts with nobody signed on. At the end
// signOnCount has counted all three sign-ons.
TEST_F(signOn, eachSourceLogsItsEntryAndSetsItsLevel) {
    for (const sourceCase& c : sources) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(security->signOn("alice", "alice-password", c.source), gsignOnOutcome::signedOn);
        EXPECT_EQ(events.logged.lines().back(), c.logged);
        const gsecurityStatus status = security->status();
        ASSERT_TRUE(status.signedOn);
        EXPECT_EQ(status.signedOn->name, "alice");
        EXPECT_EQ(status.signedOn->source, c.source);
        EXPECT_EQ(status.levelInForce, c.levelInForce);
        // levelFor gives the user's level, 2, to the source that signed on, even when the
        // station's own level in force is 0.
        EXPECT_EQ(security->levelFor(c.source), 2) << "the user's level holds for its own source";
        EXPECT_TRUE(security->levelAllows(gprivilege::acknowledge, c.source));
        // Acknowledge is allowed at level 2 and calibrate needs more, so this pair pins each
        // privilege's place relative to alice's level.
        EXPECT_FALSE(security->levelAllows(gprivilege::calibrate, c.source));
        EXPECT_EQ(security->levelFor(gsignOnSource::remote(99)), 0) << "other computers get nothing";

        ASSERT_EQ(security->signOff(c.source), gsignOffOutcome::signedOff);
        EXPECT_EQ(events.logged.lines().back(), "alice sorti");
        EXPECT_FALSE(security->status().signedOn);
        // After sign-off the level in force falls back to 1, the same as with nobody signed on.
        EXPECT_EQ(security->status().levelInForce, 1);
    }
    EXPECT_EQ(security->status().signOnCount, 3u);
    // No successful sign-on or sign-off shows anything to the operator.
    EXPECT_TRUE(ui.shown.lines().empty());
}

// Refusals from a remote computer or an uplink show nothing. Each local refusal shows
// invalidSignOn once, hence two lines. "Alice" is refused, so names are compared with case. A
// refusal reports no status change.
TEST_F(signOn, wrongCredentialsAreRefusedAndOnlyTheLocalOperatorIsTold) {
    EXPECT_EQ(security->signOn("alice", "wrong", gsignOnSource::remote(7)), gsignOnOutcome::invalid);
    EXPECT_EQ(security->signOn("alice", "wrong", gsignOnSource::uplink("COM2")), gsignOnOutcome::invalid);
    EXPECT_TRUE(ui.shown.lines().empty());
    EXPECT_EQ(security->signOn("nobody", "alice-password", gsignOnSource::local()), gsignOnOutcome::invalid);
    EXPECT_EQ(security->signOn("Alice", "alice-password", gsignOnSource::local()), gsignOnOutcome::invalid);
    EXPECT_EQ(ui.shown.lines(), std::vector<std::string>(2, std::string(userMessage::invalidSignOn.text)));
    EXPECT_FALSE(security->status().signedOn);
    EXPECT_TRUE(listener.changes().empty());
}

// The digest is built from alice's user salt, so sending the same digest for boss is invalid. An
// unknown name still gets a challenge, with a different user salt on each call.
TEST_F(signOn, aRemoteComputerSignsOnWithTheDigestOfTheSaltsItWasGiven) {
    const gsaltChallenge challenge = security->challengeFor("alice");
    const gsha1Digest digest = passwordDigest(challenge.globalSalt, challenge.userSalt, "alice-password");
    EXPECT_EQ(security->signOnWithDigest("alice", digest, gsignOnSource::remote(3)), gsignOnOutcome::signedOn);
    EXPECT_EQ(security->signOnWithDigest("boss", digest, gsignOnSource::remote(3)), gsignOnOutcome::invalid);
    EXPECT_NE(security->challengeFor("nobody").userSalt, security->challengeFor("nobody").userSalt)
        << "an unknown name gets a fresh salt each time";
}

// AllowSignOn 0 blocks only remote computers. A wrong password still gives invalid rather than
// remoteNotAllowed, so credentials are checked before the remote rule. An uplink is still allowed.
TEST_F(signOn, remoteSignOnIsRefusedWhenTheStationDoesNotAllowIt) {
    machine->writeNumber("Security", "AllowSignOn", 0);
    auto closed = openSecurity();
    EXPECT_EQ(closed->signOn("alice", "alice-password", gsignOnSource::remote(1)), gsignOnOutcome::remoteNotAllowed);
    EXPECT_EQ(closed->signOn("alice", "wrong", gsignOnSource::remote(1)), gsignOnOutcome::invalid);
    EXPECT_EQ(closed->signOn("alice", "alice-password", gsignOnSource::uplink("COM1")), gsignOnOutcome::signedOn);
}

// Sign-off needs the exact source: remote(8) differs from remote(7). Once signed off, the same
// source gets notFromThere because nobody is signed on.
TEST_F(signOn, onlyTheSourceThatSignedOnSignsOff) {
    ASSERT_EQ(security->signOn("alice", "alice-password", gsignOnSource::remote(7)), gsignOnOutcome::signedOn);
    EXPECT_EQ(security->signOff(gsignOnSource::remote(8)), gsignOffOutcome::notFromThere);
    EXPECT_EQ(security->signOff(gsignOnSource::local()), gsignOffOutcome::notFromThere);
    EXPECT_EQ(security->signOff(gsignOnSource::uplink("")), gsignOffOutcome::notFromThere);
    EXPECT_EQ(security->signOff(gsignOnSource::remote(7)), gsignOffOutcome::signedOff);
    EXPECT_EQ(security->signOff(gsignOnSource::remote(7)), gsignOffOutcome::notFromThere);
}

// Within one source the newcomer replaces the present user even at a lower level. Boss at 4 gives
// way to alice at 2, and level 2 is then in force.
TEST_F(signOn, theSameSourceReplacesItsUserWithoutArbitration) {
    ASSERT_EQ(security->signOn("boss", "boss-password", gsignOnSource::local()), gsignOnOutcome::signedOn);
    ASSERT_EQ(security->signOn("alice", "alice-password", gsignOnSource::local()), gsignOnOutcome::signedOn);
    EXPECT_EQ(security->status().levelInForce, 2);
}

// Without an arbiter, a newcomer from another source wins when its level is at least the present
// user's. Boss at 4 replaces alice at 2, and the level in force drops from 2 to 0 because boss
// came from a remote computer. Alice at 2 is then refused, while boss at 4 from an uplink replaces
// boss at 4.
TEST_F(signOn, byDefaultAnEqualOrHigherLevelForcesTheOtherSourceOut) {
    ASSERT_EQ(security->signOn("alice", "alice-password", gsignOnSource::local()), gsignOnOutcome::signedOn);
    ASSERT_EQ(security->signOn("boss", "boss-password", gsignOnSource::remote(5)), gsignOnOutcome::signedOn);
    const auto changes = listener.changes();
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1].cause, gstatusCause::signOn);
    EXPECT_EQ(changes[1].before.signedOn->name, "alice");
    EXPECT_EQ(changes[1].before.levelInForce, 2);
    EXPECT_EQ(changes[1].after.signedOn->name, "boss");
    EXPECT_EQ(changes[1].after.levelInForce, 0);

    EXPECT_EQ(security->signOn("alice", "alice-password", gsignOnSource::local()), gsignOnOutcome::refused);
    EXPECT_EQ(security->status().signedOn->name, "boss");
    EXPECT_EQ(security->signOn("boss", "boss-password", gsignOnSource::uplink("COM1")), gsignOnOutcome::signedOn);
}

// An arbiter that lets a test decide, and may change the status meanwhile as a
// slow operator's answer would let another thread do.
class scriptedArbiter final : public gsignOnArbiter {
public:
    // Records the present and new names, runs meanwhile if one is set, and then returns the
    // scripted answer.
    garbitration arbitrate(const gsignedOnUser& present, const gsignedOnUser& newcomer) override {
        seen.push_back({present.name, newcomer.name});
        if (meanwhile) meanwhile();
        return answer;
    }
    // Replace unless the test says otherwise.
    garbitration answer = garbitration::replace;
    // Runs inside arbitrate, before the answer is returned, so it can change the status while the
    // decision is pending.
    std::function<void()> meanwhile;
    std::vector<std::pair<std::string, std::string>> seen;
};

// Once an arbiter is set, its answer overrides the level rule. Boss is refused against boss even
// though the levels are equal, and alice at 2 replaces boss at 4. Each pair in seen is (present,
// newcomer).
TEST_F(signOn, theArbiterDecidesBetweenTwoSources) {
    scriptedArbiter arbiter;
    security->setArbiter(&arbiter);
    ASSERT_EQ(security->signOn("boss", "boss-password", gsignOnSource::remote(1)), gsignOnOutcome::signedOn);
    arbiter.answer = garbitration::refuse;
    EXPECT_EQ(security->signOn("boss", "boss-password", gsignOnSource::local()), gsignOnOutcome::refused);
    arbiter.answer = garbitration::replace;
    EXPECT_EQ(security->signOn("alice", "alice-password", gsignOnSource::local()), gsignOnOutcome::signedOn);
    EXPECT_EQ(arbiter.seen, (std::vector<std::pair<std::string, std::string>>{{"boss", "boss"}, {"boss", "alice"}}));
}

// Trace: boss from remote(1), then boss locally calls arbitrate(boss, boss). Meanwhile alice signs
// on from COM1 via arbitrate(boss, alice). The outer sign-on sees that the present user changed
// and asks again with (alice, boss). With the answer replace, boss ends up signed on locally.
TEST_F(signOn, aStatusThatChangedDuringArbitrationIsLookedAtAgain) {
    scriptedArbiter arbiter;
    security->setArbiter(&arbiter);
    ASSERT_EQ(security->signOn("boss", "boss-password", gsignOnSource::remote(1)), gsignOnOutcome::signedOn);
    arbiter.meanwhile = [&] {
        // Cleared first because the nested sign-on calls arbitrate too, which would otherwise run
        // this lambda again without end.
        arbiter.meanwhile = nullptr;
        ASSERT_EQ(security->signOn("alice", "alice-password", gsignOnSource::uplink("COM1")), gsignOnOutcome::signedOn);
    };
    EXPECT_EQ(security->signOn("boss", "boss-password", gsignOnSource::local()), gsignOnOutcome::signedOn);
    EXPECT_EQ(arbiter.seen, (std::vector<std::pair<std::string, std::string>>{
                                {"boss", "boss"}, {"boss", "alice"}, {"alice", "boss"}}));
    EXPECT_EQ(security->status().signedOn->source, gsignOnSource::local());
}

// A 50 ms period ends alice's local session from the timer's thread. The test waits for the
// sign-off log line and the sessionExpired message. changes[0] is the sign-on and changes[1] the
// expiry.
TEST_F(signOn, aLocalSignOnEndsWhenItsPeriodRunsOut) {
    ASSERT_EQ(security->setSignOnPeriod("alice", milliseconds(50)).outcome, guserOutcome::done);
    ASSERT_EQ(security->signOn("alice", "alice-password", gsignOnSource::local()), gsignOnOutcome::signedOn);
    EXPECT_TRUE(events.logged.waitFor("alice sorti"));
    EXPECT_TRUE(ui.shown.waitFor(std::string(userMessage::sessionExpired.text)));
    EXPECT_FALSE(security->status().signedOn);
    EXPECT_EQ(security->status().levelInForce, 1);
    const auto changes = listener.changes();
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1].cause, gstatusCause::expired);
}

// Boss replaces alice locally. Alice from remote(2) is then refused (2 < 4) until boss signs off.
// After 700 ms, past alice's 500 ms period, her remote session is still present. Her earlier local
// session, replaced by boss, showed no expiry message either.
TEST_F(signOn, onlyLocalSignOnsWithAPeriodExpire) {
    ASSERT_EQ(security->setSignOnPeriod("alice", milliseconds(500)).outcome, guserOutcome::done);
    ASSERT_EQ(security->signOn("alice", "alice-password", gsignOnSource::local()), gsignOnOutcome::signedOn);
    ASSERT_EQ(security->signOn("boss", "boss-password", gsignOnSource::local()), gsignOnOutcome::signedOn);
    ASSERT_EQ(security->signOn("alice", "alice-password", gsignOnSource::remote(2)), gsignOnOutcome::refused);
    ASSERT_EQ(security->signOff(gsignOnSource::local()), gsignOffOutcome::signedOff);
    ASSERT_EQ(security->signOn("alice", "alice-password", gsignOnSource::remote(2)), gsignOnOutcome::signedOn);
    std::this_thread::sleep_for(milliseconds(700));
    EXPECT_EQ(security->status().signedOn->name, "alice");
    EXPECT_EQ(security->status().signedOn->source, gsignOnSource::remote(2));
    EXPECT_TRUE(ui.shown.lines().empty());
}

// A rename reaches the live session, so both the status and the sign-off log use the new name.
TEST_F(signOn, aSignedOnUserIsRenamedInItsSessionToo) {
    ASSERT_EQ(security->signOn("alice", "alice-password", gsignOnSource::local()), gsignOnOutcome::signedOn);
    ASSERT_EQ(security->renameUser("alice", "alicia").outcome, guserOutcome::done);
    EXPECT_EQ(security->status().signedOn->name, "alicia");
    EXPECT_EQ(security->signOff(gsignOnSource::local()), gsignOffOutcome::signedOff);
    EXPECT_EQ(events.logged.lines().back(), "alicia sorti");
}

}  // namespace
}  // namespace korval
