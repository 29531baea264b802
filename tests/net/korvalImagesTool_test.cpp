// korval-images, the real executable: PNG files written here with its own PNG
// code are built into a library, listed, extracted and built again.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "net/imageLibraryReader.h"
#include "net/libraryBytes.h"
#include "pngFile.h"
#include "support/temporaryHome.h"

namespace korval {
namespace {

namespace fs = std::filesystem;

// Outcome of one tool run. status stays -1 unless the process exited normally. out and err hold
// all it wrote to stdout and stderr.
struct toolRun {
    int status = -1;
    std::string out, err;
};

// Reads the file in binary mode so libraries can be compared byte for byte. A file that cannot be
// opened gives an empty string.
std::string readAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Each run redirects stdout and stderr into files in its own fresh folder, so one run's output
// never mixes with another's. The files are then read back into the result.
toolRun runTool(const std::vector<std::string>& args) {
    const fs::path folder = test::freshFolder("run");
    std::string command = KORVAL_IMAGES_TOOL;
    // Single quotes keep each argument one word for the shell, even when a temporary path holds
    // spaces.
    for (const std::string& arg : args) command += " '" + arg + "'";
    command += " >'" + (folder / "out").string() + "' 2>'" + (folder / "err").string() + "'";
    toolRun run;
    int status = std::system(command.c_str());
    // std::system returns a wait status, and WEXITSTATUS turns it into the exit code (for example
    // 64 in the usage cases below). A run ended by a signal gives -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = readAll(folder / "out");
    run.err = readAll(folder / "err");
    return run;
}

// RGBA pixels given as 0xRRGGBBAA.
grgbaImage rgba(int32_t width, int32_t height, std::vector<uint32_t> pixels, int32_t left = 0, int32_t top = 0) {
    // The offset is stored beside the size. The pixel bytes start empty and grow by four for each
    // given value.
    grgbaImage image{width, height, left, top, {}};
    for (uint32_t p : pixels) {
        // Shifts 24, 16, 8, 0 give the bytes most significant first, so 0x3401FE80 becomes R 0x34,
        // G 0x01, B 0xFE, A 0x80.
        for (int shift = 24; shift >= 0; shift -= 8) image.pixels.push_back(uint8_t(p >> shift));
    }
    return image;
}

// EXPECT rather than ASSERT, because this helper returns a value. A failed write is reported with
// writePng's error text, and the path is still returned.
std::string writePngFile(const fs::path& folder, const std::string& name, const grgbaImage& image) {
    std::string path = (folder / name).string(), error;
    EXPECT_TRUE(writePng(path, image, error)) << error;
    return path;
}

// Every test starts with two fresh PNG files and a library path that does not exist yet.
class korvalImagesTool : public ::testing::Test {
protected:
    korvalImagesTool() : folder(test::freshFolder()) {
        // Off-palette red and half-transparent blue take their nearest colours;
        // only alpha 0 is transparent.
        pump = writePngFile(folder, "pump.png", rgba(3, 2, {0xFF0000FF, 0x00000000, 0x3401FE80, 0x00FF00FF, 0x00FF00FF, 0xFFFFFFFF}));
        // valve has offset -1, -2, which later comes back as its rectangle's corner and again in
        // the extracted PNG.
        valve = writePngFile(folder, "valve.png", rgba(2, 2, {0x0000FFFF, 0x0000FFFF, 0x00000000, 0x333333FF}, -1, -2));
        // Only the path is set here. The build runs create the file, and the error test checks
        // that it stays absent.
        library = (folder / "station.korval-images").string();
    }

