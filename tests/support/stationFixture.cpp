// Test support: the station fixture.
#include "support/stationFixture.h"

#include <fstream>

#include "support/temporaryHome.h"

namespace korval::test {

// The settings file lives in a fresh folder, so every test starts with no saved settings; the
// station takes references to ui, events and settings, which are declared before it.
stationFixture::stationFixture()
    : settings(std::make_unique<gsettingsStore>(freshFolder("settings") / "machine.settings")),
      station(std::make_unique<gstation>(gstationServices{ui, events, *settings})) {}

gloadOutcome stationFixture::load(const std::string& text, const std::string& fileName) {
    auto path = freshFolder() / fileName;
    // The temporary stream is closed at the end of this statement, so the whole text is on disk
    // before loadStation reads it.
    std::ofstream(path, std::ios::binary) << text;
    return station->loadStation(path.string());
}

}  // namespace korval::test
