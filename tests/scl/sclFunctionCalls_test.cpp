// The computing built-in functions called from programs: the call syntax and its
// argument checks, each family's results as printed, the errors of their handlers
// positioned on the argument at fault, and the station's time base.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/consoleOperator.h"
#include "platform/eventSink.h"
#include "platform/settingsStore.h"
#include "scl/program.h"
#include "scl/sclConsoleTask.h"
#include "scl/sclDateFunctions.h"
#include "scl/sclRegionalSettings.h"
#include "sclRunner.h"
#include "station/station.h"
#include "support/temporaryHome.h"

namespace korval::test {
namespace {

class functionValue : public ::testing::TestWithParam<sclPrintCase> {};

TEST_P(functionValue, printsAsExpected) {
    const sclPrintCase& c = GetParam();
    // Each case is only an expression list, so PRINT is added in front.
    const sclOutcome outcome = runScl(std::string("PRINT ") + c.program);
    EXPECT_FALSE(outcome.error) << c.program << "\n" << outcome;
    EXPECT_EQ(outcome.output, c.output) << c.program;
}

// MOD gives 1 for every sign pairing of 7 and 2, and 0 for 0.3 by 0.1, although 0.3 is not an
// exact binary multiple of 0.1. RND takes halves upward, so 2.5 gives 3 and -2.5 gives -2. RNDDWN
// and RNDUP take the floor and ceiling. TAN of PI / 4 is tested within a band, not for exact
// equality to 1.
INSTANTIATE_TEST_SUITE_P(numbers, functionValue, ::testing::Values(
    sclPrintCase{"ABS(-3); \" \"; SQRT(16); \" \"; LOG10(1000); \" \"; LOG2(8); \" \"; LN(1)", "3 4 3 3 0"},
    sclPrintCase{"SIN(0); COS(0); EXP(0)", "011"},
    sclPrintCase{"MOD(7, 2); MOD(-7, 2); MOD(7, -2); MOD(-7, -2)", "1111"},
    sclPrintCase{"MOD(0.3, 0.1); \" \"; MOD(5.5, 2)", "0 1.5"},
    sclPrintCase{"RND(2.5); \" \"; RND(-2.5); \" \"; RNDDWN(-1.5); \" \"; RNDUP(1.2)", "3 -2 -2 2"},
    sclPrintCase{"RNDDWN(0.1 * 3 * 10)", "3"},
    sclPrintCase{"TAN(PI / 4) > 0.99999 AND TAN(PI / 4) < 1.00001", "vrai"}
));

// Counts are clipped: LEFT$ with 9 gives the whole string and with 0 an empty one, and MID$
// starting past the end is empty. POS gives 1 for an empty needle, -1 when the needle is absent,
// and otherwise a 1-based index. ASCII is unsigned and SASCII signed, so CHR$(-1) reads back as
// 255. In the nested case, MID$ from 18 of the first 20 letters finds only rst.
INSTANTIATE_TEST_SUITE_P(text, functionValue, ::testing::Values(
    sclPrintCase{"LEN(\"abc\"); LEN(\"\")", "30"},
    sclPrintCase{"LEFT$(\"abc\", 2); \"|\"; LEFT$(\"abc\", 9); \"|\"; LEFT$(\"abc\", 0); \"|\"", "ab|abc||"},
    sclPrintCase{"RIGHT$(\"abc\", 2); \"|\"; MID$(\"abcdef\", 2, 3); \"|\"; MID$(\"abc\", 4, 1); \"|\"", "bc|bcd||"},
    sclPrintCase{"POS(\"abc\", \"\"); POS(\"abc\", \"d\"); POS(\"abcabc\", \"ca\")", "1-13"},
    sclPrintCase{"CHR$(65); ASCII(\"A\"); \" \"; ASCII(CHR$(-1)); \" \"; SASCII(CHR$(255)); \" \"; ASCII(\"\")",
                 "A65 255 -1 0"},
    sclPrintCase{"CCNV$(\"a\\x41\\\\\"); LEN(CCNV$(\"\\r\\n\"))", "aA\\2"},
    sclPrintCase{"HCNV$(\"41 42\"); HCNV$(\"\"); \"|\"", "AB|"},
    sclPrintCase{"CHKSUM$(\"abc\"); LRC$(\"abc\"); MITEQ$(\"abc\")", "&`("},
    // Calls one after another and nested, long arguments before short ones.
    sclPrintCase{"LEN(MID$(\"abcdefghijklmnopqrstuvwxyz\", 2, 20)); \" \"; LEN(\"ab\"); \" \"; "
                 "MID$(LEFT$(\"abcdefghijklmnopqrstuvwxyz\", 20), 18, 5); \" \"; POS(\"abc\", \"c\") + LEN(\"\")",
                 "20 2 rst 3"}
));

// HEXFMT$ pads in upper case with the sign first, and HEXFMT2$ with width 1 keeps one lower-case
// digit. HILO and BE put 258's high byte 1 first, LOHI and LE put it last. The S readers are
// signed. BCD packs 1234 as $12 $34. VAL skips spaces and stops at the first bad character, giving
// 0 for abc. IVAL reads $, % and & prefixes. BINVAL stops at the 2. ISTR$ uses exponents at 1e9
// and from 1e-6 downward.
INSTANTIATE_TEST_SUITE_P(numberFormats, functionValue, ::testing::Values(
    sclPrintCase{"HEXFMT$(255, 4); \" \"; HEXFMT2$(255, 1); \" \"; HEXFMT$(-255, 2)", "00FF f -FF"},
    sclPrintCase{"BINFMT$(5, 8); \" \"; OCTFMT$(8, 3)", "00000101 010"},
    sclPrintCase{"ASCII(HILOFMT$(258, 2)); ASCII(RIGHT$(HILOFMT$(258, 2), 1))", "12"},
    sclPrintCase{"ASCII(LOHIFMT$(258, 2)); ASCII(RIGHT$(LOHIFMT$(258, 2), 1))", "21"},
    sclPrintCase{"ASCII(LEFMT$(258, 2)); ASCII(BEFMT$(258, 2))", "12"},
    sclPrintCase{"ASCII(HILOFMT$(-1, 2)); \" \"; ASCII(RIGHT$(HILOFMT$(-1, 2), 1))", "255 255"},
    sclPrintCase{"HILOVAL(CHR$(1) + CHR$(2)); \" \"; LEVAL(CHR$(1) + CHR$(2)); \" \"; LOHIVAL(CHR$(1) + CHR$(2)); "
                 "\" \"; BEVAL(CHR$(1) + CHR$(2))", "258 258 513 513"},
    sclPrintCase{"SHILOVAL(HILOFMT$(-2, 2)); SLEVAL(LEFMT$(-3, 3)); SLOHIVAL(LOHIFMT$(-4, 2)); SBEVAL(BEFMT$(-5, 4))",
                 "-2-3-4-5"},
    sclPrintCase{"ASCII(BCDFMT$(1234, 2)) = $12 AND ASCII(RIGHT$(BCDFMT$(1234, 2), 1)) = $34", "vrai"},
    sclPrintCase{"BCDVAL(BCDFMT$(1234, 2))", "1234"},
    sclPrintCase{"VAL(\"  12.5x\"); \" \"; VAL(\"-3e2\"); \" \"; VAL(\"abc\")", "12.5 -300 0"},
    sclPrintCase{"IVAL(\"$FF\"); \" \"; IVAL(\"%101\"); \" \"; IVAL(\"&17\"); \" \"; IVAL(\"-$10\")", "255 5 15 -16"},
    sclPrintCase{"HEXVAL(\"ff\"); \" \"; OCTVAL(\"17\"); \" \"; BINVAL(\"102\")", "255 15 2"},
    sclPrintCase{"ISTR$(1 / 3); \" \"; ISTR$(1e9); \" \"; ISTR$(123456789); \" \"; ISTR$(0.00001); \" \"; "
                 "ISTR$(0.000001); \" \"; ISTR$(0)", "0.33333333333 1e+9 123456789 0.00001 1e-6 0"},
    sclPrintCase{"FMT$(3.14159, 3, 2); \" \"; FMT$(12345, 3, 0); \" \"; FMT$(-5, 2, 0); \"|\"; FMT$(1, 0, 0); \"|\"",
                 "003.14 345 -05||"}
));

// MKTIME takes month, day, year, hours, minutes and seconds. 2 January 2023, a Monday, gives WKDAY
// 1, and the Sunday before gives 7. One day apart is 86400. INTVMINS$ of 125 seconds is 2:05. GMT
// of -1 and LCTIME of 2e19 both return -1. TIME is only bounded, since it follows the clock.
INSTANTIATE_TEST_SUITE_P(dates, functionValue, ::testing::Values(
    sclPrintCase{"WKDAY(MKTIME(1, 1, 2023, 0, 0, 0)); WKDAY(MKTIME(1, 2, 2023, 0, 0, 0))", "71"},
    sclPrintCase{"MKTIME(1, 1, 1970, 0, 0, 0) = 11644473600; MKTIME(1, 2, 1970, 0, 0, 0) - MKTIME(1, 1, 1970, 0, 0, 0)",
                 "vrai86400"},
    sclPrintCase{"INTVMINS$(125); \" \"; INTVHRS$(3725)", "2:05 1:02:05"},
    sclPrintCase{"GMT(-1); \" \"; LCTIME(2e19)", "-1 -1"},
    sclPrintCase{"TIME > MKTIME(1, 1, 2020, 0, 0, 0) AND TIME < MKTIME(1, 1, 2200, 0, 0, 0)", "vrai"}
));

class dateProgram : public ::testing::TestWithParam<sclPrintCase> {};

TEST_P(dateProgram, printsAsExpected) { expectPrints(GetParam()); }

// The half second added to T is not rounded into SECS, which stays 15, and 29 February 2000 is
// accepted as a leap day. The second case converts to GMT and back.
INSTANTIATE_TEST_SUITE_P(dates, dateProgram, ::testing::Values(
    sclPrintCase{"T = MKTIME(2, 29, 2000, 13, 14, 15) + 0.5\nPRINT YR(T); \" \"; MON(T); \" \"; DAY(T); \" \"; "
                 "HRS(T); \" \"; MINS(T); \" \"; SECS(T)", "2000 2 29 13 14 15"},
    sclPrintCase{"T = MKTIME(1, 15, 2020, 12, 0, 0)\nPRINT LCTIME(GMT(T)) = T", "vrai"}
));

// The expected names are read from the user's regional settings, so the test holds in any
// language. Monday is day name 0, Sunday is abbreviation 6, and months count from 0.
TEST(functionNames, comeFromTheRegionalSettings) {
    const sclRegionalSettings& regional = sclRegionalSettings::user();
    const std::string expected = std::string(regional.dayNames[0].view()) + "|" +
                                 std::string(regional.dayAbbreviations[6].view()) + "|" +
                                 std::string(regional.monthNames[1].view()) + "|" +
                                 std::string(regional.monthAbbreviations[11].view());
    const sclOutcome outcome = runScl(
        "PRINT WKDAY$(MKTIME(1, 2, 2023, 0, 0, 0)); \"|\"; WKDAYAB$(MKTIME(1, 1, 2023, 0, 0, 0)); \"|\"; "
        "MON$(MKTIME(2, 1, 2023, 0, 0, 0)); \"|\"; MONAB$(MKTIME(12, 1, 2023, 0, 0, 0))");
    EXPECT_FALSE(outcome.error) << outcome;
    EXPECT_EQ(outcome.output, expected);
}

TEST(functionNames, timeTextFollowsTheRegionalLayout) {
    sclCalendarTime t;
    t.month = 1, t.day = 2, t.year = 2003, t.hour = 4, t.minute = 5, t.second = 6;
    // Built by the same sclTimeText that TIME$ uses, so the test checks the path through the
    // program, not one fixed layout.
    const gstr expected = sclTimeText(sclTimeValue(t).value(), sclRegionalSettings::user());
    const sclOutcome outcome = runScl("PRINT TIME$(MKTIME(1, 2, 2003, 4, 5, 6)); \"|\"; TIME$(0)");
    EXPECT_EQ(outcome.output, std::string(expected.view()) + "|" + std::string(sclTimeText(0, sclRegionalSettings::user()).view()));
}

class functionError : public ::testing::TestWithParam<sclErrorCase> {};

TEST_P(functionError, endsTheProgram) { expectError(GetParam()); }

INSTANTIATE_TEST_SUITE_P(callSyntax, functionError, ::testing::Values(
    sclErrorCase{"X = TIME()", sclErr::binaryOperatorExpected, 1},
    sclErrorCase{"X$ = LEFT$", sclErr::parameterListExpected, 1},
    sclErrorCase{"X$ = LEFT$ \"abc\", 1", sclErr::parameterListExpected, 1},
    sclErrorCase{"X$ = LEFT$[1]", sclErr::notAnArray, 1},
    sclErrorCase{"X$ = LEFT$(\"abc\")", sclErr::tooFewParameters, 1},
    sclErrorCase{"X$ = LEFT$(\"abc\", 1, 2)", sclErr::tooManyParameters, 1},
    sclErrorCase{"X$ = LEFT$(\"abc\", 1", sclErr::unmatchedLeftParenthesis, 1},
    sclErrorCase{"X$ = LEFT$(\"abc\"; 1)", sclErr::misplacedPrintListSeparator, 1},
    sclErrorCase{"X$ = LEFT$(\"abc\", -1)", sclErr::unsignedIntegerExpected, 1},
    sclErrorCase{"X$ = LEFT$(\"abc\", 1.5)", sclErr::unsignedIntegerExpected, 1},
    sclErrorCase{"X$ = MID$(\"abc\", 0, 1)", sclErr::positiveIntegerExpected, 1},
    sclErrorCase{"X$ = CHR$(256)", sclErr::byteExpected, 1},
    sclErrorCase{"X$ = CHR$(-129)", sclErr::byteExpected, 1},
    sclErrorCase{"X = LEN(1)", sclErr::stringExpected, 1},
    sclErrorCase{"X = ABS(\"a\")", sclErr::numberExpected, 1},
    sclErrorCase{"X = ABS(TRUE%)", sclErr::numberExpected, 1},
    sclErrorCase{"X = MKTIME(1.5, 1, 2000, 0, 0, 0)", sclErr::integerExpected, 1},
    sclErrorCase{"X$ = HEXFMT$(1, 0)", sclErr::positiveIntegerExpected, 1},
    sclErrorCase{"X$ = FMT$(1, -1, 0)", sclErr::unsignedIntegerExpected, 1},
    sclErrorCase{"X = 1\nX$ = MID$(\"abc\", \\\n  1, \\\n  -1)", sclErr::unsignedIntegerExpected, 4}
));

INSTANTIATE_TEST_SUITE_P(handlers, functionError, ::testing::Values(
    sclErrorCase{"X = MOD(5, 0)", sclErr::divisionByZero, 1},
    sclErrorCase{"X = MOD(5, \\\n 0)", sclErr::divisionByZero, 2},
    sclErrorCase{"X = LN(0)", sclErr::illegalValue, 1},
    sclErrorCase{"X = LOG2(-1)", sclErr::illegalValue, 1},
    sclErrorCase{"X = SQRT(-1)", sclErr::illegalValue, 1},
    sclErrorCase{"X = EXP(1000)", sclErr::overflow, 1},
    sclErrorCase{"X = TAN(PI / 2)", sclErr::illegalValue, 1},
    sclErrorCase{"X = TAN(-3 * PI / 2)", sclErr::illegalValue, 1},
    sclErrorCase{"X$ = HCNV$(\"41  42\")", sclErr::illegalValue, 1},
    sclErrorCase{"X$ = HCNV$(\"4142\")", sclErr::illegalValue, 1},
    sclErrorCase{"X$ = CCNV$(\"a\\\")", sclErr::illegalValue, 1},
    sclErrorCase{"X$ = CCNV$(\"\\x4\")", sclErr::illegalValue, 1},
    sclErrorCase{"X$ = BCDFMT$(-1, 1)", sclErr::illegalValue, 1},
    sclErrorCase{"X$ = FMT$(1, \\\n 101, 0)", sclErr::illegalValue, 2},
    sclErrorCase{"X$ = FMT$(1, 0, \\\n 101)", sclErr::illegalValue, 2},
    sclErrorCase{"X = MKTIME(2, \\\n 29, 2001, 0, 0, 0)", sclErr::illegalValue, 2},
    sclErrorCase{"X = MKTIME(2, 29, 2000, 0, 0, \\\n 60)", sclErr::illegalValue, 2},
    sclErrorCase{"X = MKTIME(2, 29, 2000, 0, 0, 0) + MKTIME(1, 1, 1900, 0, 0, 0)", sclErr::illegalValue, 1},
    sclErrorCase{"X = YR(0)", sclErr::illegalValue, 1},
    sclErrorCase{"X$ = WKDAY$(-1)", sclErr::illegalValue, 1},
    sclErrorCase{"X$ = INTVMINS$(-1)", sclErr::illegalValue, 1},
    sclErrorCase{"X$ = INTVHRS$(-0.5)", sclErr::illegalValue, 1},
    sclErrorCase{"X$ = HEXFMT$(1, 4000000000)", sclErr::overflow, 1},
    sclErrorCase{"X$ = HILOFMT$(1, 4000000000)", sclErr::overflow, 1}
));

// A station of its own, whose machine settings the test writes.
class stationTimeBase : public ::testing::Test {
protected:
    // Builds a station from the fixture's console, event sink and settings store, so the settings
    // the test wrote before calling this are the ones it reads.
    std::string run(const char* text) {
        gstation station({console_, events_, settings_});
        gprogram program(station);
        program.setName("time");
        program.setText(gstr(text));
        char* buffer = nullptr;
        size_t size = 0;
        // Printed output collects in a growing memory buffer.
        std::FILE* output = open_memstream(&buffer, &size);
        {
            // The task lives in its own scope so it is destroyed before fclose, and its limit of
            // 1000 is ample for these short programs.
            sclConsoleTask task(program, {}, output, nullptr, nullptr, 1000);
            EXPECT_TRUE(task.runToEnd());
        }
        // buffer and size hold the final text only after fclose, and the buffer is then released
        // with free, as open_memstream requires.
        std::fclose(output);
        std::string printed(buffer, size);
        std::free(buffer);
        return printed;
    }

