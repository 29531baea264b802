// Adding, removing, renaming users, their levels, periods and passwords: the
// checks of each with their messages, and every change saved at once.
#include <gtest/gtest.h>

#include <functional>

#include "securityFixture.h"
#include "users/userTableFile.h"

namespace korval {
namespace {

using namespace test;
using std::chrono::milliseconds;

// Boss is signed on locally at level 4 for every test. That is why removing boss or changing
// boss's level counts as acting on oneself.
class userAdministration : public securityFixture {
protected:
    void SetUp() override {
        security = openSecurity();
        addUser(*security, "alice", "alice-password", 2);
        addUser(*security, "boss", "boss-password", 4);
        ASSERT_EQ(security->signOn("boss", "boss-password", gsignOnSource::local()), gsignOnOutcome::signedOn);
    }
    // The users as a new start reads them from the file.
    std::vector<guserListing> savedUsers() { return openSecurity()->users(); }
    // Besides alice and boss, the table holds the built-in user, so users() lists three.
    std::unique_ptr<gsecurity> security;
};

// message is the number messageOf gives the outcome. Several outcomes expect 0 there but must
// still have a non-empty text.
struct refusal {
    const char* what;
    std::function<guserChange(gsecurity&)> change;
    guserOutcome outcome;
    int32_t message;
};

// The built-in user's name is the text of the builtInName message.
const std::string builtIn(userMessage::builtInName.text);

// Passwords need five characters, counted as characters rather than bytes: "éèàù" is eight UTF-8
// bytes yet still too short. Levels must be 1 to 4, and a period must not be negative. Because no
// refusal changes anything, the order of the cases does not matter.
const refusal refusals[] = {
    {"adding a name that exists", [](gsecurity& s) { return s.addUser("alice", "12345", "12345"); },
     guserOutcome::nameTaken, 152},
    {"adding with a verification that differs", [](gsecurity& s) { return s.addUser("carol", "12345", "12346"); },
     guserOutcome::verificationDiffers, 132},
    {"adding with four characters", [](gsecurity& s) { return s.addUser("carol", "1234", "1234"); },
     guserOutcome::passwordTooShort, 114},
    {"adding with four accented characters", [](gsecurity& s) { return s.addUser("carol", "éèàù", "éèàù"); },
     guserOutcome::passwordTooShort, 114},
    {"adding an empty name", [](gsecurity& s) { return s.addUser("", "12345", "12345"); },
     guserOutcome::invalidName, 0},
    {"adding a name with a zero byte", [](gsecurity& s) { return s.addUser(std::string_view("a\0b", 3), "12345", "12345"); },
     guserOutcome::invalidName, 0},
    {"removing the built-in user", [](gsecurity& s) { return s.removeUser(builtIn); },
     guserOutcome::builtInNotRemovable, 110},
    {"removing oneself", [](gsecurity& s) { return s.removeUser("boss"); }, guserOutcome::cannotRemoveYourself, 112},
    {"removing nobody", [](gsecurity& s) { return s.removeUser("carol"); }, guserOutcome::unknownUser, 0},
    {"renaming to a name that exists", [](gsecurity& s) { return s.renameUser("alice", builtIn); },
     guserOutcome::nameTaken, 152},
    {"changing the built-in user's level", [](gsecurity& s) { return s.setUserLevel(builtIn, 3); },
     guserOutcome::builtInLevelFixed, 0},
    {"changing one's own level", [](gsecurity& s) { return s.setUserLevel("boss", 3); },
     guserOutcome::ownLevelFixed, 0},
    {"a level of 0", [](gsecurity& s) { return s.setUserLevel("alice", 0); }, guserOutcome::levelOutOfRange, 0},
    {"a level of 5", [](gsecurity& s) { return s.setUserLevel("alice", 5); }, guserOutcome::levelOutOfRange, 0},
    {"a negative period", [](gsecurity& s) { return s.setSignOnPeriod("alice", milliseconds(-1)); },
     guserOutcome::periodOutOfRange, 0},
    {"a wrong old password", [](gsecurity& s) { return s.changePassword("alice", "wrong", "12345", "12345"); },
     guserOutcome::wrongOldPassword, 137},
    {"a new password whose verification differs",
     [](gsecurity& s) { return s.changePassword("alice", "alice-password", "12345", "54321"); },
     guserOutcome::newVerificationDiffers, 153},
    {"a new password of four characters",
     [](gsecurity& s) { return s.changePassword("alice", "alice-password", "1234", "1234"); },
     guserOutcome::passwordTooShort, 114},
    {"a reset whose verification differs", [](gsecurity& s) { return s.resetPassword("alice", "12345", "54321"); },
     guserOutcome::newVerificationDiffers, 153},
    {"a reset of four characters", [](gsecurity& s) { return s.resetPassword("alice", "1234", "1234"); },
     guserOutcome::passwordTooShort, 114},
};

// The file is read once before the loop and must stay byte-identical after every refusal. Alice's
// password and the three users must also survive all of them.
TEST_F(userAdministration, refusalsNameTheirMessageAndChangeNothing) {
    const std::vector<uint8_t> file = readTable();
    for (const refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        const guserChange change = r.change(*security);
        EXPECT_EQ(change.outcome, r.outcome);
        EXPECT_EQ(messageOf(change.outcome).number, r.message);
        EXPECT_FALSE(messageOf(change.outcome).text.empty());
        EXPECT_EQ(readTable(), file);
    }
    EXPECT_TRUE(security->checkPassword("alice", "alice-password"));
    EXPECT_EQ(security->users().size(), 3u);
}

// "éèàùç" is five characters. It is checked through a freshly opened instance, so it is also read
// back correctly from the file.
TEST_F(userAdministration, aPasswordOfFiveCharactersIsEnough) {
    EXPECT_EQ(security->addUser("carol", "12345", "12345").outcome, guserOutcome::done);
    EXPECT_EQ(security->addUser("émile", "éèàùç", "éèàùç").outcome, guserOutcome::done);
    EXPECT_TRUE(security->checkPassword("carol", "12345"));
    EXPECT_FALSE(security->checkPassword("carol", "1234"));
    EXPECT_TRUE(openSecurity()->checkPassword("émile", "éèàùç"));
}

// The users are read from the file through a new instance, and only carol's entry is checked.
TEST_F(userAdministration, aNewUserStartsAtLevelOneWithoutAPeriod) {
    ASSERT_EQ(security->addUser("carol", "12345", "12345").outcome, guserOutcome::done);
    for (const guserListing& user : savedUsers()) {
        if (user.name != "carol") continue;
        EXPECT_EQ(user.level, 1);
        EXPECT_EQ(user.signOnPeriodMs, 0);
        EXPECT_FALSE(user.builtIn);
    }
}

// The table is parsed straight from the file with the machine key. The same password yields
// different digests because each user has a different salt.
TEST_F(userAdministration, twoUsersWithOnePasswordHaveDifferentDigests) {
    ASSERT_EQ(security->addUser("carol", "same-password", "same-password").outcome, guserOutcome::done);
    ASSERT_EQ(security->addUser("dave", "same-password", "same-password").outcome, guserOutcome::done);
    guserTable users;
    ASSERT_EQ(parseUserTable(readTable(), key(), users), guserTableFault::none);
    const guser* carol = users.find(gstr("carol"));
    const guser* dave = users.find(gstr("dave"));
    ASSERT_TRUE(carol && dave);
    EXPECT_NE(carol->salt, dave->salt);
    EXPECT_NE(carol->digest, dave->digest);
}

// 90 * 60000 = 5400000 ms. The rename goes before the password change, so changePassword must use
// the new name and the old password. Each step must already be in the file when a new instance
// reads it.
TEST_F(userAdministration, everyChangeIsInTheFileAtOnce) {
    ASSERT_EQ(security->setUserLevel("alice", 3).outcome, guserOutcome::done);
    ASSERT_EQ(security->setSignOnPeriod("alice", milliseconds(90 * 60000)).outcome, guserOutcome::done);
    ASSERT_EQ(security->renameUser("alice", "alicia").outcome, guserOutcome::done);
    ASSERT_EQ(security->changePassword("alicia", "alice-password", "new-password", "new-password").outcome,
              guserOutcome::done);
    auto reopened = openSecurity();
    std::vector<guserListing> users = reopened->users();
    ASSERT_EQ(users.size(), 3u);
    const auto alicia = std::find_if(users.begin(), users.end(), [](const guserListing& u) { return u.name == "alicia"; });
    ASSERT_NE(alicia, users.end());
    EXPECT_EQ(alicia->level, 3);
    EXPECT_EQ(alicia->signOnPeriodMs, 5400000);
    EXPECT_TRUE(reopened->checkPassword("alicia", "new-password"));
    EXPECT_FALSE(reopened->checkPassword("alicia", "alice-password"));

    // A reset needs no old password. Boss cannot be removed while signed on, but can be once
    // signed off, which leaves the built-in user and alicia.
    ASSERT_EQ(security->resetPassword("alicia", "reset-password", "reset-password").outcome, guserOutcome::done);
    ASSERT_EQ(security->removeUser("boss").outcome, guserOutcome::cannotRemoveYourself);
    ASSERT_EQ(security->signOff(gsignOnSource::local()), gsignOffOutcome::signedOff);
    ASSERT_EQ(security->removeUser("boss").outcome, guserOutcome::done);
    reopened = openSecurity();
    EXPECT_EQ(reopened->users().size(), 2u);
    EXPECT_TRUE(reopened->checkPassword("alicia", "reset-password"));
}

// usesDefaultPassword stays true only while the built-in password is builtInDefaultPassword. After
// a reset it is false, in memory and in the file.
TEST_F(userAdministration, theBuiltInPasswordIsTheDefaultUntilItIsChanged) {
    EXPECT_TRUE(security->usesDefaultPassword());
    EXPECT_TRUE(security->checkPassword(builtIn, builtInDefaultPassword));
    EXPECT_EQ(security->resetPassword(builtIn, "admin-password", "admin-password").outcome, guserOutcome::done);
    EXPECT_FALSE(security->usesDefaultPassword());
    EXPECT_FALSE(openSecurity()->usesDefaultPassword());
}

// The table file is removed so that opening builds a new built-in user from the DefaultPassword
// setting. A value under five characters falls back to builtInDefaultPassword.
TEST_F(userAdministration, theDefaultPasswordIsASetting) {
    std::filesystem::remove(tablePath);
    machine->writeText("Security", "DefaultPassword", "first-password");
    auto typed = openSecurity();
    EXPECT_TRUE(typed->checkPassword(builtIn, "first-password"));
    EXPECT_TRUE(typed->usesDefaultPassword());

    std::filesystem::remove(tablePath);
    machine->writeText("Security", "DefaultPassword", "1234");
    auto tooShort = openSecurity();
    EXPECT_TRUE(tooShort->checkPassword(builtIn, builtInDefaultPassword)) << "a text under five characters is ignored";
}

// Privilege levels accept 1 to 4, and a refused value leaves mask at 2. Lowering setName to 1 lets
// it work with nobody signed on. The new level is also read back from the machine settings by a
// separate gprivilegeLevels.
TEST_F(userAdministration, aPrivilegeLevelAppliesAtOnceWithinOneToFour) {
    for (int32_t wrong : {0, 5}) {
        EXPECT_EQ(security->setPrivilegeLevel(gprivilege::mask, wrong).outcome, guserOutcome::levelOutOfRange);
    }
    EXPECT_EQ(security->levels().levelOf(gprivilege::mask), 2);
    ASSERT_EQ(security->setPrivilegeLevel(gprivilege::setName, 1).outcome, guserOutcome::done);
    // The result is not checked; this only ensures that nobody is signed on.
    security->signOff(gsignOnSource::local());
    EXPECT_TRUE(security->levelAllows(gprivilege::setName)) << "nobody signed on reaches level 1";
    EXPECT_EQ(gprivilegeLevels(*machine).levelOf(gprivilege::setName), 1);
}

}  // namespace
}  // namespace korval
