// Fuzz target: arbitrary bytes as the screens of a state transfer: the image block,
// the byte 0, screen items (kind 0 and a screen record) until the end byte 2, read
// into a remote station. Every input must end there or in an fsocketError, never
// in any other exception. Screens that were read are sent on to a second remote
// station, which must write them again byte for byte.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "net/memoryStream.h"
#include "platform/eventSink.h"
#include "platform/operatorInterface.h"
#include "platform/settingsStore.h"
#include "station/screen.h"
#include "station/screenRecord.h"
#include "station/station.h"

namespace {

using namespace korval;

constexpr uint8_t startOfItems = 0x00;
constexpr uint8_t screenItem = 0x00;
constexpr uint8_t endOfItems = 0x02;

class silentOperator final : public goperatorInterface {
public:
    gmessageAnswer messageBox(std::string_view, gmessageButtons, gmessageIcon) override { return gmessageAnswer::Cancel; }
};

struct remoteWorld {
    silentOperator ui;
    gnullEventSink events;
    std::unique_ptr<gsettingsStore> settings;
    std::unique_ptr<gstation> first, second;
};

remoteWorld* world = nullptr;

void check(bool condition) {
    if (!condition) std::abort();
}

void readScreens(gstation& station, fbyteStream& stream) {
    station.images().readImages(stream);
    if (readByte(stream) != startOfItems) throw fsocketBadData;
    for (uint8_t kind; (kind = readByte(stream)) != endOfItems;) {
        if (kind != screenItem) throw fsocketBadData;
        receiveScreenItem(station, stream);
    }
}

std::vector<uint8_t> screensOf(gstation& station) {
    fmemoryStream stream;
    station.images().writeImages(stream);
    writeByte(stream, startOfItems);
    station.screens().forEach([&](gscreen& screen) { screen.transmitDeclaration(stream); });
    writeByte(stream, endOfItems);
    return stream.bytes();
}

std::vector<uint8_t> recordOf(const gscreen& screen) {
    fmemoryStream stream;
    screen.transmitDeclaration(stream);
    return stream.bytes();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char folder[] = "/tmp/korval-fuzz-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    setenv("KORVAL_HOME", folder, 1);
    world = new remoteWorld;
    world->settings = std::make_unique<gsettingsStore>(std::filesystem::path(folder) / "machine.settings");
    const gstationServices services{world->ui, world->events, *world->settings};
    world->first = std::make_unique<gstation>(services);
    world->second = std::make_unique<gstation>(services);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gstation& first = *world->first;
    gstation& second = *world->second;
    first.unload();
    second.unload();
    fmemoryStream input(std::vector<uint8_t>(data, data + size));
    try {
        readScreens(first, input);
    } catch (fsocketError) {
        return 0;  // the connection that sent this would end here
    }
    fmemoryStream again(screensOf(first));
    readScreens(second, again);
    check(again.remaining() == 0);
    first.screens().forEach([&](gscreen& screen) {
        if (!screen.isDefined()) return;
        const gscreen* copy = second.screens().find(screen.name());
        check(copy != nullptr && recordOf(*copy) == recordOf(screen));
    });
    return 0;
}
