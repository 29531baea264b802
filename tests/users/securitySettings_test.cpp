// The privilege levels and network options as the machine settings store keeps
// them, and their defaults.
#include <gtest/gtest.h>

#include "support/temporaryHome.h"
#include "platform/settingsStore.h"
#include "users/securitySettings.h"

namespace korval {
namespace {

// A privilege, the name of its value in the settings store and the level it has when none is
// stored.
struct levelCase {
    gprivilege privilege;
    const char* name;
    int32_t byDefault;
};

// All eleven privileges, listed in the order of their enum values 1 to 11.
const levelCase levelCases[] = {
    {gprivilege::acknowledge, "AcknowledgeLevel", 2},    {gprivilege::control, "ControlLevel", 2},
    {gprivilege::diagnostics, "DiagnosticsLevel", 2},    {gprivilege::disableDriver, "DisableDriverLevel", 3},
    {gprivilege::mask, "MaskLevel", 2},                  {gprivilege::calibrate, "CalibrateLevel", 3},
    {gprivilege::setLimits, "SetLimitsLevel", 3},        {gprivilege::setResponseTime, "SetResponseTimeLevel", 3},
    {gprivilege::setName, "SetNameLevel", 4},            {gprivilege::logFile, "LogFileLevel", 4},
    {gprivilege::uplinkPort, "UplinkPortLevel", 4},
};

TEST(securitySettings, elevenLevelsByIndexWithTheirDefaults) {
    gsettingsStore machine(test::freshFolder() / "machine.settings");
    const gprivilegeLevels defaults(machine);
    int32_t index = 1;
    for (const levelCase& c : levelCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(static_cast<int32_t>(c.privilege), index++);
        EXPECT_EQ(defaults.levelOf(c.privilege), c.byDefault);
        // index has already been moved on, so each privilege stores one more than its value:
        // acknowledge (1) gets 2 and uplinkPort (11) gets 12.
        machine.writeNumber("security", c.name, index);
    }
    const gprivilegeLevels stored(machine);
    index = 1;
    // index restarts at 1 and is raised before each check, so the expected levels run from 2 to 12
    // as written above.
    for (const levelCase& c : levelCases) EXPECT_EQ(stored.levelOf(c.privilege), ++index) << c.name;
    // Values outside 1 to 11 throw a const char* in place of a level.
    EXPECT_THROW(stored.levelOf(static_cast<gprivilege>(0)), const char*);
    EXPECT_THROW(stored.levelOf(static_cast<gprivilege>(12)), const char*);
}

TEST(securitySettings, networkOptionsWithTheirDefaults) {
    gsettingsStore machine(test::freshFolder() / "machine.settings");
    const gnetworkOptions defaults(machine);
    EXPECT_TRUE(defaults.allowConnect);
    EXPECT_FALSE(defaults.connectAuthentication);
    EXPECT_TRUE(defaults.allowSignOn);
    EXPECT_FALSE(defaults.allowRtsRequests);
    machine.writeNumber("Security", "AllowConnect", 0);
    machine.writeNumber("Security", "ConnectAuthentication", 1);
    machine.writeNumber("Security", "AllowSignOn", 0);
    // A stored 7 reads as true, like 1.
    machine.writeNumber("Security", "AllowRtsRequests", 7);
    const gnetworkOptions stored(machine);
    EXPECT_FALSE(stored.allowConnect);
    EXPECT_TRUE(stored.connectAuthentication);
    EXPECT_FALSE(stored.allowSignOn);
    EXPECT_TRUE(stored.allowRtsRequests);
}

TEST(securitySettings, writtenNetworkOptionsReadBackAndTheirDefaultsAreRemoved) {
    gsettingsStore machine(test::freshFolder() / "machine.settings");
    gnetworkOptions options(machine);
    options.allowConnect = false;
    options.allowRtsRequests = true;
    writeNetworkOptions(machine, options);
    EXPECT_EQ(gnetworkOptions(machine), options);
    EXPECT_EQ(machine.readNumber("Security", "AllowConnect", -1), 0);
    // AllowSignOn was left at its default, so no value is stored and the fallback -1 comes back.
    EXPECT_EQ(machine.readNumber("Security", "AllowSignOn", -1), -1) << "a default is not stored";
    // Options read from an empty store are all defaults; writing them removes the values stored
    // before.
    writeNetworkOptions(machine, gnetworkOptions(gsettingsStore(test::freshFolder() / "empty.settings")));
    EXPECT_EQ(machine.readNumber("Security", "AllowConnect", -1), -1);
    EXPECT_EQ(machine.readNumber("Security", "AllowRtsRequests", -1), -1);
}

}  // namespace
}  // namespace korval