    fs::path folder;
    std::string pump, valve, library;
};

TEST_F(korvalImagesTool, buildsALibraryWhoseFirstFileIsAlsoTheDefaultImage) {
    // The first image file after the library path supplies both the default image and its own
    // named entry.
    toolRun run = runTool({"build", library, pump, valve});
    ASSERT_EQ(run.status, 0) << run.err;
    // list prints one line per image as name, width and height, with the default first.
    EXPECT_EQ(runTool({"list", library}).out, "default 3 2\npump 3 2\nvalve 2 2\n");

    gimageLibraryFile file;
    ASSERT_TRUE(file.open(library));
    gbitmap defaultImage;
    jhashDatabaseTable<gbitmap> images(100);
    // Reading the library fills the default image and the named table. pump's pixels are decoded
    // afterwards by loadPendingImage.
    ASSERT_TRUE(readImageLibrary(file, defaultImage, images).isValid());
    gbitmap& pumpImage = *images.find("pump");
    ASSERT_EQ(loadPendingImage(file, pumpImage), gdecodeResult::decoded);
    // Row by row, i % 3 is x and i / 3 is y, so i = 4 is pixel (1, 1). The two green pixels give
    // the same value, and the alpha-0 pixel gives transparent.
    const std::vector<uint8_t> expected = {34, gdecodedImage::transparent, 173, 32, 32, 5};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(pumpImage.picture().pixel(i % 3, i / 3), expected[size_t(i)]) << i;
    // Both come from pump.png, so the default image decodes to the same colour bits as pump.
    EXPECT_EQ(defaultImage.picture().colourBits(), pumpImage.picture().colourBits());
    // The PNG offset is the rectangle's top-left corner.
    EXPECT_EQ(images.find("valve")->rectangle(), (grectangle{-1, -2, 1, 0}));
}

TEST_F(korvalImagesTool, anExtractedFolderBuildsTheSameLibraryAgain) {
    // The library must be built before it can be extracted.
    ASSERT_EQ(runTool({"build", library, pump, valve}).status, 0);
    const fs::path extracted = folder / "extracted";
    toolRun run = runTool({"extract", library, extracted.string()});
    ASSERT_EQ(run.status, 0) << run.err;

    grgbaImage valveBack;
    std::string error;
    ASSERT_TRUE(readPng((extracted / "valve.png").string(), 100, valveBack, error)) << error;
    EXPECT_EQ(valveBack.left, -1);
    EXPECT_EQ(valveBack.top, -2);
    // valve's pixels and offset survive the build and extract round trip unchanged, including its
    // fully transparent pixel.
    EXPECT_EQ(valveBack.pixels, rgba(2, 2, {0x0000FFFF, 0x0000FFFF, 0x00000000, 0x333333FF}).pixels);

    // default.png is taken as the default image, whatever its place in the list.
    const std::string rebuilt = (folder / "rebuilt.korval-images").string();
    // pump.png comes before default.png here, yet the result must still match the first build byte
    // for byte.
    run = runTool({"build", rebuilt, (extracted / "pump.png").string(), (extracted / "default.png").string(),
                   (extracted / "valve.png").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readAll(rebuilt), readAll(library));
}

TEST_F(korvalImagesTool, theDefaultImageCanBeChosenByName) {
    // --default picks valve's image, so default becomes 2 by 2 even though pump is listed first.
    ASSERT_EQ(runTool({"build", "--default", "valve", library, pump, valve}).status, 0);
    EXPECT_EQ(runTool({"list", library}).out, "default 2 2\npump 3 2\nvalve 2 2\n");
}

TEST_F(korvalImagesTool, errorsNameTheFileAndTheCause) {
    const std::string text = test::writeFile("notes.png", "not an image").string();
    fs::create_directories(folder / "other");
    const std::string samePump = writePngFile(folder / "other", "pump.png", rgba(1, 1, {0xFFFFFFFF}));
    // The default image, an image "a", then a second "a" with no bytes; listing it must report the
    // repeated name.
    const std::string invalid = test::writeFile("bad.korval-images", test::image(1, 1, test::bytes({5, 0})) +
                                                                          test::named("a", test::image(1, 1, test::bytes({5, 0}))) +
                                                                          test::named("a", "")).string();
    // The default image and one image "b" whose data differs in its first byte. Listing it must
    // report that b does not decode.
    const std::string broken = test::writeFile("broken.korval-images", test::image(1, 1, test::bytes({5, 0})) +
                                                                           test::named("b", test::image(1, 1, test::bytes({230, 0})))).string();
    const struct {
        std::vector<std::string> args;
        int status;
        std::string message;
    } cases[] = {
        {{"build", library, text}, 1, "korval-images: " + text + ": not a PNG file\n"},
        {{"build", library, (folder / "absent.png").string()}, 1,
         "korval-images: " + (folder / "absent.png").string() + ": No such file or directory\n"},
        {{"build", library, pump, samePump}, 1, "korval-images: " + library + ": two images are named \"pump\"\n"},
        {{"build", "--default", "tank", library, pump}, 1,
         "korval-images: " + library + ": no file gives an image named \"tank\"\n"},
        {{"list", invalid}, 1, "korval-images: " + invalid + ": not a valid image library: a second image is named \"a\"\n"},
        {{"list", broken}, 1,
         "korval-images: " + broken + ": image \"b\" does not decode: its pixel data holds a value that is no colour\n"},
        {{"build", library}, 64, ""},
        {{"extract", library}, 64, ""},
    };
    // Each case checks the exit code. stderr is compared only when a message is given, and the two
    // usage cases (exit 64) give none.
    for (const auto& c : cases) {
        toolRun run = runTool(c.args);
        // The command and the last argument identify which case failed.
        EXPECT_EQ(run.status, c.status) << c.args[0] << " " << c.args.back();
        if (!c.message.empty()) {
            EXPECT_EQ(run.err, c.message);
        }
    }
    // Every build case fails, so no library file may exist afterwards.
    EXPECT_FALSE(fs::exists(library)) << "a failed build leaves no library behind";
}

// Rebuilds the checked-in example library from its source images and compares the bytes.
TEST(exampleImages, theExampleLibraryIsBuiltFromTheExampleImages) {
    const char* source = std::getenv("KORVAL_TEST_DATA");
    if (!source) GTEST_SKIP() << "KORVAL_TEST_DATA names the source folder";
    const fs::path examples = fs::path(source) / "examples";
    std::vector<std::string> args = {"build", (test::freshFolder() / "demo.korval-images").string()};
    for (const auto& entry : fs::directory_iterator(examples / "images")) args.push_back(entry.path().string());
    // Only the image paths are sorted. The command and the output path stay in front.
    std::sort(args.begin() + 2, args.end());  // as the shell's *.png gives them
    ASSERT_EQ(runTool(args).status, 0);
    // The result must equal the checked-in example library byte for byte.
    EXPECT_EQ(readAll(args[1]), readAll(examples / "demo.korval-images"));
}

}  // namespace
}  // namespace korval
