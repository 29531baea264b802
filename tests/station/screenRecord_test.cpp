// Screen records: every kind of drawn object, indicator and control sent by a
// station arrives in a remote station's model as it was declared, with its images,
// registers and programs found there by name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "net/libraryBytes.h"
#include "net/memoryStream.h"
#include "registers/register.h"
#include "scl/program.h"
#include "station/drawnShapes.h"
#include "station/screen.h"
#include "station/screenIndicators.h"
#include "station/screenRecord.h"
#include "support/stationFixture.h"
#include "support/temporaryHome.h"

namespace korval {
namespace {

// A station text with every drawn kind, indicator shape and control kind. Registers and programs
// are declared so the screen's references resolve, and the last two screens cover LOCAL NO and
// LOCAL YES.
const std::string everyKind = R"(BISTATE_REG PUMP
  LEVEL ALARM
END
DIGITAL_REG MODE
END
ANALOG_REG TANK
END
STRING_REG STATUS
END
PROGRAM ACK
END
PROGRAM RUN
END
SCREEN MAIN
  TITLE "Main"
  BOUNDS 0, 0, 800, 600
  BACKGROUND 10-20-30
  IN_MENU YES
  ACK_CONTROL
    PROGRAM ACK
    ARGUMENT "one"
    ARGUMENT ""
  END
  BITMAP
    IMAGE pump
    POSITION 5, 6
    USER_LEVEL MASK
  END
  ELLIPSE
    BOUNDS 1, 2, 3, 4
    FILL_STYLE PATTERN, 21, 01-02-03, 04-05-06
    LINE_STYLE BREAK LINE, 3, 07-08-09
  END
  RECTANGLE
    FILL_STYLE COLOR PATTERN, 4
  END
  STRING_IND
    REGISTER STATUS
    BOUNDS 0, 0, 10, 10
    ON_STYLE COURIER, BOLD ITALIC, 7, RIGHT, 0a-0b-0c
    MASKED_STATE SANS SERIF, ITALIC, 9, CENTER, 00-00-00
    PREFIX "["
    SUFFIX2 "]"
    LEFT_MARGIN 2
  END
  GROUP
    LINE
      POINTS 9, 8, 7, 6
    END
    SPLINE
      POINTS 1, 2, 3, 4, 5, 6, 7, 8
      LINE_STYLE DOTTED, 1, FF-FF-FF
    END
  END
  DIGITAL_IND
    REGISTER MODE
    BASE 16
    WIDTH 4
  END
  TEXT
    TEXT "Hello"
  END
  LABEL
    REGISTER PUMP
    SUFFIX " !"
    STYLE TIMES, NORMAL, 12, LEFT, 11-22-33
  END
  ANALOG_IND
    REGISTER TANK
    FACTOR 0.25
    OFFSET -3
    PRECISION 2
    PLUS_SIGN YES
    USER_LEVEL SET TITLE
  END
  BISTATE_IND BITMAP
    REGISTER PUMP
    BOUNDS 0, 0, 20, 20
    ON_STATE
      IMAGE pump
    END
    OFF_STATE
    END
    ERROR_STATE
      IMAGE nowhere
    END
  END
  BISTATE_IND RECTANGLE
    REGISTER PUMP
    MASKED_STATE
      FILL_STYLE COLOR, 80-80-80
      LINE_STYLE SOLID, 1, 00-00-00
    END
  END
  BISTATE_IND TEXT
    ON_STATE
      TEXT "On"
      STYLE DEFAULT, BOLD, 8, CENTER, FF-00-00
    END
  END
  MULTISTATE_IND SPLINE
    REGISTER MODE
    STATE 3
      LINE_STYLE CENTER LINE, 2, 01-01-01
    END
    STATE -1
    END
    BLINK_STATE
    END
  END
  CONTROL SCREEN
    SCREEN OTHER
    STATION "North"
    CAPTION "Go"
    SCREEN_COLOR YES
  END
  CONTROL PROGRAM
    PROGRAM RUN
    USER_LEVEL ADMINISTRATOR
  END
  CONTROL NETWORK
  END
END
SCREEN OTHER
  LOCAL NO
END
SCREEN ON_THE_STATION_ONLY
  LOCAL YES
  ELLIPSE
  END
END
)";

// The bytes one screen writes as its declaration record, used to compare a sent screen with its
// received copy byte for byte.
std::vector<uint8_t> recordOf(const gscreen& screen) {
    fmemoryStream stream;
    screen.transmitDeclaration(stream);
    return stream.bytes();
}

// Adds a second station, remote, built on the same ui, event sink and settings as the fixture's
// station, to receive what that station sends.
class screenRecords : public test::stationFixture {
protected:
    screenRecords() : remote(std::make_unique<gstation>(gstationServices{ui, events, *settings})) {}

