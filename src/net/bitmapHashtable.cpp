// gbitmapHashtable: opening and closing the library, and decoding on first use.
#include "net/bitmapHashtable.h"

#include "foundation/messageText.h"
#include "net/defaultImage.h"
#include "platform/operatorInterface.h"
#include "platform/settingsStore.h"

namespace korval {

namespace {

// The bucket count fixes the order in which images are sent to remote computers.
constexpr uint32_t imageBuckets = 100;

}  // namespace

gbitmapHashtable::gbitmapHashtable(gsettingsStore& machineSettings, goperatorInterface& operatorInterface)
    : machineSettings_(machineSettings), operatorInterface_(operatorInterface), images_(imageBuckets) {
    // The built-in default is in place before any library is opened.
    installBuiltInDefault();
}

bool gbitmapHashtable::openFile(bool ask) {
    return openFile(machineSettings_.readText("Settings", "ImageLib", ""), ask);
}

bool gbitmapHashtable::openFile(const std::string& path, bool ask) {
    libraryState state;
    {
        // The lock covers only the opening itself. It is released before the operator is asked.
        std::lock_guard guard(lock_);
        if (file_.isOpen()) throw "file already open in gbitmapHashtable::openFile()";
        state = openLibrary(path);
    }
    if (state == libraryState::usable) return true;
    if (state == libraryState::notOpened) return false;
    // Without asking, an invalid library is accepted, and the table keeps what openLibrary left.
    if (!ask) return true;
    // path_ was set by openLibrary, so the message names the path that was tried.
    gstr message = fillMessage(invalidImageLibraryMessage, {path_});
    return operatorInterface_.messageBox(message.view(), gmessageButtons::OkCancel, gmessageIcon::Warning) ==
           gmessageAnswer::Ok;
}

gbitmapHashtable::libraryState gbitmapHashtable::openLibrary(const std::string& path) {
    path_ = path;
    // Everything from a previous library is dropped before the new one is read.
    images_.clear();
    defaultImage_ = gbitmap();
    lastCheck_ = {};
    if (path_.empty() || !file_.open(path_)) {
        installBuiltInDefault();
        // With no path, the built-in default alone is usable. A path that does not open gives
        // notOpened, still with the built-in default.
        return path_.empty() ? libraryState::usable : libraryState::notOpened;
    }
    lastCheck_ = readImageLibrary(file_, defaultImage_, images_);
    if (lastCheck_.isValid()) return libraryState::usable;
    // What was kept of an invalid library is its default image, when that loaded.
    closeFileLocked();
    // The library's default image is kept only if it was decoded; otherwise the built-in one
    // replaces it.
    if (defaultImage_.dataPosition() != gbitmap::decodedPosition) installBuiltInDefault();
    return libraryState::invalid;
}

void gbitmapHashtable::closeFile() {
    std::lock_guard guard(lock_);
    closeFileLocked();
}

// The caller holds lock_.
void gbitmapHashtable::closeFileLocked() {
    file_.close();
    images_.clear();
}

void gbitmapHashtable::installBuiltInDefault() {
    defaultImage_ = gbitmap();
    defaultImage_.makeBuiltIn(builtInDefaultPicture());
}

const gdecodedImage& gbitmapHashtable::picture(gbitmap& image) {
    std::lock_guard guard(lock_);
    return pictureLocked(image);
}

const gdecodedImage& gbitmapHashtable::pictureLocked(gbitmap& image) {
    // A pending image is decoded from the open file on its first use. Once the file is closed, it
    // is marked undecodable and draws empty.
    if (image.isPending()) {
        if (file_.isOpen()) {
            loadPendingImage(file_, image);
        } else {
            image.markUndecodable();
        }
    }
    return image.picture();
}

}  // namespace korval
