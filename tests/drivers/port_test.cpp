// PORT declarations: the device and line settings keywords, read at load, and a
// declared port's line opened as declared.
#include <gtest/gtest.h>

#include <string>

#include "drivers/port.h"
#include "serial/serialPort.h"
#include "support/pseudoTerminal.h"
#include "support/stationFixture.h"

namespace korval {
namespace {

using enum gloadCode;

class portDeclaration : public test::stationFixture {
protected:
    // A port with the lines given and a polling sequence that resolves.
    gloadOutcome loadPort(const std::string& lines) {
        // The lines given go between PORT LINE and a polling sequence naming RTU's STATUS, which
        // is declared below, so only those lines can make the load fail.
        return load("PORT LINE\n" + lines +
                    "  POLLING_SEQUENCE\n    POLL RTU, STATUS\n  END\nEND\n"
                    "DRIVER RTU\n  COMMAND STATUS, \"S\\r\"\nEND\n");
    }
    gport& port() { return *station->ports().find("LINE"); }
};

TEST_F(portDeclaration, valuesThatDoNotReadRejectTheFile) {
    // Each case is loaded alone and must fail with its code. Settings take three fields separated
    // by a comma and a space, and 8N3 is refused. A quoted settings field may not be followed by
    // another field. A bare keyword gives emptyValue, and a repeated one gives keywordTwice. A
    // DEVICE value with a slash or a list is refused, and so is a relative DEVICE_PATH.
    struct rejected {
        const char* lines;
        gloadCode code;
    } cases[] = {
        {"  SETTINGS 9600, 8N3, no flow control\n", badValue},
        {"  SETTINGS 9600,8N1,no flow control\n", badValue},
        {"  SETTINGS fast\n", badValue},
        {"  SETTINGS \"9600, 8N1, no flow control\", 8N1\n", badValue},
        {"  SETTINGS \"9600, 8N3, no flow control\"\n", badValue},
        {"  SETTINGS \"\"\n", badValue},
        {"  SETTINGS\n", emptyValue},
        {"  SETTINGS 9600, 8N1, no flow control\n  SETTINGS 9600, 8N1, no flow control\n", keywordTwice},
        {"  DEVICE dev/ttyS0\n", badValue},
        {"  DEVICE ttyS0, ttyS1\n", badValue},
        {"  DEVICE ttyS0\n  DEVICE ttyS1\n", keywordTwice},
        {"  DEVICE_PATH ttyS0\n", badValue},
        {"  DELAY -1\n", badValue},
        {"  FLOW_CONTROL SOMETIMES\n", badValue},
    };
    for (const rejected& c : cases) {
        EXPECT_EQ(loadPort(c.lines).code, c.code) << c.lines;
    }
}

TEST_F(portDeclaration, withoutSettingsTheLineTakesTheDefaults) {
    // A DEVICE name without a path is opened under /dev.
    ASSERT_EQ(loadPort("  DEVICE ttyUSB0\n").code, ok);
    // Without SETTINGS, the line settings equal a value-initialised glineSettings.
    EXPECT_EQ(port().lineSettings(), glineSettings{});
    EXPECT_EQ(port().linePath(), "/dev/ttyUSB0");
    EXPECT_EQ(port().minimumDelayMs(), 0);
}

TEST_F(portDeclaration, settingsMayBeWrittenAsOneQuotedField) {
    ASSERT_EQ(loadPort("  SETTINGS \"9600, 7E2, XON/XOFF\"\n").code, ok);
    // The quoted form is read like the unquoted one, and settings() gives back the text as
    // written.
    EXPECT_EQ(port().lineSettings(), (glineSettings{9600, 7, gparity::even, 2, gflowControl::xonXoff}));
    EXPECT_EQ(port().settings(), "9600, 7E2, XON/XOFF");
}

TEST_F(portDeclaration, flowControlKeywordOverridesTheSettingsText) {
    ASSERT_EQ(loadPort("  DEVICE /dev/ttyS3\n  SETTINGS 9600, 7E2, XON/XOFF\n").code, ok);
    EXPECT_EQ(port().lineSettings(), (glineSettings{9600, 7, gparity::even, 2, gflowControl::xonXoff}));
    EXPECT_EQ(port().linePath(), "/dev/ttyS3");
    EXPECT_EQ(port().settings(), "9600, 7E2, XON/XOFF");

    // In the same fixture, a second load adds FLOW_CONTROL RTS/CTS, which replaces the XON/XOFF
    // from the settings text. LINE_TERM and DELAY are also read.
    ASSERT_EQ(loadPort("  SETTINGS 9600, 7E2, XON/XOFF\n  FLOW_CONTROL RTS/CTS\n  LINE_TERM CR+LF\n  DELAY 50\n").code, ok);
    EXPECT_EQ(port().lineSettings().flowControl, gflowControl::rtsCts);
    EXPECT_EQ(port().lineTerm(), glineTerm::crLf);
    EXPECT_EQ(port().minimumDelayMs(), 50);
}

TEST_F(portDeclaration, devicePathOpensInsteadOfTheDeviceName) {
    test::pseudoTerminal pty;
    // DEVICE names the line, while DEVICE_PATH gives what is actually opened, here the
    // pseudo-terminal's slave side.
    ASSERT_EQ(loadPort("  DEVICE EQUIPMENT_LINE\n  DEVICE_PATH \"" + pty.slavePath() +
                       "\"\n  SETTINGS 9600, 8N1, no flow control\n")
                  .code,
              ok);
    // The serial port is built from the declared name and settings and then pointed at linePath.
    // Bytes written to it arriving on the pseudo-terminal show the declared path was the one
    // opened.
    jserialPort line(std::string(port().device().view()), port().lineSettings());
    line.setPath(port().linePath());
    ASSERT_TRUE(line.open()) << line.lastError();
    EXPECT_TRUE(line.write("S\r"));
    EXPECT_EQ(pty.receive(2), "S\r");
}

}  // namespace
}  // namespace korval