    gconsoleOperator console_;
    gnullEventSink events_;
    // The settings file sits in a folder made for this fixture, so no other machine settings are
    // read.
    gsettingsStore settings_{freshFolder("scl-time-base") / "machine.settings"};
};

TEST_F(stationTimeBase, universalTimeLeavesConversionsUnchangedAndTheClockUniversal) {
    // Written before run, which builds the station from this store.
    settings_.writeNumber("Settings", "UseGMT", 1);
    // Host seconds since 1970, moved onto the program's time base by the value that the dates
    // cases show MKTIME(1, 1, 1970, 0, 0, 0) to have.
    const double universal = static_cast<double>(std::time(nullptr)) + 11644473600.0;
    const std::string printed = run(
        "T = MKTIME(1, 15, 2020, 12, 0, 0) : PRINT GMT(T) = T; LCTIME(T) = T\nPRINT TIME - T");
    // The second printed line is TIME - T, and adding back T, 13223563200 under universal time,
    // gives TIME.
    const double now = std::stod(printed.substr(printed.find('\n') + 1)) + 13223563200.0;
    // With universal time, GMT and LCTIME leave T unchanged, so both comparisons print vrai.
    EXPECT_EQ(printed.substr(0, printed.find('\n')), "vraivrai");
    // Two seconds allow for the clock ticking between the two readings.
    EXPECT_NEAR(now, universal, 2);
}

}  // namespace
}  // namespace korval::test
