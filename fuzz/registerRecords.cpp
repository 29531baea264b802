// Fuzz target: arbitrary bytes as register-state messages or declaration records
// from a peer, read through a memory stream into a mirror station. Every input must
// end in its last record or in an fsocketError, never in any other exception.
// The first byte chooses the peer's protocol version (low four bits) and whether
// declaration records (high bit set) or register-state messages follow.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "net/memoryStream.h"
#include "platform/eventSink.h"
#include "platform/operatorInterface.h"
#include "platform/settingsStore.h"
#include "registers/register.h"
#include "registers/registerMessages.h"
#include "station/station.h"

namespace {

using namespace korval;

// The registers every input finds on the mirror, one of each class.
const char* const declarations =
    "BISTATE_REG B\n LEVEL LATCHING ALARM\nEND\n"
    "DIGITAL_REG D\n LEVEL ALARM\n ALARM_VALUES 1, 3\nEND\n"
    "ANALOG_REG A\n MINIMUM 0\n MAXIMUM 10\n SET_UNITS NO, V\n CALIBRATE 0, 0, 10, 100\nEND\n"
    "STRING_REG S\n TRIGGER FAIL\n TRIGGER2 \"E#{2}\"\nEND\n";

const uint32_t versions[] = {501, 508, 509, 511, 512, 515, 516, 517, 518, 519, 520, 521};

class silentOperator final : public goperatorInterface {
public:
    gmessageAnswer messageBox(std::string_view, gmessageButtons, gmessageIcon) override { return gmessageAnswer::Cancel; }
};

struct mirrorWorld {
    silentOperator ui;
    gnullEventSink events;
    std::unique_ptr<gsettingsStore> settings;
    std::unique_ptr<gstation> mirror;
    std::vector<uint8_t> records;  // the declarations above, encoded at version 520
};

mirrorWorld* world = nullptr;

void readDeclaration(gstation& station, fbyteStream& stream) {
    const uint8_t format = readByte(stream);
    int32_t references = 0;
    gregister* target = station.registers().crossReference(readString(stream), references);
    target->receiveDeclaration(stream, format);
}

void resetMirror() {
    world->mirror->unload();
    fmemoryStream stream(world->records);
    stream.setProtocolVersion(520);
    while (stream.remaining()) readDeclaration(*world->mirror, stream);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char folder[] = "/tmp/korval-fuzz-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    setenv("KORVAL_HOME", folder, 1);
    world = new mirrorWorld;
    world->settings = std::make_unique<gsettingsStore>(std::filesystem::path(folder) / "machine.settings");
    const gstationServices services{world->ui, world->events, *world->settings};
    world->mirror = std::make_unique<gstation>(services);
    const auto path = std::filesystem::path(folder) / "sender.stn";
    std::ofstream(path) << declarations;
    gstation sender(services);
    if (sender.loadStation(path.string()).code != gloadCode::ok) std::abort();
    fmemoryStream records;
    records.setProtocolVersion(520);
    sender.registers().forEach([&](gregister& r) { r.transmitDeclaration(records); });
    world->records = records.bytes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    resetMirror();
    fmemoryStream stream(std::vector<uint8_t>(data + 1, data + size));
    stream.setProtocolVersion(versions[(data[0] & 0x0F) % std::size(versions)]);
    const bool declarationRecords = (data[0] & 0x80) != 0;
    try {
        while (stream.remaining()) {
            if (declarationRecords) {
                readDeclaration(*world->mirror, stream);
            } else {
                receiveRegisterMessage(world->mirror->registers(), stream, readByte(stream));
            }
        }
    } catch (fsocketError) {
        // The connection that sent this would end here.
    }
    return 0;
}
