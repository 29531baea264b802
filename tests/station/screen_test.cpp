// Screen declarations: the loader codes of screen texts, the value forms of their
// objects, and the objects a loaded screen holds, in order.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "station/drawnShapes.h"
#include "net/byteStream.h"
#include "net/memoryStream.h"
#include "registers/register.h"
#include "scl/program.h"
#include "station/screen.h"
#include "station/screenIndicators.h"
#include "support/stationFixture.h"

namespace korval {
namespace {

using test::stationFixture;
using enum gloadCode;

// One row of the parameterised screen test: what names the case in test output, body is spliced
// into a fixed screen declaration, and code is the loader outcome the whole text must produce.
struct screenCase {
    const char* what;
    // Every line in body ends with a newline, because the test appends END straight after it.
    std::string body;  // the lines between "SCREEN S" and its END
    gloadCode code;
};

// Lets the test framework print a failing case by its description rather than by a dump of its
// bytes.
void PrintTo(const screenCase& c, std::ostream* out) { *out << c.what; }

// Each test instance loads its own station through stationFixture, so one case's declarations
// never reach the next.
class screenCodes : public stationFixture, public ::testing::WithParamInterface<screenCase> {};

// Checks only the outcome code; the line number and reason of an error are covered by the loader's
// own tests.
TEST_P(screenCodes, answerTheirLoaderCode) {
    const screenCase& c = GetParam();
    // The body is closed by END, then ANALOG_REG R and PROGRAM P are declared after the screen, so
    // cases naming R or P resolve and cases naming Q come back as undefinedName.
    EXPECT_EQ(load("SCREEN S\n" + c.body + "END\nANALOG_REG R\nEND\nPROGRAM P\nEND\n").code, c.code) << c.what;
}

// The cases pair each limit with its neighbour: brush 4 loads but 5 does not, pattern 21 but not
// 22, text size 7 but not 6. POINTS must be x,y pairs, so three integers fail. A spline needs four
// points (eight integers). BITMAP needs both IMAGE and POSITION. ACK_CONTROL and CONTROL are taken
// only at screen level, but CONTROL2 is accepted inside a GROUP.
INSTANTIATE_TEST_SUITE_P(
    screenTexts, screenCodes,
    ::testing::Values(
        screenCase{"empty screen", "", ok},
        screenCase{"screen keywords", "BOUNDS 0, 0, 640, 480\nBACKGROUND 00-80-ff\nIN_MENU YES\nLOCAL NO\nSHOW YES\nGRID 8\n", ok},
        screenCase{"BOUNDS of three integers", "BOUNDS 0, 0, 640\n", badValue},
        screenCase{"BOUNDS of five integers", "BOUNDS 0, 0, 640, 480, 1\n", badValue},
        screenCase{"BOUNDS twice", "BOUNDS 0, 0, 1, 1\nBOUNDS 0, 0, 1, 1\n", keywordTwice},
        screenCase{"BOUNDS empty", "BOUNDS\n", emptyValue},
        screenCase{"colour with a colon", "BACKGROUND 00:80-FF\n", badValue},
        screenCase{"colour with a short pair", "BACKGROUND 0-80-FF\n", badValue},
        screenCase{"colour with a non-hex digit", "BACKGROUND 0G-80-FF\n", badValue},
        screenCase{"colour with a field too many", "BACKGROUND 00-80-FF, 1\n", badValue},
        screenCase{"IN_MENU twice", "IN_MENU YES\nIN_MENU NO\n", keywordTwice},
        screenCase{"SHOW MAYBE", "SHOW MAYBE\n", badValue},
        screenCase{"TITLE taken", "TITLE \"Main\"\n", ok},
        screenCase{"unknown keyword", "COMMAND A\n", unknownKeyword},
        screenCase{"groups nest and close", "GROUP\nGROUP\nEND\nRECTANGLE\nEND\nEND\n", ok},
        screenCase{"GROUP with a value", "GROUP 1\nEND\n", badValue},
        screenCase{"object keyword with a value", "RECTANGLE 1\nEND\n", badValue},
        screenCase{"rectangle styles", "RECTANGLE\nBOUNDS 1,2,3,4\nFILL_STYLE COLOR, 10-20-30\n"
                                       "LINE_STYLE DASHED, 2, 00-00-00\nUSER_LEVEL SET LIMITS\nEND\n", ok},
        screenCase{"rectangle takes no TITLE", "RECTANGLE\nTITLE x\nEND\n", unknownKeyword},
        screenCase{"USER_LEVEL twice", "ELLIPSE\nUSER_LEVEL NONE\nUSER_LEVEL OPERATOR\nEND\n", keywordTwice},
        screenCase{"USER_LEVEL unknown", "ELLIPSE\nUSER_LEVEL YES\nEND\n", badValue},
        screenCase{"fill EMPTY", "ELLIPSE\nFILL_STYLE EMPTY\nEND\n", ok},
        screenCase{"fill EMPTY with a colour", "ELLIPSE\nFILL_STYLE EMPTY, 00-00-00\nEND\n", badValue},
        screenCase{"fill brush 4", "ELLIPSE\nFILL_STYLE COLOR PATTERN, 4\nEND\n", ok},
        screenCase{"fill brush 5", "ELLIPSE\nFILL_STYLE COLOR PATTERN, 5\nEND\n", badValue},
        screenCase{"fill pattern 21", "ELLIPSE\nFILL_STYLE PATTERN, 21, 00-00-00, FF-FF-FF\nEND\n", ok},
        screenCase{"fill pattern 22", "ELLIPSE\nFILL_STYLE PATTERN, 22, 00-00-00, FF-FF-FF\nEND\n", badValue},
        screenCase{"fill pattern without background", "ELLIPSE\nFILL_STYLE PATTERN, 1, 00-00-00\nEND\n", badValue},
        screenCase{"line width 0", "LINE\nLINE_STYLE SOLID, 0, 00-00-00\nEND\n", badValue},
        screenCase{"line pen unknown", "LINE\nLINE_STYLE WAVY, 1, 00-00-00\nEND\n", badValue},
        screenCase{"line of three points", "LINE\nPOINTS 1, 2, 3\nEND\n", badValue},
        screenCase{"spline of four points", "SPLINE\nPOINTS 1,2,3,4,5,6,7,8\nLINE_STYLE BREAK LINE, 1, 00-00-00\nEND\n", ok},
        screenCase{"spline of two points", "SPLINE\nPOINTS 1,2,3,4\nEND\n", badValue},
        screenCase{"text size 7", "TEXT\nSTYLE sans serif, BOLD ITALIC, 7, RIGHT, 00-00-00\nTEXT \"Hi\"\nEND\n", ok},
        screenCase{"text size 6", "TEXT\nSTYLE COURIER, NORMAL, 6, LEFT, 00-00-00\nEND\n", badValue},
        screenCase{"text unknown font", "TEXT\nSTYLE WINGS, NORMAL, 10, LEFT, 00-00-00\nEND\n", badValue},
        screenCase{"text style without colour", "TEXT\nSTYLE TIMES, NORMAL, 10, LEFT\nEND\n", badValue},
        screenCase{"TEXT twice", "TEXT\nTEXT a\nTEXT b\nEND\n", keywordTwice},
        screenCase{"text takes no REGISTER", "TEXT\nREGISTER R\nEND\n", unknownKeyword},
        screenCase{"bitmap without POSITION", "BITMAP\nIMAGE logo\nEND\n", incomplete},
        screenCase{"bitmap without IMAGE", "BITMAP\nPOSITION 1, 2\nEND\n", incomplete},
        screenCase{"bitmap complete", "BITMAP\nIMAGE logo\nPOSITION -1, 2\nEND\n", ok},
        screenCase{"label naming a register never declared", "LABEL\nREGISTER Q\nEND\n", undefinedName},
        screenCase{"bistate drawn as an ellipse",
                   "BISTATE_IND ELLIPSE\nREGISTER R\nBOUNDS 1,1,9,9\nON_STATE\nFILL_STYLE COLOR, 00-FF-00\nEND\n"
                   "OFF_STATE\nLINE_STYLE DOTTED, 1, 00-00-00\nEND\nEND\n", ok},
        screenCase{"bistate drawn as a gauge", "BISTATE_IND GAUGE\nEND\n", badValue},
        screenCase{"bistate without a shape", "BISTATE_IND\nEND\n", emptyValue},
        screenCase{"ON_STATE twice", "BISTATE_IND TEXT\nON_STATE\nEND\nON_STATE\nEND\nEND\n", keywordTwice},
        screenCase{"state look of another shape", "BISTATE_IND LINE\nON_STATE\nFILL_STYLE EMPTY\nEND\nEND\n", unknownKeyword},
        screenCase{"bistate takes no STATE", "BISTATE_IND TEXT\nSTATE 1\nEND\nEND\n", unknownKeyword},
        screenCase{"multistate takes no ON_STATE", "MULTISTATE_IND TEXT\nON_STATE\nEND\nEND\n", unknownKeyword},
        screenCase{"multistate states", "MULTISTATE_IND TEXT\nSTATE 0\nTEXT Off\nEND\nSTATE 2\n"
                                        "STYLE TIMES, NORMAL, 9, LEFT, 00-00-00\nEND\nBLINK_STATE\nEND\nEND\n", ok},
        screenCase{"multistate state twice", "MULTISTATE_IND BITMAP\nSTATE 1\nEND\nSTATE 1\nEND\nEND\n", keywordTwice},
        screenCase{"multistate state not a number", "MULTISTATE_IND BITMAP\nSTATE one\nEND\nEND\n", badValue},
        screenCase{"string indicator",
                   "STRING_IND\nREGISTER R\nON_STYLE COURIER, BOLD, 10, LEFT, 00-00-00\nPREFIX \"P=\"\n"
                   "SUFFIX2 x\nLEFT_MARGIN 2\nERROR_STATE COURIER, BOLD, 10, LEFT, FF-00-00\nEND\n", ok},
        screenCase{"negative margin", "STRING_IND\nRIGHT_MARGIN -1\nEND\n", badValue},
        screenCase{"string indicator takes no BASE", "STRING_IND\nBASE 16\nEND\n", unknownKeyword},
        screenCase{"digital indicator", "DIGITAL_IND\nBASE 16\nWIDTH 4\nPREFIX2 h\nEND\n", ok},
        screenCase{"analog indicator", "ANALOG_IND\nFACTOR 0.5\nOFFSET -3\nPRECISION 2\nPLUS_SIGN YES\nEND\n", ok},
        screenCase{"analog FACTOR not a number", "ANALOG_IND\nFACTOR half\nEND\n", badValue},
        screenCase{"ACK_CONTROL naming a program", "ACK_CONTROL P\n", ok},
        screenCase{"ACK_CONTROL block", "ACK_CONTROL\nPROGRAM P\nARGUMENT 1\nARGUMENT \"a b\"\nEND\n", ok},
        screenCase{"ACK_CONTROL block without PROGRAM", "ACK_CONTROL\nARGUMENT 1\nEND\n", incomplete},
        screenCase{"ACK_CONTROL twice", "ACK_CONTROL P\nACK_CONTROL P\n", keywordTwice},
        screenCase{"ACK_CONTROL inside a group", "GROUP\nACK_CONTROL P\nEND\n", unknownKeyword},
        screenCase{"ACK_CONTROL naming a program never declared", "ACK_CONTROL Q\n", undefinedName},
        screenCase{"screen control", "CONTROL SCREEN\nSCREEN S\nSTATION \"North\"\nCAPTION Go\nSCREEN_COLOR NO\n"
                                     "BOUNDS 0,0,80,20\nUSER_LEVEL OPERATOR\nEND\n", ok},
        screenCase{"screen control without SCREEN", "CONTROL SCREEN\nCAPTION Go\nEND\n", incomplete},
        screenCase{"screen control with an empty SCREEN", "CONTROL SCREEN\nSCREEN \"\"\nEND\n", badValue},
        screenCase{"program control", "GROUP\nCONTROL2 PROGRAM\nPROGRAM P\nEND\nEND\n", ok},
        screenCase{"program control takes no SCREEN", "CONTROL PROGRAM\nSCREEN S\nEND\n", unknownKeyword},
        screenCase{"network control", "CONTROL NETWORK\nCAPTION Net\nEND\n", ok},
        screenCase{"CONTROL inside a group", "GROUP\nCONTROL NETWORK\nEND\nEND\n", unknownKeyword},
        screenCase{"control of an unknown kind", "CONTROL REGISTER\nEND\n", badValue},
        screenCase{"indicator REGISTER twice", "ANALOG_IND\nREGISTER R\nREGISTER R\nEND\n", keywordTwice}));

// Fixture for tests that load one screen text and inspect what the loaded screen holds.
class screenContents : public stationFixture {};

// A screen without SHOW reads as not shown, and BACKGROUND hex digits read in either case:
// ab-CD-0f gives 0xAB, 0xCD, 0x0F.
TEST_F(screenContents, holdObjectsInDeclarationOrderWithTheirValues) {
    ASSERT_EQ(load("SCREEN S\n  BOUNDS 0, 0, 640, 480\n  BACKGROUND ab-CD-0f\n  IN_MENU YES\n"
                   "  RECTANGLE\n    BOUNDS 30, 40, 10, 20\n  END\n"
                   "  GROUP\n    LINE\n      POINTS 30, 40, 10, 20\n    END\n  END\n"
                   "  TEXT\n    TEXT \"Pumps\"\n    STYLE Helvetica, BOLD, 12, CENTER, 00-00-00\n  END\n"
                   "END\n")
                  .code,
              ok);
    // find looks the screen up by its declared name and answers nullptr when there is none, hence
    // the ASSERT before any use.
    gscreen* screen = station->screens().find("S");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->bounds(), (grectangle{0, 0, 640, 480}));
    EXPECT_EQ(screen->background(), (gcolour{0xAB, 0xCD, 0x0F}));
    EXPECT_TRUE(screen->inMenu());
    EXPECT_FALSE(screen->shows());
    // The GROUP itself is not an object here: the LINE inside it takes its place, so the list is
    // rectangle, line, text in file order.
    ASSERT_EQ(screen->objects().size(), 3u);
    EXPECT_EQ(screen->objects()[0]->kind(), gdrawnKind::rectangle);
    // BOUNDS 30, 40, 10, 20 is stored as {10, 20, 30, 40}, so the smaller x and y come first
    // whatever order the file gives.
    EXPECT_EQ(screen->objects()[0]->bounds(), (grectangle{10, 20, 30, 40})) << "BOUNDS is stored normalised";
    // The static_cast relies on object 1 being the LINE, which holds its coordinates as a points
    // list.
    auto& line = static_cast<gpointsShape&>(*screen->objects()[1]);
    EXPECT_EQ(line.points(), (std::vector<int32_t>{30, 40, 10, 20})) << "POINTS are stored as written";
    auto& text = static_cast<gtextShape&>(*screen->objects()[2]);
    EXPECT_EQ(text.text(), "Pumps");
    // style() is tested before it is dereferenced because a TEXT without STYLE has none.
    ASSERT_TRUE(text.style());
    // Helvetica, BOLD and CENTER are expected to read as font 5, weight 1 and alignment 1.
    EXPECT_EQ(text.style()->font, 5);
    EXPECT_EQ(text.style()->weight, 1);
    EXPECT_EQ(text.style()->alignment, 1);
}

// Three ellipses cover a plain level, an operation level and a missing USER_LEVEL.
TEST_F(screenContents, giveUserLevelsTheirLevelAndOperation) {
    ASSERT_EQ(load("SCREEN S\n  ELLIPSE\n    USER_LEVEL SUPERVISOR\n  END\n  ELLIPSE\n    USER_LEVEL CALIBRATE\n"
                   "  END\n  ELLIPSE\n  END\nEND\n")
                  .code,
              ok);
    const auto& objects = station->screens().find("S")->objects();
    // SUPERVISOR is a plain level, so only level is checked.
    EXPECT_EQ(objects[0]->userLevel().level, 3);
    // CALIBRATE names an operation, so level holds the byOperation marker and the operation number
    // is kept apart.
    EXPECT_EQ(objects[1]->userLevel().level, guserLevel::byOperation);
    EXPECT_EQ(objects[1]->userLevel().operation, 5);
    // An object without USER_LEVEL defaults to level 1, the level of NONE.
    EXPECT_EQ(objects[2]->userLevel().level, 1) << "no USER_LEVEL is NONE";
}

// Two objects are written to one stream and read back field by field, so any extra or missing byte
// shows up as a misread value or as bytes left over.
TEST_F(screenContents, writeBoundsThenLevelThenOperationOnlyForOperationLevels) {
    ASSERT_EQ(load("SCREEN S\n  RECTANGLE\n    BOUNDS -1, 2, 3, 4\n    USER_LEVEL SET TITLE\n  END\n"
                   "  ELLIPSE\n    USER_LEVEL ADMINISTRATOR\n  END\nEND\n")
                  .code,
              ok);
    const auto& objects = station->screens().find("S")->objects();
    // The same memory stream is written first and then read from its start.
    fmemoryStream stream;
    objects[0]->writeTo(stream);
    objects[1]->writeTo(stream);
    // Bounds go out as four 32-bit values; -1 comes back as an unsigned long, so it is cast to
    // int32_t before comparing.
    EXPECT_EQ(static_cast<int32_t>(readLong(stream)), -1);
    EXPECT_EQ(readLong(stream), 2u);
    EXPECT_EQ(readLong(stream), 3u);
    EXPECT_EQ(readLong(stream), 4u);
    // SET TITLE is an operation level, so its level byte 5 is followed by an operation byte 8.
    EXPECT_EQ(readByte(stream), 5);
    EXPECT_EQ(readByte(stream), 8);
    // The ellipse had no BOUNDS, so each of its four sides is written as 0x7FFFFFFF.
    for (int side = 0; side < 4; ++side) EXPECT_EQ(readLong(stream), 0x7FFFFFFFu) << "bounds never given";
    // ADMINISTRATOR is a plain level: its level byte 4 ends the object with no operation byte,
    // which the zero remaining count confirms.
    EXPECT_EQ(readByte(stream), 4);
    EXPECT_EQ(stream.remaining(), 0u);
}

// An IMAGE naming nothing in the image library still loads, falling back to the library's default
// image.
TEST_F(screenContents, placeABitmapOfAnUnknownImageAtItsPositionWithTheDefaultImage) {
    ASSERT_EQ(load("SCREEN S\n  BITMAP\n    POSITION 5, 6\n    IMAGE nowhere\n  END\nEND\n").code, ok);
    auto& bitmap = static_cast<gbitmapShape&>(*station->screens().find("S")->objects()[0]);
    EXPECT_EQ(bitmap.image(), &station->images().defaultImage());
    // POSITION sets the top-left corner, and the right edge is worked out from the image: 5 plus
    // the default image's width.
    EXPECT_EQ(bitmap.bounds().left, 5);
    EXPECT_EQ(bitmap.bounds().top, 6);
    EXPECT_EQ(bitmap.bounds().right, 5 + bitmap.image()->width());
}

// R is declared before the screen, so each indicator can be attached to it as the screen loads.
TEST_F(screenContents, listIndicatorsNewestFirstAndAttachThemToTheirRegister) {
    ASSERT_EQ(load("ANALOG_REG R\nEND\nSCREEN S\n  ANALOG_IND\n    REGISTER R\n  END\n  TEXT\n  END\n"
                   "  BISTATE_IND RECTANGLE\n    REGISTER R\n    ON_STATE\n      FILL_STYLE COLOR, 00-FF-00\n    END\n"
                   "  END\nEND\n")
                  .code,
              ok);
    gscreen* screen = station->screens().find("S");
    ASSERT_EQ(screen->objects().size(), 3u);
    // TEXT is drawn but is no indicator, so three objects give only two indicators.
    ASSERT_EQ(screen->indicators().size(), 2u);
    // Indicators are listed newest first: the bistate (object 2) comes before the analog indicator
    // (object 0).
    EXPECT_EQ(screen->indicators()[0], screen->objects()[2].get());
    EXPECT_EQ(screen->indicators()[1], screen->objects()[0].get());
    // A BISTATE_IND keeps the shape it is drawn as and one optional look for each named state.
    auto& state = static_cast<gstateIndicator&>(*screen->objects()[2]);
    EXPECT_EQ(state.shape(), gdrawnKind::rectangle);
    ASSERT_NE(state.state(gnamedState::on), nullptr);
    EXPECT_EQ(state.state(gnamedState::on)->fill()->foreground, (gcolour{0, 0xFF, 0}));
    // OFF_STATE was never given, so its look is nullptr, not an empty copy of the on look.
    EXPECT_EQ(state.state(gnamedState::off), nullptr);
    // shownRegister must be the same register object the station's register table holds.
    EXPECT_EQ(state.shownRegister(), station->registers().find("R"));
}

// ACK_CONTROL and CONTROL are kept in their own slots, so only the RECTANGLE counts as a drawn
// object.
TEST_F(screenContents, keepControlsApartFromDrawnObjects) {
    ASSERT_EQ(load("PROGRAM P\nEND\nSCREEN S\n  ACK_CONTROL\n    ARGUMENT x\n    PROGRAM P\n    ARGUMENT \"y, z\"\n  END\n"
                   "  CONTROL SCREEN\n    SCREEN S\n  END\n  RECTANGLE\n  END\nEND\n")
                  .code,
              ok);
    gscreen* screen = station->screens().find("S");
    ASSERT_NE(screen->ackControl(), nullptr);
    EXPECT_EQ(screen->ackControl()->program(), station->programs().find("P"));
    // ARGUMENT lines keep their order even with PROGRAM between them, and the quoted argument
    // keeps its comma.
    EXPECT_EQ(screen->ackControl()->arguments(), (std::vector<gstr>{"x", "y, z"}));
    ASSERT_EQ(screen->controls().size(), 1u);
    // A screen control may name the screen it sits on; only the name is stored.
    EXPECT_EQ(screen->controls()[0]->shownScreen(), "S");
    EXPECT_EQ(screen->objects().size(), 1u);
}

}  // namespace
}  // namespace korval
