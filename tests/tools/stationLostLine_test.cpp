// A running station whose equipment dies and is started again: the line is lost
// under two drivers of different tolerances, and the event log and the registers
// must tell the operator so until the equipment is back, then show values again.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "drivers/port.h"
#include "platform/settingsStore.h"
#include "registers/analogSupplement.h"
#include "registers/register.h"
#include "runtime/stationRuntime.h"
#include "simEquipment.h"
#include "station/station.h"
#include "support/lostLineStory.h"
#include "support/stationFixture.h"
#include "support/temporaryHome.h"
#include "support/watchedEvents.h"

namespace korval {
namespace {

using namespace std::chrono;
using namespace test;

// The rectifier tolerates two failures in a row and initialises after a fault; the
// shelter tolerates none.
constexpr const char* stationText =
    "PORT EQUIPMENT\n DEVICE ttyKORVAL0\n DELAY 20\n POLLING_SEQUENCE\n  POLL RECTIFIER, STATUS\n"
    "  POLL RECTIFIER, VOLTAGE\n  POLL SHELTER, READ_ALL\n END\nEND\n"
    "DRIVER RECTIFIER\n TITLE \"Redresseur\"\n TIMEOUT 0.3\n TOLERANCE 2\n INIT_ON_TIMEOUT YES\n"
    " INIT_SEQUENCE RESET_LINK\n COMMAND RESET_LINK, \"\\x02R\\r\"\n"
    " COMMAND STATUS, \"\\x02S\\r\", STATUS_REPLY\n COMMAND VOLTAGE, \"\\x02V\\r\", VOLTAGE_REPLY\n"
    " RESPONSE STATUS_REPLY, STATUS_MASK\n RESPONSE VOLTAGE_REPLY, VOLTAGE_MASK\nEND\n"
    "DRIVER SHELTER\n TITLE \"Abri\"\n TIMEOUT 0.3\n COMMAND READ_ALL, \"READ ALL\\r\", ALL_REPLY\n"
    " RESPONSE ALL_REPLY, ALL_MASK\nEND\n"
    "MASK STATUS_MASK\n PATTERN \"S[01]\"\n SUFFIX \"\\r\"\n BUFFER_SIZE 16\n TIMEOUT 0.3\nEND\n"
    "MASK VOLTAGE_MASK\n PATTERN \"V[0-9]+\"\n SUFFIX \"\\r\"\n BUFFER_SIZE 16\n TIMEOUT 0.3\nEND\n"
    "MASK ALL_MASK\n PATTERN \"T=[0-9]+\"\n SUFFIX \"\\r\"\n BUFFER_SIZE 16\n TIMEOUT 0.3\nEND\n"
    "BISTATE_REG MAINS_FAIL\n LEVEL STATUS\n SOURCE BIT MASK\n  RESPONSE EQUIPMENT, RECTIFIER, STATUS_REPLY\n"
    "  OFFSET 1\n  LENGTH 1\n  TYPE DECIMAL\n  MASK 1\n END\nEND\n"
    "ANALOG_REG BATTERY_VOLTAGE\n LEVEL NONE\n SOURCE LEVEL\n  RESPONSE EQUIPMENT, RECTIFIER, VOLTAGE_REPLY\n"
    "  KEY \"V\"\n  TYPE DECIMAL\n  FACTOR 0.1\n END\nEND\n"
    "ANALOG_REG SHELTER_TEMPERATURE\n LEVEL NONE\n SOURCE LEVEL\n  RESPONSE EQUIPMENT, SHELTER, ALL_REPLY\n"
    "  KEY \"T=\"\n  TYPE DECIMAL\n  FACTOR 0.1\n END\nEND\n";

// BATTERY is 545 and the voltage register has factor 0.1, which gives the 54.5 checked once the
// line is back.
constexpr const char* rules =
    "value MAINS_FAIL fixed 0\nvalue BATTERY fixed 545\nvalue TEMPERATURE fixed 235\n"
    "on \"\\x02S\\r\" reply \"S{MAINS_FAIL:%d}\\r\" delay 5ms\n"
    "on \"\\x02V\\r\" reply \"V{BATTERY:%.0f}\\r\" delay 5ms\n"
    "on \"READ ALL\\r\" reply \"T={TEMPERATURE:%.0f}\\r\" delay 5ms\n";

const char* const registerNames[] = {"MAINS_FAIL", "BATTERY_VOLTAGE", "SHELTER_TEMPERATURE"};

class stationLostLine : public ::testing::Test {
protected:
    // Members are built in declaration order, so ui, events and settings exist before the station
    // that takes them.
    stationLostLine() : settings(gsettingsStore::openMachine()), station({ui, events, settings}) {}