    // Points the ImageLib setting at an image library file. The tests call it before load.
    void useLibrary(const std::string& path) { settings->writeText("Settings", "ImageLib", path); }

    // The image block and every screen record, read into the remote station as the
    // state transfer reads them.
    void transfer() {
        // Images are written and read first, so bitmap records can find the remote's own images by
        // name. Each screen record then begins with a byte that must be 0 before receiveScreenItem
        // reads the rest.
        fmemoryStream stream;
        station->images().writeImages(stream);
        station->screens().forEach([&](gscreen& screen) { screen.transmitDeclaration(stream); });
        remote->images().readImages(stream);
        // Reading stops only when the stream is used up, so every byte the station wrote must be
        // consumed by the records.
        while (stream.remaining()) {
            ASSERT_EQ(readByte(stream), 0);
            receiveScreenItem(*remote, stream);
        }
    }

    // Each screen the station sends is written again by the remote one byte for byte.
    void expectSameRecords() {
        // LOCAL screens are not sent, so they are skipped here and checked separately.
        station->screens().forEach([&](gscreen& screen) {
            if (screen.isLocal()) return;
            gscreen* copy = remote->screens().find(screen.name());
            ASSERT_NE(copy, nullptr) << screen.name().view();
            EXPECT_EQ(recordOf(*copy), recordOf(screen)) << screen.name().view();
        });
    }

