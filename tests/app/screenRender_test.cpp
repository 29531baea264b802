// korval render: its words, the PNG it writes (size, origin, level, values, phase),
// and its exit statuses: the loader's code for a station that does not load.
#include <gtest/gtest.h>

#include <QImage>
#include <fstream>

#include "app/screenRender.h"
#include "support/temporaryHome.h"

namespace korval {
namespace {

// Screen FIRST spans 10..49 by 20..39, so the PNG is 40 by 20 with pixel (0, 0) at screen point
// (10, 20). The indicator covers x 0..20 of the image and the SUPERVISOR rectangle x 20..39. OTHER
// has no objects.
const char* stationText =
    "BISTATE_REG DOOR\n  LEVEL ALARM\nEND\n"
    "SCREEN FIRST\n  BOUNDS 10, 20, 49, 39\n  BACKGROUND 00-00-00\n  SHOW YES\n"
    "  BISTATE_IND RECTANGLE\n    REGISTER DOOR\n    BOUNDS 10, 20, 30, 39\n"
    "    ON_STATE\n      FILL_STYLE COLOR, FF-00-00\n    END\n"
    "    OFF_STATE\n      FILL_STYLE COLOR, 00-FF-00\n    END\n"
    "    BLINK_STATE\n      FILL_STYLE COLOR, 00-00-FF\n    END\n  END\n"
    "  RECTANGLE\n    BOUNDS 30, 20, 49, 39\n    FILL_STYLE COLOR, FF-FF-FF\n    USER_LEVEL SUPERVISOR\n  END\n"
    "END\n"
    "SCREEN OTHER\n  BOUNDS 0, 0, 9, 9\nEND\n";

// Writes station text to a fresh file and runs the command as a process would, through argc and
// argv.
class render : public ::testing::Test {
protected:
    std::string write(const std::string& text) {
        const auto path = test::freshFolder() / "render.stn";
        std::ofstream(path) << text;
        return path.string();
    }
    int run(std::vector<std::string> words) {
        // Prepends the program name and subcommand, so runRender sees argv as if from "korval
        // render ...".
        words.insert(words.begin(), {"korval", "render"});
        std::vector<char*> argv;
        // The pointers point into words, which lives until runRender returns.
        for (std::string& word : words) argv.push_back(word.data());
        return runRender(int(argv.size()), argv.data());
    }
    const std::string output = (test::freshFolder() / "out.png").string();
};

// Options may come before, between or after the two positionals. --set splits at the first '=', so
// S=a=b gives name S and value a=b.
TEST_F(render, wordsAreReadAndWrongOnesNamed) {
    std::string error;
    const auto options = parseRenderOptions({"a.stn", "--level", "3", "--set", "R=1", "out.png", "--set", "S=a=b",
                                             "--phase", "off", "--screen", "S", "--images", "lib.uil"},
                                            error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->station, "a.stn");
    EXPECT_EQ(options->output, "out.png");
    EXPECT_EQ(options->level, 3);
    EXPECT_EQ(options->values, (std::vector<std::pair<std::string, std::string>>{{"R", "1"}, {"S", "a=b"}}));
    EXPECT_EQ(options->phase, gblinkPhase::off);
    EXPECT_EQ(options->screen, "S");
    EXPECT_EQ(options->images, "lib.uil");

    struct wrongCase {
        std::vector<std::string> words;
        const char* named;
    };
    // Each case must be refused with an error naming the word at fault: a missing or extra
    // positional, a level of 5 or a non-number, an unknown phase, a --set with no name, --screen
    // with no value, and an unknown option.
    for (const wrongCase& c : std::vector<wrongCase>{{{"a.stn"}, "STATION and OUT.png"},
                                                     {{"a.stn", "b.png", "c"}, "STATION and OUT.png"},
                                                     {{"a.stn", "b.png", "--level", "5"}, "--level"},
                                                     {{"a.stn", "b.png", "--level", "x"}, "--level"},
                                                     {{"a.stn", "b.png", "--phase", "blink"}, "--phase"},
                                                     {{"a.stn", "b.png", "--set", "=1"}, "--set"},
                                                     {{"a.stn", "b.png", "--screen"}, "--screen needs"},
                                                     {{"a.stn", "b.png", "--colour", "x"}, "--colour"}}) {
        EXPECT_FALSE(parseRenderOptions(c.words, error));
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
    }
}

// With no --screen the first screen is drawn. DOOR=0 gives the off look, and at the default level
// 1 the supervisor rectangle is not painted, so the black background shows.
TEST_F(render, theFirstScreenIsDrawnAtItsFullSizeFromItsLeftAndTop) {
    ASSERT_EQ(run({write(stationText), output, "--set", "DOOR=0"}), 0);
    const QImage image(QString::fromStdString(output));
    ASSERT_EQ(image.size(), QSize(40, 20));
    EXPECT_EQ(image.pixelColor(5, 5), QColor(0, 0xFF, 0));
    EXPECT_EQ(image.pixelColor(35, 5), QColor(0, 0, 0)) << "a supervisor's object at level 1";
}

// DOOR=ON is an unacknowledged alarm, so phase off shows BLINK_STATE's blue, and level 3 shows the
// supervisor rectangle.
TEST_F(render, levelValuesAndPhaseAreThoseGiven) {
    ASSERT_EQ(run({write(stationText), output, "--set", "DOOR=ON", "--level", "3", "--phase", "off"}), 0);
    const QImage image(QString::fromStdString(output));
    EXPECT_EQ(image.pixelColor(5, 5), QColor(0, 0, 0xFF)) << "an alarm in the off phase";
    EXPECT_EQ(image.pixelColor(35, 5), QColor(0xFF, 0xFF, 0xFF));
}

// Plain numbers are the loader's codes passed through. The named constants cover render's own
// failures: an unknown screen or register, a value the register refuses, a missing output, and an
// output whose folder does not exist.
TEST_F(render, exitStatusesTellWhatWentWrong) {
    const std::string station = write(stationText);
    struct statusCase {
        std::vector<std::string> words;
        int status;
    };
    for (const statusCase& c : std::vector<statusCase>{
             {{write("SCREEN S\n  NONSENSE 1\nEND\n"), output}, 3},
             {{(test::freshFolder() / "absent.stn").string(), output}, 1},
             {{station, output, "--screen", "NONE"}, renderBadUsage},
             {{station, output, "--set", "NONE=1"}, renderBadUsage},
             {{station, output, "--set", "DOOR=2"}, renderBadUsage},
             {{station, (test::freshFolder() / "no" / "such" / "out.png").string()}, renderCannotWrite},
             {{station}, renderBadUsage},
             {{station, output, "--screen", "OTHER", "--images", (test::freshFolder() / "no.uil").string()}, 15},
         }) {
        // Names the first word, usually the station path, when a status differs.
        EXPECT_EQ(run(c.words), c.status) << c.words[0];
    }
}

}  // namespace
}  // namespace korval
