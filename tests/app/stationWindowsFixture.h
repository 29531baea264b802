// Test support for the windows of the "Station" menu: the main window running a
// station whose port LINE is a pseudo-terminal with equipment that answers STATUS,
// and whose port OTHER never opens; users signed on at the level a test needs.
#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <memory>
#include <string>

#include "app/mainWindow.h"
#include "app/stationMenu.h"
#include "drivers/driver.h"
#include "drivers/port.h"
#include "log/plog.h"
#include "platform/settingsStore.h"
#include "station/station.h"
#include "support/pseudoTerminal.h"
#include "support/responder.h"
#include "support/stationFixture.h"
#include "support/temporaryHome.h"

namespace korval::test {

// Lets the event loop run until done() holds or the time is up. QTRY_* report to
// QTest, not to GoogleTest: under GoogleTest their failures pass unseen.
template <class Done>
bool eventually(Done done, int timeoutMs = 5000) {
    return QTest::qWaitFor(done, timeoutMs);
}

inline constexpr const char* stationWindowsText =
    "PORT LINE\n  DEVICE_PATH @LINE@\n  DELAY 20\n  POLLING_SEQUENCE\n    POLL RTU, STATUS\n  END\nEND\n"
    "PORT OTHER\n  DEVICE_PATH /nonexistent/korval-other\n  POLLING_SEQUENCE\n    POLL SPARE, STATUS\n  END\nEND\n"
    "DRIVER RTU\n  COMMAND STATUS, \"S\\r\", VALUE\n  RESPONSE VALUE, VALUE_MASK\n  TIMEOUT 0.2\nEND\n"
    "DRIVER SPARE\n  COMMAND STATUS, \"S\\r\", VALUE\n  RESPONSE VALUE, VALUE_MASK\n  TIMEOUT 0.2\nEND\n"
    "MASK VALUE_MASK\n  PATTERN V#+\n  SUFFIX \"\\r\"\n  BUFFER_SIZE 32\n  TIMEOUT 0.05\nEND\n"
    "ANALOG_REG LEVEL\n  SOURCE LEVEL\n    RESPONSE LINE, RTU, VALUE\n    OFFSET 1\n    TYPE DECIMAL\n  END\nEND\n"
    "SCREEN MAIN\n  BOUNDS 0, 0, 320, 200\nEND\n";

class stationWindowsFixture : public ::testing::Test {
protected:
    stationWindowsFixture() {
        log.open((folder / "test.log").string());
        window = std::make_unique<gmainWindow>(context);
        window->resize(900, 700);
        window->show();
    }
    ~stationWindowsFixture() override {
        window.reset();
        equipment.reset();
    }

    // Opens the station (with more declarations when given) and starts the equipment.
    void open(const std::string& more = "") {
        std::string text = std::string(stationWindowsText) + more;
        text.replace(text.find("@LINE@"), 6, line.slavePath());
        equipment = std::make_unique<responder>(line, [](const std::string& request, size_t) {
            return request == "S\r" ? std::string("V1\r") : std::string();
        });
        ASSERT_EQ(window->openStation(QString::fromStdString(writeFile("ports.stn", text).string())),
                  gopenResult::opened);
    }
    // A local user of that level signed on.
    void signOnAt(int32_t level) {
        const std::string name = "user" + std::to_string(level);
        ASSERT_EQ(security->addUser(name, "secret1", "secret1").outcome, guserOutcome::done);
        ASSERT_EQ(security->setUserLevel(name, level).outcome, guserOutcome::done);
        ASSERT_EQ(security->signOn(name, "secret1", gsignOnSource::local()), gsignOnOutcome::signedOn);
    }
    gdriver& driver(const char* name) { return *window->station()->drivers().find(gstr(name)); }
    gport& port(const char* name) { return *window->station()->ports().find(gstr(name)); }

    std::filesystem::path folder = freshFolder();
    gsettingsStore machine{folder / "machine.settings"};
    gsettingsStore user{folder / "user.settings"};
    scriptedOperator ui;
    plog log{ui};
    std::unique_ptr<gsecurity> security =
        std::make_unique<gsecurity>(gsecurityServices{ui, log, machine, folder / "users"});
    gdesktopContext context{ui, machine, user, log, security.get(), nullptr, {}, 100, {},
                            std::chrono::milliseconds(200), std::chrono::milliseconds(10000),
                            [] { return std::vector<std::string>(); }};
    pseudoTerminal line;
    std::unique_ptr<responder> equipment;
    std::unique_ptr<gmainWindow> window;
};

}  // namespace korval::test
