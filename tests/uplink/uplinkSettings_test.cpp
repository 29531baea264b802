// The stored settings of uplink lines: their defaults, the reading rules with and
// without "RERoz\*Defaults", what opening and closing store, and the lines that
// start as the settings say, so that an uplink survives a restart.
#include <gtest/gtest.h>

#include <memory>

#include "platform/eventSink.h"
#include "platform/settingsStore.h"
#include "support/pseudoTerminal.h"
#include "support/stationFixture.h"
#include "support/temporaryHome.h"
#include "uplink/uplinkLines.h"

namespace korval {
namespace {

// Each test gets its own settings store in a fresh folder, so nothing written in one test is read
// in another.
class uplinkSettings : public ::testing::Test {
protected:
    gsettingsStore machine{test::freshFolder() / "machine.settings"};
    test::recordingEventSink events;
};

TEST_F(uplinkSettings, readTheirKeyOrTheDefaultsAsAllowed) {
    // Without the defaults a device needs a key of its own; with them, an empty store yields the
    // built-in values.
    EXPECT_FALSE(readUplinkSettings(machine, "ttyS0", gdefaultSettings::notAllowed)) << "no key of its own";
    EXPECT_EQ(readUplinkSettings(machine, "ttyS0", gdefaultSettings::allowed), guplinkSettings{})
        << "19200, 8N1, no flow control; level 1; address 0x20";

    const guplinkSettings stored{{9600, 7, gparity::even, 2, gflowControl::xonXoff}, 3, 'B'};
    // After this write, a device with no key of its own reads the same values when defaults are
    // allowed, as the ttyS1 checks below show.
    writeUplinkSettings(machine, "ttyS0", stored, true);
    // The text is the baud rate, then data bits, parity letter and stop bits run together, then
    // the flow control.
    EXPECT_EQ(machine.readText("RERoz\\ttyS0", "CommSettings"), "9600, 7E2, XON/XOFF");
    EXPECT_EQ(readUplinkSettings(machine, "ttyS0", gdefaultSettings::notAllowed), stored);
    EXPECT_EQ(readUplinkSettings(machine, "ttyS1", gdefaultSettings::allowed), stored) << "the defaults follow";
    EXPECT_FALSE(readUplinkSettings(machine, "ttyS1", gdefaultSettings::notAllowed));

    // Marks the line closed while keeping its values: reading without the defaults then fails,
    // while with them the stored values still come back.
    writeUplinkClosed(machine, "ttyS0");
    EXPECT_FALSE(readUplinkSettings(machine, "ttyS0", gdefaultSettings::notAllowed)) << "closed: not opened at start";
    EXPECT_EQ(readUplinkSettings(machine, "ttyS0", gdefaultSettings::allowed), stored) << "the dialog still shows them";

    // 0x7F is refused as an address even with the defaults allowed.
    machine.writeNumber("RERoz\\ttyS0", "Address", 0x7F);
    EXPECT_FALSE(readUplinkSettings(machine, "ttyS0", gdefaultSettings::allowed)) << "an address not printable";
    // The address is made valid again so the settings text with zero data bits is the only fault
    // left to refuse.
    machine.writeNumber("RERoz\\ttyS0", "Address", 0x21);
    machine.writeText("RERoz\\ttyS0", "CommSettings", "9600, 0N1, no flow control");
    EXPECT_FALSE(readUplinkSettings(machine, "ttyS0", gdefaultSettings::allowed)) << "settings that do not parse";
}

TEST_F(uplinkSettings, addressesAreShownAndEnteredInEitherBase) {
    // Hexadecimal with an h, then decimal in parentheses: 0x41 is 65.
    EXPECT_EQ(formatUplinkAddress(0x41), "41h (65)");
    // The accepted range runs from 32 (0x20) to 0x7E in either base; 0x7F and 31 are refused, as
    // are stray characters and empty text.
    EXPECT_EQ(parseUplinkAddress("7E", gaddressBase::hexadecimal), 0x7E);
    EXPECT_EQ(parseUplinkAddress("7F", gaddressBase::hexadecimal), std::nullopt);
    EXPECT_EQ(parseUplinkAddress("32", gaddressBase::decimal), 32);
    EXPECT_EQ(parseUplinkAddress("31", gaddressBase::decimal), std::nullopt);
    EXPECT_EQ(parseUplinkAddress("4x", gaddressBase::decimal), std::nullopt);
    EXPECT_EQ(parseUplinkAddress("", gaddressBase::decimal), std::nullopt);
}

TEST_F(uplinkSettings, aLineOpenedAndSavedOpensAgainAtTheNextStartUntilClosedForGood) {
    test::pseudoTerminal pty;
    const std::string device = pty.slavePath();
    guplinkCommands commands(nullptr, events);
    const guplinkSettings chosen{{}, 2, 'K'};
    {
        guplinkLines lines(commands, events, machine);
        ASSERT_TRUE(lines.line(device).open(chosen, gsaveSettings::save));
    }
    guplinkLines restarted(commands, events, machine);
    // A line is made for each device named, and a device that cannot be opened still gets one,
    // closed.
    restarted.startAll({device, "/nonexistent/korval-uplink"});
    ASSERT_EQ(restarted.lines().size(), 2u) << "a line for every device, open or not";
    EXPECT_TRUE(restarted.line(device).isOpen());
    EXPECT_EQ(restarted.line(device).settings(), chosen);
    EXPECT_FALSE(restarted.line("/nonexistent/korval-uplink").isOpen());
    // The restored line answers at its saved address 'K'; no security was given, so U reports
    // nobody signed on and the reply is six bytes.
    pty.send("\x02KU\x03" + std::string(1, static_cast<char>(0x02 ^ 'K' ^ 'U' ^ 0x03)));
    EXPECT_EQ(pty.receive(6), "\x06KU-\x03" + std::string(1, static_cast<char>(0x06 ^ 'K' ^ 'U' ^ '-' ^ 0x03)));

    // Closing for good records the line as closed, so the next startAll leaves it shut.
    restarted.line(device).close(gcloseKind::forGood);
    guplinkLines again(commands, events, machine);
    again.startAll({device});
    EXPECT_FALSE(again.line(device).isOpen());
}

TEST_F(uplinkSettings, aLineForOneRunStoresNothing) {
    test::pseudoTerminal pty;
    guplinkCommands commands(nullptr, events);
    guplinkLines lines(commands, events, machine);
    // openForRun takes the address given and writes nothing to the store, as the empty RERoz
    // section after closeAll shows.
    ASSERT_TRUE(lines.openForRun(pty.slavePath(), 'Z'));
    EXPECT_EQ(lines.line(pty.slavePath()).settings().address, 'Z');
    lines.closeAll();
    EXPECT_TRUE(machine.listValues("RERoz").empty());
    // A device that cannot be opened fails and leaves its reason in lastError.
    EXPECT_FALSE(lines.openForRun("/nonexistent/korval-uplink", std::nullopt));
    EXPECT_NE(lines.line("/nonexistent/korval-uplink").lastError(), "");
}

}  // namespace
}  // namespace korval