    // Whether every register satisfies shows within the generous limit, read where
    // registers change.
    template <class Shows>
    bool registersShow(gstationRuntime& runtime, Shows&& shows) {
        // Polls until all registers meet the condition at once, or the generous limit passes. The
        // check runs as a job on the runtime's queue and waits until done, so all is settled
        // before it is read.
        const auto deadline = steady_clock::now() + generous;
        for (;;) {
            bool all = true;
            runtime.queue().postJob(
                [&] {
                    // find is dereferenced unchecked: each name must be a register of the station
                    // text.
                    for (const char* name : registerNames) all = all && shows(*station.registers().find(name));
                },
                gjobWait::untilDone);
            if (all) return true;
            if (steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(milliseconds(20));
        }
    }

    scriptedOperator ui;
    watchedEventSink events;
    gsettingsStore settings;
    gstation station;
};

// A value is shown only with no communication error and a value present; the fault needs both the
// error and no value, so no stale value stays shown.
bool showsAValue(gregister& reg) { return !reg.commError() && !reg.noValue(); }
bool showsTheFault(gregister& reg) { return reg.commError() && reg.noValue(); }

TEST_F(stationLostLine, showsNoStaleValueAndTellsItsStoryOnce) {
    // The port reaches the equipment through this link, so new equipment can take its place by
    // repointing the link.
    const std::filesystem::path link = freshFolder() / "ttyKORVAL0";
    auto equipment = std::make_unique<simEquipment>(rules);
    pointLink(link, equipment->sim->terminalPath());
    ASSERT_EQ(station.loadStation(writeFile("site.stn", stationText).string()).code, gloadCode::ok);
    // The port uses the link instead of the DEVICE named in the station text.
    station.ports().find(gstr("EQUIPMENT"))->redirectLine(link.string());

    gstationRuntime runtime(station, {events});
    runtime.start();
    ASSERT_TRUE(registersShow(runtime, showsAValue));

    // The equipment dies and its line goes with it.
    std::filesystem::remove(link);
    equipment.reset();
    // Both drivers must log their fault, whatever their tolerance.
    for (const char* text : {"Défaut de communications avec Redresseur", "Défaut de communications avec Abri"}) {
        ASSERT_TRUE(events.waitForText(text)) << text;
    }
    EXPECT_TRUE(registersShow(runtime, showsTheFault));

    // The new simulator has its own terminal, so the link is pointed at it again.
    equipment = std::make_unique<simEquipment>(rules);
    pointLink(link, equipment->sim->terminalPath());
    for (const char* text :
         {"Réétablissement de communications avec Redresseur", "Réétablissement de communications avec Abri"}) {
        ASSERT_TRUE(events.waitForText(text)) << text;
    }
    EXPECT_TRUE(registersShow(runtime, showsAValue));
    runtime.queue().postJob(
        [&] { EXPECT_DOUBLE_EQ(station.registers().find("BATTERY_VOLTAGE")->getAnalogSupplement()->value(), 54.5); },
        gjobWait::untilDone);
    // The runtime is stopped before runError is read.
    runtime.stop();
    EXPECT_TRUE(equipment->runError.empty()) << equipment->runError;

    // The whole log must tell the lost-line story for this port and link, naming both driver
    // titles.
    EXPECT_TRUE(toldALostLine(events.lines.snapshot(), "EQUIPMENT", link.string(), {"Redresseur", "Abri"}));
}

}  // namespace
}  // namespace korval
