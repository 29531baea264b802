// korval-images: makes and reads image library files.
//   korval-images build [--default NAME] LIBRARY FILE.png...
//   korval-images list LIBRARY
//   korval-images extract LIBRARY FOLDER
// "default" names the default image: a file default.png is the default image, and
// extract writes the default image as default.png.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "libraryWriter.h"
#include "net/imageLibraryReader.h"
#include "paletteConversion.h"
#include "pngFile.h"

namespace {

using namespace korval;
namespace fs = std::filesystem;

constexpr int failed = 1;
constexpr int usageError = 64;
const std::string defaultName = "default";

// Returns failed, so callers can write return fail(...).
int fail(const std::string& file, const std::string& cause) {
    std::fprintf(stderr, "korval-images: %s: %s\n", file.c_str(), cause.c_str());
    return failed;
}

int usage() {
    std::fprintf(stderr,
                 "usage: korval-images build [--default NAME] LIBRARY FILE.png...\n"
                 "       korval-images list LIBRARY\n"
                 "       korval-images extract LIBRARY FOLDER\n");
    return usageError;
}

// One PNG file as a library image named after the file.
bool readEntry(const std::string& file, glibraryEntry& entry) {
    grgbaImage rgba;
    std::string error;
    if (!readPng(file, gdecodedImage::maximumSide, rgba, error)) {
        fail(file, error);
        return false;
    }
    if (!fitsLibraryOrigin(rgba.left, rgba.top)) {
        fail(file, "its offset is beyond what a library can hold");
        return false;
    }
    // "art/boat.png" gives the name "boat". Two files with the same stem clash, and
    // writeImageLibrary reports them as a duplicate name.
    entry.name = fs::path(file).stem().string();
    // Right and bottom are left plus width and top plus height: left 3 and width 10 give right 13.
    entry.rectangle = {rgba.left, rgba.top, rgba.left + rgba.width, rgba.top + rgba.height};
    entry.picture = paletteImageOf(rgba);
    return true;
}

int build(const std::string& library, const std::vector<std::string>& files, const std::string& chosen) {
    std::vector<glibraryEntry> images(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        // The first unreadable file ends the build before anything is written.
        if (!readEntry(files[i], images[i])) return failed;
    }
    // The default image: the one chosen, else default.png, else the first file.
    auto named = [&images](const std::string& name) {
        return std::find_if(images.begin(), images.end(), [&name](const glibraryEntry& e) { return e.name == name; });
    };
    auto choice = named(chosen.empty() ? defaultName : chosen);
    if (choice == images.end() && !chosen.empty()) return fail(library, "no file gives an image named \"" + chosen + "\"");
    // With no --default and no default.png, the first file serves. "build lib a.png b.png" makes a
    // the default and also keeps it as named image "a".
    if (choice == images.end()) choice = images.begin();
    glibraryEntry defaultImage = *choice;
    // Only an image named "default" leaves the named list. A chosen image with another name is
    // stored both as the default and under its name.
    if (choice->name == defaultName) images.erase(choice);
    std::string error;
    if (!writeImageLibrary(library, defaultImage, images, error)) return fail(library, error);
    return 0;
}

struct openedLibrary {
    gimageLibraryFile file;
    gbitmap defaultImage;
    jhashDatabaseTable<gbitmap> images{100};

