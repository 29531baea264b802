// gbitmapHashtable: the images of one station by name, its default image and the
// image library file they come from, which stays open so that pixel data is read
// only when an image is first drawn. The local station's table opens the library
// configured in the machine setting Settings\ImageLib; a remote station's table is
// filled by the state transfer (writeImages on the station, readImages remotely).
//
// Threads: the table's structure belongs to the thread that opens, closes and
// fills it (the user-interface thread); the image lock keeps that thread and a
// drawing thread decoding on first use from using the file at the same time. No
// lock is held while the operator is asked or while a stream is read or written.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "foundation/jhashDatabaseTable.h"
#include "net/bitmap.h"
#include "net/byteStream.h"
#include "net/imageLibraryFile.h"
#include "net/imageLibraryReader.h"

namespace korval {

class gsettingsStore;
class goperatorInterface;

// The question asked about an invalid library (^1 = its path), answered OK or Cancel.
inline constexpr const char* invalidImageLibraryMessage =
    "The fichier ^1 n'est pas une collection d'images K.O.R.V.A.L. valide.";

// The state transfer's image block: its start, each record, its end.
inline constexpr uint8_t imageBlockStart = 0x26;
inline constexpr uint8_t imageRecordStart = 0x27;
inline constexpr uint8_t imageBlockEnd = 0x28;

class gbitmapHashtable {
public:
    gbitmapHashtable(gsettingsStore& machineSettings, goperatorInterface& operatorInterface);
    gbitmapHashtable(const gbitmapHashtable&) = delete;
    gbitmapHashtable& operator=(const gbitmapHashtable&) = delete;

    // Opens the configured library. True when the table is usable: no library
    // configured (the built-in default image alone), a valid library, or an invalid
    // one that the operator chose to go on with (OK) when ask is set, or always
    // when it is not. False when the configured file does not open, or the operator
    // cancels. Throws "file already open in gbitmapHashtable::openFile()".
    bool openFile(bool ask);
    // The same with the library at path instead of the configured one (empty: none).
    bool openFile(const std::string& path, bool ask);
    // Closes the library file and empties the table; the default image stays.
    // Images that were never drawn could not be read any more.
    void closeFile();

    // The image of that name, or null.
    gbitmap* find(const gstr& name) const { return images_.find(name); }
    gbitmap& defaultImage() { return defaultImage_; }
    // The picture of image, read and decoded on its first use; an undecodable
    // image has an empty picture.
    const gdecodedImage& picture(gbitmap& image);

    const std::string& path() const { return path_; }
    // Why the last library opened was invalid (valid when it was not).
    const glibraryCheck& lastCheck() const { return lastCheck_; }
    uint32_t count() const { return images_.count(); }
    // Calls f(gbitmap&) for each named image, in bucket order.
    template <class F>
    void forEach(F&& f) const { images_.forEach(f); }

    // Items the image block adds to the state transfer's count: the block itself
    // and each image sent.
    uint32_t transferItemCount() const;
    // The image block: the default image, then every image that is not local-only,
    // each encoded afresh from its picture.
    void writeImages(fbyteStream& stream);
    // Replaces the table by the block's images; the first record is the default
    // image. Throws fsocketBadData for a malformed block. A reader that took the
    // block's start code to tell what follows says so.
    enum class gblockStart { toRead, alreadyRead };
    void readImages(fbyteStream& stream, gblockStart start = gblockStart::toRead);

private:
    enum class libraryState { usable, notOpened, invalid };

    libraryState openLibrary(const std::string& path);
    void installBuiltInDefault();
    const gdecodedImage& pictureLocked(gbitmap& image);
    void closeFileLocked();

    gsettingsStore& machineSettings_;
    goperatorInterface& operatorInterface_;
    std::mutex lock_;
    jhashDatabaseTable<gbitmap> images_;
    gbitmap defaultImage_;
    gimageLibraryFile file_;
    std::string path_;
    glibraryCheck lastCheck_;
};

}  // namespace korval
