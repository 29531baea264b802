// Fuzz target: arbitrary bytes as an image library file. The configured library
// is opened without asking, every image is listed and drawn (decoded on first
// use), and the table is sent through the image block to a second table, whose
// pictures must be the same, before the library is closed.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "net/bitmapHashtable.h"
#include "net/memoryStream.h"
#include "platform/operatorInterface.h"
#include "platform/settingsStore.h"

namespace {

using namespace korval;

class silentOperator final : public goperatorInterface {
public:
    gmessageAnswer messageBox(std::string_view, gmessageButtons, gmessageIcon) override { return gmessageAnswer::Cancel; }
};

struct libraryWorld {
    silentOperator ui;
    std::unique_ptr<gsettingsStore> settings;
    std::unique_ptr<gbitmapHashtable> station, remote;
    int fd = -1;
};

libraryWorld* world = nullptr;

void check(bool condition) {
    if (!condition) std::abort();
}

// A drawn picture is the size of its rectangle, or empty when undecodable.
void checkDrawn(gbitmapHashtable& table, gbitmap& image) {
    const gdecodedImage& picture = table.picture(image);
    check(!image.isPending());
    if (image.dataPosition() == gbitmap::decodedPosition) {
        check(picture.width() == image.width() && picture.height() == image.height());
    } else {
        check(picture.isEmpty());
    }
}

void checkSamePicture(gbitmapHashtable& station, gbitmap& sent, gbitmapHashtable& remote, gbitmap* received) {
    check(received != nullptr);
    check(received->rectangle() == sent.rectangle());
    check(remote.picture(*received).colourBits() == station.picture(sent).colourBits());
    check(remote.picture(*received).maskBits() == station.picture(sent).maskBits());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char folder[] = "/tmp/korval-fuzz-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    setenv("KORVAL_HOME", folder, 1);
    world = new libraryWorld;
    world->settings = std::make_unique<gsettingsStore>(std::filesystem::path(folder) / "machine.settings");
    world->station = std::make_unique<gbitmapHashtable>(*world->settings, world->ui);
    world->remote = std::make_unique<gbitmapHashtable>(*world->settings, world->ui);
    world->fd = memfd_create("library", 0);
    if (world->fd < 0) std::abort();
    world->settings->writeText("Settings", "ImageLib", "/proc/self/fd/" + std::to_string(world->fd));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (ftruncate(world->fd, 0) != 0 || pwrite(world->fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
    gbitmapHashtable& station = *world->station;
    check(station.openFile(false));
    checkDrawn(station, station.defaultImage());
    station.forEach([&station](gbitmap& image) { checkDrawn(station, image); });

    fmemoryStream stream;
    station.writeImages(stream);
    gbitmapHashtable& remote = *world->remote;
    remote.readImages(stream);
    check(stream.remaining() == 0 && remote.count() == station.count());
    checkSamePicture(station, station.defaultImage(), remote, &remote.defaultImage());
    station.forEach([&](gbitmap& image) { checkSamePicture(station, image, remote, remote.find(image.name())); });
    station.closeFile();
    return 0;
}
