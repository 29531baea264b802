// Opening a station document.
#include "station/stationDocument.h"

#include <filesystem>

#include "foundation/messageText.h"
#include "platform/operatorInterface.h"

namespace korval {

gloadOutcome openStation(gstation& station, const std::string& path) {
    gloadOutcome outcome = station.loadStation(path);
    const gloadCode code = outcome.code;
    // Failures to open the file or its image library get no message box here; every other failing
    // code shows the file's absolute path.
    if (code != gloadCode::ok && code != gloadCode::openFailed && code != gloadCode::imageLibrary) {
        std::string fullPath = std::filesystem::absolute(path).string();
        gstr message = fillMessage(invalidStationMessage, {fullPath}, '%');
        station.services().operatorInterface.messageBox(message.view(), gmessageButtons::Ok, gmessageIcon::Error);
    }
    // The outcome is returned whether or not a message was shown.
    return outcome;
}

}  // namespace korval