    // The named images by name, pending ones decoded.
    std::vector<gbitmap*> sorted() {
        std::vector<gbitmap*> list;
        images.forEach([&list](gbitmap& image) { list.push_back(&image); });
        std::sort(list.begin(), list.end(), [](gbitmap* a, gbitmap* b) { return a->name().compare(b->name()) < 0; });
        return list;
    }
};

bool openLibrary(const std::string& path, openedLibrary& library) {
    if (!library.file.open(path)) {
        fail(path, std::strerror(errno));
        return false;
    }
    // Fills the default image and the named table from the file. Any check that is not valid stops
    // both list and extract.
    glibraryCheck check = readImageLibrary(library.file, library.defaultImage, library.images);
    if (!check.isValid()) {
        fail(path, "not a valid image library: " + describe(check));
        return false;
    }
    return true;
}

// Decodes a named image; false, with a message, when it does not decode.
bool decodeNamed(const std::string& path, const openedLibrary& library, gbitmap& image) {
    // Only pending images are loaded from the file. True only when the image ends up decoded.
    if (image.isPending()) {
        gdecodeResult result = loadPendingImage(library.file, image);
        if (result != gdecodeResult::decoded) {
            fail(path, "image \"" + std::string(image.name().view()) + "\" does not decode: " + describe(result));
            return false;
        }
    }
    return image.dataPosition() == gbitmap::decodedPosition;
}

int list(const std::string& path) {
    openedLibrary library;
    if (!openLibrary(path, library)) return failed;
    // Each line holds the name, width and height. The default comes first under the name
    // "default".
    auto line = [](std::string_view name, const gbitmap& image) {
        std::printf("%.*s %lld %lld\n", int(name.size()), name.data(), (long long)image.width(), (long long)image.height());
    };
    line(defaultName, library.defaultImage);
    int status = 0;
    for (gbitmap* image : library.sorted()) {
        line(image->name().view(), *image);
        // An image that does not decode still gets its line and listing goes on. Only the exit
        // status shows the failure.
        if (!decodeNamed(path, library, *image)) status = failed;
    }
    return status;
}

// A library name that is a plain file name, so that extracting stays in the folder.
bool isPlainFileName(const std::string& name) {
    // Refusing "default" keeps a named image from overwriting default.png. Refusing "/" keeps
    // "../x" or "a/b" from leaving the folder.
    return !name.empty() && name != "." && name != ".." && name != defaultName && name.find('/') == std::string::npos;
}

bool extractOne(const fs::path& file, const gbitmap& image) {
    std::string error;
    // The PNG keeps left and top as its offset, so building again from the extracted files
    // restores each origin.
    grgbaImage rgba = rgbaImageOf(image.picture(), image.rectangle().left, image.rectangle().top);
    if (writePng(file.string(), rgba, error)) return true;
    fail(file.string(), error);
    return false;
}

int extract(const std::string& path, const std::string& folder) {
    openedLibrary library;
    if (!openLibrary(path, library)) return failed;
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) return fail(folder, error.message());
    // The default image goes first. Later failures set the status but do not stop the other
    // images.
    int status = extractOne(fs::path(folder) / (defaultName + ".png"), library.defaultImage) ? 0 : failed;
    for (gbitmap* image : library.sorted()) {
        std::string name(image->name().view());
        if (!isPlainFileName(name)) {
            // fail returns failed, so the status records the refusal while extraction goes on.
            status = fail(path, "image \"" + name + "\" cannot be written under its name");
        } else if (!decodeNamed(path, library, *image) || !extractOne(fs::path(folder) / (name + ".png"), *image)) {
            status = failed;
        }
    }
    return status;
}

int run(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // list and extract need exact word counts. Any other form that is not build gets the usage
    // text.
    if (args.size() == 2 && args[0] == "list") return list(args[1]);
    if (args.size() == 3 && args[0] == "extract") return extract(args[1], args[2]);
    if (args.empty() || args[0] != "build") return usage();
    std::string chosen;
    std::vector<std::string> operands;
    // --default may stand anywhere after build and takes the next word. "build --default boat
    // lib.png boat.png" chooses boat with operands lib.png and boat.png. A missing or empty value
    // is a usage error.
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] != "--default") {
            operands.push_back(args[i]);
        } else if (++i < args.size() && !args[i].empty()) {
            chosen = args[i];
        } else {
            return usage();
        }
    }
    // A library and at least one file, so build always has an image to fall back on.
    if (operands.size() < 2) return usage();
    return build(operands[0], {operands.begin() + 1, operands.end()}, chosen);
}

}  // namespace

int main(int argc, char** argv) {
    // Exceptions escaping run, thrown C strings included, are reported and end with status 70
    // instead of terminating.
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korval-images: %s\n", e.what());
    } catch (const char* fault) {
        std::fprintf(stderr, "korval-images: %s\n", fault);
    }
    return 70;
}
