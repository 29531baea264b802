// Fuzz target: arbitrary bytes as what a station sends a remote computer: the
// state transfer into an empty remote copy followed by messages (register-state
// messages applied to that copy, events, sign-on status and answers, command
// ends), or the replies to a remote request. Every input must end in its last
// message or in an fsocketError, never in any other exception or a fault.
// The first byte chooses the station's version (low four bits) and whether
// replies (high bit set) or a state transfer and messages follow.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <vector>

#include "net/memoryStream.h"
#include "platform/eventSink.h"
#include "platform/operatorInterface.h"
#include "platform/settingsStore.h"
#include "remote/remoteRequests.h"
#include "remote/stateTransfer.h"
#include "remote/stationMessages.h"
#include "station/station.h"

namespace {

using namespace korval;

const uint32_t versions[] = {501, 508, 509, 510, 511, 512, 513, 515, 516, 517, 519, 520};

class silentOperator final : public goperatorInterface {
public:
    gmessageAnswer messageBox(std::string_view, gmessageButtons, gmessageIcon) override { return gmessageAnswer::Cancel; }
};

struct copyWorld {
    silentOperator ui;
    gnullEventSink events;
    std::unique_ptr<gsettingsStore> settings;
    std::unique_ptr<gstation> copy;
    gstationListener listener;  // told nothing: the reading is what is tested
};

copyWorld* world = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char folder[] = "/tmp/korval-fuzz-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    setenv("KORVAL_HOME", folder, 1);
    world = new copyWorld;
    world->settings = std::make_unique<gsettingsStore>(std::filesystem::path(folder) / "machine.settings");
    world->copy = std::make_unique<gstation>(gstationServices{world->ui, world->events, *world->settings});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    world->copy->unload();
    fmemoryStream stream(std::vector<uint8_t>(data + 1, data + size));
    stream.setProtocolVersion(versions[(data[0] & 0x0F) % std::size(versions)]);
    const bool replies = (data[0] & 0x80) != 0;
    try {
        if (replies) {
            while (stream.remaining()) readRemoteReply(stream);
            return 0;
        }
        readStateTransfer(stream, *world->copy, readByte(stream));
        while (stream.remaining()) readStationMessage(stream, *world->copy, world->listener);
    } catch (fsocketError) {
        // The connection that sent this would end here.
    }
    return 0;
}
