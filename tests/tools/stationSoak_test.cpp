// A station at work for a while: two simulated pieces of equipment on two lines,
// alarms coming and going, acknowledgements from the test, a line falling silent
// and coming back; then the story the event log tells is checked for consistency.
// KORVAL_SOAK_SECONDS sets how long it runs (a few seconds by default).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "drivers/port.h"
#include "platform/eventSink.h"
#include "platform/settingsStore.h"
#include "registers/alarmCounters.h"
#include "registers/register.h"
#include "runtime/stationRuntime.h"
#include "simEquipment.h"
#include "station/station.h"
#include "support/stationFixture.h"
#include "support/temporaryHome.h"
#include "support/watchedEvents.h"

namespace korval {
namespace {

using namespace std::chrono;
using namespace test;

// One driver per port. MAINS is a latching alarm taken from a status bit, HEAT an alarm bounded by
// MAXIMUM 30, ANY_ALARM a summary of both, and SHELTER_SILENT follows timeouts on the shelter
// line.
constexpr const char* stationText =
    "PORT POWER_LINE\n DEVICE ttyPOWER\n POLLING_SEQUENCE\n  POLL RECTIFIER, STATUS\n END\nEND\n"
    "PORT SHELTER_LINE\n DEVICE ttySHELTER\n POLLING_SEQUENCE\n  POLL SHELTER, READ\n END\nEND\n"
    "DRIVER RECTIFIER\n TITLE \"Redresseur\"\n TIMEOUT 0.5\n TOLERANCE 1\n"
    " COMMAND STATUS, \"S\\r\", STATUS_REPLY\n RESPONSE STATUS_REPLY, STATUS_MASK\nEND\n"
    "DRIVER SHELTER\n TITLE \"Abri\"\n TIMEOUT 0.2\n TOLERANCE 1\n"
    " COMMAND READ, \"R\\r\", READ_REPLY\n RESPONSE READ_REPLY, READ_MASK\nEND\n"
    "MASK STATUS_MASK\n PATTERN \"S[01]\"\n SUFFIX \"\\r\"\n BUFFER_SIZE 8\n TIMEOUT 0.1\nEND\n"
    "MASK READ_MASK\n PATTERN \"T[0-9]+\"\n SUFFIX \"\\r\"\n BUFFER_SIZE 16\n TIMEOUT 0.1\nEND\n"
    "BISTATE_REG MAINS\n TITLE \"Secteur\"\n LEVEL LATCHING ALARM\n"
    " SOURCE BIT MASK\n  RESPONSE POWER_LINE, RECTIFIER, STATUS_REPLY\n  OFFSET 1\n  LENGTH 1\n  TYPE DECIMAL\n"
    "  MASK 1\n END\nEND\n"
    "ANALOG_REG HEAT\n TITLE \"Chaleur\"\n LEVEL ALARM\n MAXIMUM 30\n"
    " SOURCE LEVEL\n  RESPONSE SHELTER_LINE, SHELTER, READ_REPLY\n  KEY \"T\"\n  TYPE DECIMAL\n END\nEND\n"
    "BISTATE_REG ANY_ALARM\n TITLE \"Synthèse\"\n LEVEL STATUS\n"
    " SOURCE SUMMARY\n  REGISTER MAINS\n  REGISTER HEAT\n END\nEND\n"
    "BISTATE_REG SHELTER_SILENT\n TITLE \"Abri muet\"\n LEVEL STATUS\n"
    " SOURCE TIMEOUT\n  PORT SHELTER_LINE\n END\nEND\n";

// An unset, non-numeric, zero or negative setting gives 5 seconds.
int soakSeconds() {
    const char* text = std::getenv("KORVAL_SOAK_SECONDS");
    const int seconds = text ? std::atoi(text) : 0;
    return seconds > 0 ? seconds : 5;
}

// Counts exact matches only; each comparison adds 0 or 1.
size_t countOf(const std::vector<loggedLine>& lines, const std::string& text) {
    size_t count = 0;
    for (const auto& line : lines) count += line.text == text;
    return count;
}

TEST(stationSoak, TellsAConsistentStoryOfAlarmsAcknowledgementsAndFaults) {
    // MAINS toggles every 150 ms, so alarms come and go many times in one run; HEAT ramps 20 to 40
    // and back in steps of 5, crossing 30 both ways.
    simEquipment power("value MAINS toggle 0 1 every 150ms\non \"S\\r\" reply \"S{MAINS:%d}\\r\" delay 2ms\n");
    simEquipment shelter("value HEAT ramp 20 40 step 5 every 100ms\non \"R\\r\" reply \"T{HEAT:%.0f}\\r\" delay 2ms\n");

    scriptedOperator ui;
    watchedEventSink events;
    gsettingsStore settings = gsettingsStore::openMachine();
    gstation station({ui, events, settings});
    ASSERT_EQ(station.loadStation(writeFile("soak.stn", stationText).string()).code, gloadCode::ok);
    // Each port is pointed straight at its simulator's terminal.
    station.ports().find(gstr("POWER_LINE"))->redirectLine(power.sim->terminalPath());
    station.ports().find(gstr("SHELTER_LINE"))->redirectLine(shelter.sim->terminalPath());

    {
        gstationRuntime runtime(station, {events});
        runtime.start();
        const auto end = steady_clock::now() + seconds(soakSeconds());
        int round = 0;
        // Each 250 ms round acknowledges all alarms. Silence begins at round 2 of each 8 and ends
        // at round 6: four rounds, one second in every two.
        while (steady_clock::now() < end) {
            std::this_thread::sleep_for(milliseconds(250));
            runtime.operations().acknowledgeAll(goperationSource::script()).wait();
            // The shelter falls silent for a second in every two.
            if (round % 8 == 2) shelter.command("silent on");
            if (round % 8 == 6) shelter.command("silent off");
            ++round;
        }
        // Ensures the shelter ends talking, and 300 ms gives its recovery time to be logged.
        shelter.command("silent off");
        std::this_thread::sleep_for(milliseconds(300));
        // The totals agree with the registers, read where registers change.
        runtime.queue().postJob(
            [&station] {
                int32_t abnormal = 0, unacknowledged = 0;
                station.registers().forEach([&](gregister& reg) {
                    if (!reg.isAlarmRegister() || !reg.counted()) return;
                    abnormal += reg.abnormalShown();
                    unacknowledged += reg.unacknowledgedAlarm();
                });
                const galarmCounts counts = station.alarmCounters().counts();
                EXPECT_EQ(counts.abnormal, abnormal);
                EXPECT_EQ(counts.unacknowledged, unacknowledged);
            },
            gjobWait::untilDone);
        const auto stopAsked = steady_clock::now();
        runtime.stop();
        // Stopping must take under a second.
        EXPECT_LT(steady_clock::now() - stopAsked, seconds(1));
    }

    const auto lines = events.lines.snapshot();
    // More than one alarm and acknowledgement shows alarms recurring, not a single event.
    EXPECT_GT(countOf(lines, "Alarme Secteur"), 1u);
    EXPECT_GT(countOf(lines, "Alarme Secteur acquittée"), 1u);
    EXPECT_GT(countOf(lines, "Alarme Chaleur"), 0u);
    EXPECT_GT(countOf(lines, "Alarme Chaleur normale"), 0u);
    // Faults of the silent line and their end alternate, one line each, and the
    // line ends recovered; the other line never faulted.
    std::string previous = "Réétablissement de communications avec Abri";
    size_t faults = 0;
    for (const auto& [kind, text] : lines) {
        if (text.find("communications avec Abri") == std::string::npos) continue;
        EXPECT_NE(text, previous) << "logged twice in a row";
        faults += kind == geventKind::fault;
        previous = text;
    }
    EXPECT_GT(faults, 0u);
    EXPECT_EQ(previous, "Réétablissement de communications avec Abri");
    // The power line, never silenced, must log no fault.
    EXPECT_EQ(countOf(lines, "Défaut de communications avec Redresseur"), 0u);
    // Only the power simulator's run must have reported no error.
    EXPECT_TRUE(power.runError.empty()) << power.runError;
}

}  // namespace
}  // namespace korval
