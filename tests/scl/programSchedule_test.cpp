// SCHEDULE, INTERVAL, TRIGGER, TRIGGER2 and IN_MENU values of a PROGRAM: what
// reads, what a station file refuses.
#include <gtest/gtest.h>

#include "scl/program.h"
#include "scl/programSchedule.h"
#include "support/stationFixture.h"

namespace korval::test {
namespace {

TEST(programSchedule, readsATimeOfDayAndItsWeekdays) {
    // The time becomes minutes since midnight: 07:30 is 7 * 60 + 30 = 450. The weekdays become a
    // mask with Sunday as 0x01, so MON, WED, FRI is 0x02 + 0x08 + 0x20 = 0x2A, and no day named
    // gives all seven bits, 0x7F. FRI-MON wraps over the week's end to FRI, SAT, SUN, MON, which
    // is 0x20 + 0x40 + 0x01 + 0x02 = 0x63. Day names are read in any case.
    const struct {
        const char* value;
        uint16_t minuteOfDay;
        uint8_t weekdays;
    } cases[] = {
        {"07:30", 450, 0x7F},
        {"23:59 sun", 1439, 0x01},
        {"00:00 MON, WED,FRI", 0, 0x2A},
        {"12:00 MON-FRI", 720, 0x3E},
        {"12:00 FRI-MON", 720, 0x63},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const auto schedule = parseProgramSchedule(c.value);
        ASSERT_TRUE(schedule);
        EXPECT_EQ(schedule->minuteOfDay, c.minuteOfDay);
        EXPECT_EQ(schedule->weekdays, c.weekdays);
    }
    const auto weekdays = parseProgramSchedule("12:00 MON-FRI");
    // isDue takes a weekday, an hour and a minute; by the mask above, day 1 is Monday and day 0 is
    // Sunday, and the schedule is due only at its exact minute.
    EXPECT_TRUE(weekdays->isDue(1, 12, 0));
    EXPECT_FALSE(weekdays->isDue(0, 12, 0));
    EXPECT_FALSE(weekdays->isDue(1, 12, 1));
}

TEST(programSchedule, refusesMalformedValues) {
    // Refused in turn: no value, a one-digit hour, an hour or minute out of range, a dot
    // separator, no blank before the days, a full day name, an open range and an unknown name.
    for (const char* value : {"", "7:30", "24:00", "12:60", "12.00", "12:00MON", "12:00 MONDAY", "12:00 MON-",
                              "12:00 XYZ"}) {
        EXPECT_FALSE(parseProgramSchedule(value)) << value;
    }
    // An interval is a whole positive count of seconds with no unit, and 604800 is the largest
    // accepted.
    for (const char* value : {"", "0", "-5", "1.5", "604801", "10s"}) EXPECT_FALSE(parseProgramInterval(value)) << value;
    EXPECT_EQ(parseProgramInterval("300"), 300u);
    EXPECT_EQ(parseProgramInterval("604800"), 604800u);
}

class programClock : public stationFixture {};

TEST_F(programClock, aMalformedScheduleOrIntervalRejectsTheStation) {
    const struct {
        const char* lines;
        gloadCode code;
    } cases[] = {
        {"SCHEDULE \"25:00\"", gloadCode::badValue},
        {"INTERVAL 0", gloadCode::badValue},
        {"INTERVAL 10\n INTERVAL 20", gloadCode::keywordTwice},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        // Each case gets a fresh station, so what the previous case loaded cannot change the
        // result.
        station = std::make_unique<gstation>(gstationServices{ui, events, *settings});
        EXPECT_EQ(load(std::string("PROGRAM P\n ") + c.lines + "\n CODE \"END\"\nEND\n").code, c.code);
    }
    station = std::make_unique<gstation>(gstationServices{ui, events, *settings});
    // SCHEDULE may repeat and each line adds one schedule, unlike INTERVAL, which may appear only
    // once.
    ASSERT_EQ(load("PROGRAM P\n SCHEDULE \"06:00 MON-FRI\"\n SCHEDULE \"08:00\"\n INTERVAL 60\n CODE \"END\"\nEND\n").code,
              gloadCode::ok);
    const gprogram& program = *station->programs().find("P");
    EXPECT_EQ(program.schedules().size(), 2u);
    EXPECT_EQ(program.intervalSeconds(), 60u);
}

TEST_F(programClock, triggerLinesNameRegistersAndInMenuIsYesOrNo) {
    const char* reg = "BISTATE_REG R\n LEVEL ALARM\nEND\n";
    // Each case sits between register R and a register LATER declared after the program, so a
    // trigger may name a register that comes later in the file. Each line takes exactly one
    // register, and an empty name is refused.
    const struct {
        const char* lines;
        gloadCode code;
    } cases[] = {
        {" TRIGGER R\n TRIGGER2 R\n IN_MENU YES", gloadCode::ok},
        {" TRIGGER LATER", gloadCode::ok},  // declared after the program
        {" TRIGGER NOWHERE", gloadCode::undefinedName},
        {" TRIGGER R, S", gloadCode::badValue},
        {" TRIGGER2 \"\"", gloadCode::badValue},
        {" IN_MENU MAYBE", gloadCode::badValue},
        {" IN_MENU YES\n IN_MENU NO", gloadCode::keywordTwice},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        station = std::make_unique<gstation>(gstationServices{ui, events, *settings});
        EXPECT_EQ(load(std::string(reg) + "PROGRAM P\n" + c.lines + "\n CODE \"END\"\nEND\nBISTATE_REG LATER\nEND\n").code,
                  c.code);
    }
    station = std::make_unique<gstation>(gstationServices{ui, events, *settings});
    // P and Q load without any CODE line; without IN_MENU a program stays out of the menu, as Q
    // shows.
    ASSERT_EQ(load(std::string(reg) + "PROGRAM P\n IN_MENU YES\nEND\nPROGRAM Q\nEND\n").code, gloadCode::ok);
    EXPECT_TRUE(station->programs().find("P")->inMenu());
    EXPECT_FALSE(station->programs().find("Q")->inMenu());
}

}  // namespace
}  // namespace korval::test