    std::unique_ptr<gstation> remote;
};

TEST_F(screenRecords, everyKindOfObjectArrivesAsDeclared) {
    // The library holds an unnamed 1 by 1 image first, then a 2 by 3 image named pump.
    useLibrary(test::writeFile("lib.korval-images", test::image(1, 1, test::bytes({34, 0})) +
                                                        test::named("pump", test::image(2, 3, test::bytes({5, 1, 5, 1, 5, 1}))))
                   .string());
    ASSERT_EQ(load(everyKind).code, gloadCode::ok);
    transfer();
    expectSameRecords();

    EXPECT_EQ(remote->screens().find("ON_THE_STATION_ONLY"), nullptr) << "a LOCAL screen is not sent";
    gscreen& main = *remote->screens().find("MAIN");
    EXPECT_TRUE(main.isDefined());
    EXPECT_EQ(main.title(), "Main");
    EXPECT_EQ(main.background(), (gcolour{0x10, 0x20, 0x30}));
    EXPECT_TRUE(main.inMenu());
    EXPECT_FALSE(main.shows());

    std::vector<gdrawnKind> kinds;
    for (const auto& object : main.objects()) kinds.push_back(object->kind());
    using k = gdrawnKind;
    // The GROUP contributes its LINE and SPLINE directly to this flat list. Neither the controls
    // nor ACK_CONTROL appear among the drawn objects.
    EXPECT_EQ(kinds, (std::vector<gdrawnKind>{k::bitmap, k::ellipse, k::rectangle, k::stringIndicator, k::line, k::spline,
                                               k::digitalIndicator, k::text, k::label, k::analogIndicator,
                                               k::bistateIndicator, k::bistateIndicator, k::bistateIndicator,
                                               k::multistateIndicator}))
        << "indicators keep their place in the drawing order";
    // Seven of the fourteen drawn objects are also in the indicator list.
    ASSERT_EQ(main.indicators().size(), 7u);
    EXPECT_EQ(main.indicators().front(), main.objects().back().get()) << "the newest indicator is listed first";

    auto& bitmap = static_cast<gbitmapShape&>(*main.objects()[0]);
    EXPECT_EQ(bitmap.image(), remote->images().find("pump")) << "the remote station's own image";
    // The bounds come from POSITION and the image size: 5 plus width 2 gives 7, and 6 plus height
    // 3 gives 9.
    EXPECT_EQ(bitmap.bounds(), (grectangle{5, 6, 7, 9}));
    EXPECT_EQ(bitmap.userLevel().operation, 4);
    // Index 10 is the first BISTATE_IND, the one drawn with bitmaps.
    auto& state = static_cast<gstateIndicator&>(*main.objects()[10]);
    EXPECT_EQ(state.shape(), gdrawnKind::bitmap);
    // An image name missing from the library resolves to the default image. A state with no IMAGE
    // line has no image at all.
    EXPECT_EQ(state.state(gnamedState::error)->image(), &remote->images().defaultImage());
    EXPECT_EQ(state.state(gnamedState::off)->image(), nullptr);
    EXPECT_EQ(state.shownRegister(), remote->registers().find("PUMP"));
    // Naming a register in a screen gives a register object in the remote's list. transfer sends
    // no register records, so that register stays undefined.
    EXPECT_FALSE(state.shownRegister()->isDefined()) << "its register record comes later";
    auto& multistate = static_cast<gstateIndicator&>(*main.objects()[13]);
    // STATE 3 and STATE -1 become value states in the order written. BLINK_STATE is not counted
    // among them.
    ASSERT_EQ(multistate.valueStates().size(), 2u);
    EXPECT_EQ(multistate.valueStates()[1].first, -1);

    ASSERT_NE(main.ackControl(), nullptr);
    EXPECT_EQ(main.ackControl()->program(), remote->programs().find("ACK"));
    // An empty ARGUMENT is kept as an empty string, not dropped.
    EXPECT_EQ(main.ackControl()->arguments(), (std::vector<gstr>{"one", ""}));
    // The three CONTROL entries keep their declared order: screen, program, network.
    ASSERT_EQ(main.controls().size(), 3u);
    EXPECT_EQ(main.controls()[0]->stationName(), "North");
    EXPECT_EQ(main.controls()[1]->program(), remote->programs().find("RUN"));
    EXPECT_EQ(main.controls()[2]->control(), gcontrolKind::network);
}

// A received indicator is tied to the remote's register object. Once that register gets its
// declaration and an abnormal state, the indicator must show the alarm and blink.
TEST_F(screenRecords, aReceivedIndicatorFollowsItsRegister) {
    ASSERT_EQ(load("BISTATE_REG PUMP\n LEVEL ALARM\nEND\nSCREEN S\n BISTATE_IND ELLIPSE\n  REGISTER PUMP\n END\nEND\n").code,
              gloadCode::ok);
    transfer();
    fmemoryStream declaration;
    // The register record is written at protocol version 520. Its first byte is a format code,
    // which receiveDeclaration is given after the name has been read to find the register.
    declaration.setProtocolVersion(520);
    station->registers().find("PUMP")->transmitDeclaration(declaration);
    const uint8_t format = readByte(declaration);
    gregister& pump = *remote->registers().find(readString(declaration));
    pump.receiveDeclaration(declaration, format);

    pump.setNoValue(false, gflagChange::quiet);
    pump.setState(gcondition::abnormal, gstateChange::forced);
    auto& indicator = static_cast<gstateIndicator&>(*remote->screens().find("S")->objects()[0]);
    EXPECT_TRUE(indicator.alarmShown());
    EXPECT_TRUE(indicator.isBlinking());
}

TEST_F(screenRecords, theDemoScreensTogetherHoldEveryKindAndArriveWhole) {
    // The demo station and its image library are found under the folder named by KORVAL_TEST_DATA.
    const std::filesystem::path examples = std::filesystem::path(std::getenv("KORVAL_TEST_DATA")) / "examples";
    useLibrary((examples / "demo.korval-images").string());
    std::ifstream demo(examples / "demo.stn", std::ios::binary);
    ASSERT_EQ(load(std::string(std::istreambuf_iterator<char>(demo), {})).code, gloadCode::ok);
    transfer();
    expectSameRecords();

    std::set<gdrawnKind> kinds;
    std::set<gcontrolKind> controls;
    remote->screens().forEach([&](gscreen& screen) {
        for (const auto& object : screen.objects()) kinds.insert(object->kind());
        for (const auto& control : screen.controls()) controls.insert(control->control());
    });
    // The set must hold as many distinct kinds as the numeric value of gdrawnKind::control.
    EXPECT_EQ(kinds.size(), size_t(gdrawnKind::control));
    // All three control kinds must occur: screen, program and network.
    EXPECT_EQ(controls.size(), 3u);
}

// Records written by hand, in pieces.
using bytes = std::vector<uint8_t>;

// Appends b to a copy of a, so records can be built by adding pieces together.
bytes operator+(bytes a, const bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Most significant byte first. longOf(10) gives 00 00 00 0A, and 0xFFFFFFFF gives four FF bytes,
// which the margin case uses as a negative value.
bytes longOf(uint32_t value) { return {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)}; }

// Encodes a string with writeString, the same encoding the record reader expects.
bytes text(const char* value) {
    fmemoryStream stream;
    writeString(stream, value);
    return stream.bytes();
}

// The encoding of a null string, used for each field a record leaves absent.
const bytes none = text(nullptr);
// Four longs: 0, 0, 10, 10.
const bytes bounds = longOf(0) + longOf(0) + longOf(10) + longOf(10);
// The bounds followed by a user-level byte of 1. Every shape and indicator record here uses this
// header after its kind byte.
const bytes plain = bounds + bytes{1};  // USER_LEVEL NONE
const bytes black = {0, 0, 0};
const bytes solidLine = bytes{1} + longOf(1) + black;
// Font 0, weight 0, size 7, alignment 0 and black, in the order the font, weight, text size and
// alignment cases vary them. 7 is the smallest size the reader accepts.
const bytes textStyle = bytes{0, 0} + longOf(7) + bytes{0} + black;

// The record from the title on, its indicator records and its overlay records.
bytes screenOf(const bytes& indicators, const bytes& overlays) {
    // The title T and the bounds come first. Then come a background flag of 0 with no colour after
    // it, a further byte, the SHOW flag, the indicator records ended by 0, and the overlay records
    // ended by 0.
    return text("T") + bounds + bytes{0, 0, 0} + indicators + bytes{0} + overlays + bytes{0};
}

// Kind 2 with the plain header. styles supplies the fill and line bytes that follow.
bytes ellipse(const bytes& styles) { return bytes{2} + plain + styles; }
// Kind 8. Five zero bytes and four absent strings sit between the register name and the margins.
bytes stringIndicator(const bytes& registerName, const bytes& margins) {
    return bytes{8} + plain + registerName + bytes{0, 0, 0, 0, 0} + none + none + none + none + margins;
}
// A string indicator on register R. It still needs an overlay byte of 13 to take its place in the
// drawing order.
const bytes anIndicator = stringIndicator(text("R"), {0, 0});
// Kind 12, then the shape byte, an absent string, the named-state bytes and the value-state count
// with its states.
bytes multistate(uint8_t shape, const bytes& named, const bytes& values) {
    return bytes{12} + plain + bytes{shape} + none + named + values;
}
// Kind 16, with the screen to show and the station name at the end of the record.
bytes screenControl(const bytes& shown, const bytes& stationName) {
    return bytes{16} + plain + none + bytes{0} + shown + stationName;
}
// Kind 17, then the program name and a zero long.
bytes ackControl(const bytes& program) { return bytes{17} + program + longOf(0); }

struct recordCase {
    const char* what;
    bytes record;  // from the title on
    // 0 when receiveDeclaration returns normally; otherwise the fsocketError value that was
    // caught.
    int outcome;   // 0 read, else the fsocketError thrown
};

// Lets gtest name a case by its description instead of dumping its bytes.
void PrintTo(const recordCase& c, std::ostream* out) { *out << c.what; }

class screenRecordCases : public test::stationFixture, public ::testing::WithParamInterface<recordCase> {};

TEST_P(screenRecordCases, readOrEndWithTheirFault) {
    const recordCase& c = GetParam();
    // Makes an undefined screen S in the station to receive each record into.
    gscreen& screen = *station->screens().crossReference("S", station->undefinedReferences());
    fmemoryStream stream(c.record);
    int outcome = 0;
    try {
        screen.receiveDeclaration(stream);
    } catch (fsocketError error) {
        outcome = error;
    }
    EXPECT_EQ(outcome, c.outcome) << c.what;
    if (outcome == 0) {
        // A record that reads must be consumed exactly. Bytes left over would mean the reader
        // stopped early.
        EXPECT_EQ(stream.remaining(), 0u) << c.what;
    } else {
        EXPECT_FALSE(screen.isDefined()) << c.what;
        // A refused record leaves the screen undefined, with no objects and a null title.
        EXPECT_TRUE(screen.objects().empty() && screen.title().isNull()) << "a malformed record changes nothing";
    }
}

// fsocketBadData marks out-of-range or inconsistent values, as opposed to fsocketLost for a record
// that ends too soon.
constexpr int bad = fsocketBadData;

// Boundaries shown: USER_LEVEL 5 reads with operation 8 but not 9, and pen 5, brush 4, pattern 21
// and size 7 read while the next value past each is refused. An indicator must be placed by an
// overlay byte of 13, and nothing else may be. A multistate counting more states than it sends
// runs out of bytes, so it ends lost, not bad.
INSTANTIATE_TEST_SUITE_P(
    handWritten, screenRecordCases,
    ::testing::Values(
        recordCase{"an empty screen", screenOf({}, {}), 0},
        recordCase{"a background", text("T") + bounds + bytes{1, 1, 2, 3, 0, 0, 0, 0}, 0},
        recordCase{"a background flag of 2", text("T") + bounds + bytes{2, 1, 2, 3, 0, 0, 0, 0}, bad},
        recordCase{"a SHOW flag of 2", text("T") + bounds + bytes{0, 0, 2, 0, 0}, bad},
        recordCase{"a title whose length check fails", bytes{0x55, 0x55, 0, 1, 'T'} + bounds, bad},
        recordCase{"the record cut short", screenOf({}, ellipse({0})), fsocketLost},
        recordCase{"an unknown overlay kind", screenOf({}, {18}), bad},
        recordCase{"an indicator among the overlays", screenOf({}, anIndicator), bad},
        recordCase{"a shape among the indicators", screenOf(ellipse({0, 0}), {}), bad},
        recordCase{"an indicator and its place", screenOf(anIndicator, {13}), 0},
        recordCase{"an indicator never placed", screenOf(anIndicator, {}), bad},
        recordCase{"a place without an indicator", screenOf({}, {13}), bad},
        recordCase{"USER_LEVEL 5 with operation 8", screenOf({}, bytes{2} + bounds + bytes{5, 8, 0, 0}), 0},
        recordCase{"USER_LEVEL 5 with operation 9", screenOf({}, bytes{2} + bounds + bytes{5, 9, 0, 0}), bad},
        recordCase{"USER_LEVEL 0", screenOf({}, bytes{2} + bounds + bytes{0, 0, 0}), bad},
        recordCase{"USER_LEVEL 6", screenOf({}, bytes{2} + bounds + bytes{6, 0, 0}), bad},
        recordCase{"line pen 5", screenOf({}, ellipse(bytes{0, 1, 5} + longOf(1) + black)), 0},
        recordCase{"line pen 6", screenOf({}, ellipse(bytes{0, 1, 6} + longOf(1) + black)), bad},
        recordCase{"line width 0", screenOf({}, ellipse(bytes{0, 1, 1} + longOf(0) + black)), bad},
        recordCase{"fill kind 4", screenOf({}, ellipse({1, 4, 0})), bad},
        recordCase{"fixed brush 4", screenOf({}, ellipse({1, 2, 4, 0})), 0},
        recordCase{"fixed brush 5", screenOf({}, ellipse({1, 2, 5, 0})), bad},
        recordCase{"pattern 21", screenOf({}, ellipse(bytes{1, 3, 21} + black + black + bytes{0})), 0},
        recordCase{"pattern 22", screenOf({}, ellipse(bytes{1, 3, 22} + black + black + bytes{0})), bad},
        recordCase{"text size 7", screenOf({}, bytes{6} + plain + bytes{1} + textStyle + none), 0},
        recordCase{"text size 6", screenOf({}, bytes{6} + plain + bytes{1, 0, 0} + longOf(6) + bytes{0} + black + none), bad},
        recordCase{"font 8", screenOf({}, bytes{6} + plain + bytes{1, 8, 0} + longOf(7) + bytes{0} + black + none), bad},
        recordCase{"weight 4", screenOf({}, bytes{6} + plain + bytes{1, 0, 4} + longOf(7) + bytes{0} + black + none), bad},
        recordCase{"alignment 3", screenOf({}, bytes{6} + plain + bytes{1, 0, 0} + longOf(7) + bytes{3} + black + none), bad},
        recordCase{"a register of an empty name", screenOf(stringIndicator(text(""), {0, 0}), {13}), bad},
        recordCase{"a negative margin", screenOf(stringIndicator(none, bytes{1} + longOf(0xFFFFFFFF) + bytes{0}), {13}), bad},
        recordCase{"a state shape that is no shape", screenOf(multistate(7, {0, 0, 0, 0, 0}, longOf(0)), {13}), bad},
        recordCase{"a multistate with an ON_STATE", screenOf(multistate(2, {1, 0, 0, 0, 0, 0, 0}, longOf(0)), {13}), bad},
        recordCase{"a multistate of two states",
                   screenOf(multistate(2, {0, 0, 0, 0, 0}, longOf(2) + longOf(1) + bytes{0, 0} + longOf(2) + bytes{0, 0}), {13}), 0},
        recordCase{"a multistate state given twice",
                   screenOf(multistate(2, {0, 0, 0, 0, 0}, longOf(2) + longOf(1) + bytes{0, 0} + longOf(1) + bytes{0, 0}), {13}), bad},
        recordCase{"a multistate counting more states than it sends",
                   screenOf(multistate(2, {0, 0, 0, 0, 0}, longOf(0xFFFFFFFF) + longOf(1) + bytes{0, 0}), {13}), fsocketLost},
        recordCase{"a screen button", screenOf({}, screenControl(text("A"), none)), 0},
        recordCase{"a screen button without its screen", screenOf({}, screenControl(none, none)), bad},
        recordCase{"a screen button on an empty station name", screenOf({}, screenControl(text("A"), text(""))), bad},
        recordCase{"an acknowledge control", screenOf({}, ackControl(text("P"))), 0},
        recordCase{"an acknowledge control without program", screenOf({}, ackControl(none)), bad},
        recordCase{"two acknowledge controls", screenOf({}, ackControl(text("P")) + ackControl(text("P"))), bad}));

// A second declaration record for a screen the remote already received is refused with
// fsocketBadData.
TEST_F(screenRecords, aScreenIsReceivedOnce) {
    ASSERT_EQ(load("SCREEN S\nEND\n").code, gloadCode::ok);
    fmemoryStream stream;
    station->screens().find("S")->transmitDeclaration(stream);
    station->screens().find("S")->transmitDeclaration(stream);
    EXPECT_EQ(readByte(stream), 0);
    receiveScreenItem(*remote, stream);
    EXPECT_EQ(readByte(stream), 0);
    try {
        receiveScreenItem(*remote, stream);
        ADD_FAILURE() << "a second record for S was taken";
    } catch (fsocketError error) {
        EXPECT_EQ(error, fsocketBadData);
    }
}

}  // namespace
}  // namespace korval
