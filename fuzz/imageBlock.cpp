// Fuzz target: arbitrary bytes as the image block of a state transfer. Reading
// either fills the table or throws fsocketError (any other exception is a fault);
// a table that was filled is sent again and must arrive unchanged.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "net/bitmapHashtable.h"
#include "net/memoryStream.h"
#include "platform/operatorInterface.h"
#include "platform/settingsStore.h"

namespace {

using namespace korval;

// Answers every message box with Cancel, so no prompt needs a person during fuzzing.
class silentOperator final : public goperatorInterface {
public:
    gmessageAnswer messageBox(std::string_view, gmessageButtons, gmessageIcon) override { return gmessageAnswer::Cancel; }
};

// Built once in LLVMFuzzerInitialize and reused for every input; both tables share one settings
// store.
struct blockWorld {
    silentOperator ui;
    std::unique_ptr<gsettingsStore> settings;
    std::unique_ptr<gbitmapHashtable> first, second;
};

// Heap-allocated and never freed, so the tables last for the whole fuzzing run.
blockWorld* world = nullptr;

void check(bool condition) {
    if (!condition) std::abort();
}

// Compares rectangle, colour bits and mask bits; a null copy aborts, since it means an image was
// lost in transfer.
void checkSame(gbitmapHashtable& a, gbitmap& image, gbitmapHashtable& b, gbitmap* copy) {
    check(copy != nullptr);
    check(copy->rectangle() == image.rectangle());
    check(b.picture(*copy).colourBits() == a.picture(image).colourBits());
    check(b.picture(*copy).maskBits() == a.picture(image).maskBits());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // mkdtemp replaces the six X characters in place, so folder then holds the created directory's
    // path.
    char folder[] = "/tmp/korval-fuzz-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    setenv("KORVAL_HOME", folder, 1);
    world = new blockWorld;
    world->settings = std::make_unique<gsettingsStore>(std::filesystem::path(folder) / "machine.settings");
    world->first = std::make_unique<gbitmapHashtable>(*world->settings, world->ui);
    world->second = std::make_unique<gbitmapHashtable>(*world->settings, world->ui);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gbitmapHashtable& first = *world->first;
    fmemoryStream input(std::vector<uint8_t>(data, data + size));
    try {
        // Only fsocketError is a rejection; any other exception escapes and ends the run as a
        // finding.
        first.readImages(input);
    } catch (fsocketError) {
        return 0;
    }
    // Round trip: the rewritten block must be fully consumed and give the same image count.
    fmemoryStream again;
    first.writeImages(again);
    gbitmapHashtable& second = *world->second;
    second.readImages(again);
    check(again.remaining() == 0 && second.count() == first.count());
    checkSame(first, first.defaultImage(), second, &second.defaultImage());
    // Each image is looked up by name in the second table.
    first.forEach([&](gbitmap& image) { checkSame(first, image, second, second.find(image.name())); });
    return 0;
}
