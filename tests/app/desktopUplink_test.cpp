// The desktop runs the station's uplink as the service does: the lines the stored
// settings open are open while the station runs, and closed when it closes.
#include "stationWindowsFixture.h"
#include "uplink/uplinkSettings.h"

namespace korval {
namespace {

class desktopUplinkTest : public test::stationWindowsFixture {
protected:
    desktopUplinkTest() {
        context.serialDevices = [this] { return std::vector<std::string>{master.slavePath(), spare.slavePath()}; };
    }
    test::pseudoTerminal master;  // the supervising computer's line
    test::pseudoTerminal spare;   // a device the settings leave closed
};

TEST_F(desktopUplinkTest, theLinesTheSettingsOpenRunWithTheStation) {
    writeUplinkSettings(machine, master.slavePath(), guplinkSettings{}, true);
    open();
    ASSERT_NE(window->uplinks(), nullptr);
    const auto& lines = window->uplinks()->lines().lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(window->uplinks()->lines().line(master.slavePath()).isOpen());
    EXPECT_FALSE(window->uplinks()->lines().line(spare.slavePath()).isOpen());

    ui.answers = {gmessageAnswer::Ok};
    ASSERT_TRUE(window->closeStation(gclosing::stationOnly));
    EXPECT_EQ(window->uplinks(), nullptr);
    // Closed for now only: the next start opens it again.
    EXPECT_TRUE(readUplinkSettings(machine, master.slavePath(), gdefaultSettings::notAllowed).has_value());
}

}  // namespace
}  // namespace korval
