// Fuzz target: arbitrary bytes as a station file. Every input must end in a loader
// code, with nothing left loaded after a rejection.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/eventSink.h"
#include "platform/operatorInterface.h"
#include "platform/settingsStore.h"
#include "station/station.h"

namespace {

using namespace korval;

// Answers Cancel to every message box, so a load that would ask the operator something goes on
// without waiting.
class silentOperator final : public goperatorInterface {
public:
    gmessageAnswer messageBox(std::string_view, gmessageButtons, gmessageIcon) override { return gmessageAnswer::Cancel; }
};

// Built once in LLVMFuzzerInitialize and kept across inputs; fd is an in-memory file that holds
// each input in turn, and path is the name under which the loader opens it.
struct loaderWorld {
    silentOperator ui;
    gnullEventSink events;
    std::unique_ptr<gsettingsStore> settings;
    std::unique_ptr<gstation> station;
    int fd = -1;
    std::string path;
};

loaderWorld* world = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char folder[] = "/tmp/korval-fuzz-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    setenv("KORVAL_HOME", folder, 1);
    world = new loaderWorld;
    world->settings = std::make_unique<gsettingsStore>(std::filesystem::path(folder) / "machine.settings");
    world->station = std::make_unique<gstation>(gstationServices{world->ui, world->events, *world->settings});
    // An in-memory file avoids the disk; its /proc/self/fd path lets loadStation open it like any
    // named file.
    world->fd = memfd_create("station", 0);
    if (world->fd < 0) std::abort();
    world->path = "/proc/self/fd/" + std::to_string(world->fd);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Truncating first keeps bytes of a longer earlier input from trailing a shorter one; a short
    // write aborts.
    if (ftruncate(world->fd, 0) != 0 || pwrite(world->fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
    gloadOutcome outcome = world->station->loadStation(world->path);
    // Any code outside the range from ok to imageLibrary is a finding.
    if (outcome.code < gloadCode::ok || outcome.code > gloadCode::imageLibrary) std::abort();
    // A rejected file must leave the station unloaded.
    if (outcome.code != gloadCode::ok && world->station->isLoaded()) std::abort();
    return 0;
}
