// Reading an image library file: the default image, decoded at once, then the
// index of the named images (name, header, where the pixel data starts), whose
// data is read and decoded only on first use. A library that breaks a rule of the
// file format is invalid; the check says which rule, and where.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/gstr.h"
#include "foundation/jhashDatabaseTable.h"
#include "net/bitmap.h"
#include "net/imageLibraryFile.h"
#include "net/imageRuns.h"

namespace korval {

// ORDER: imageLibraryReader.cpp describe() names each fault.
enum class glibraryFault {
    none,
    defaultHeader,  // the file is shorter than the default image's header
    defaultData,    // the default image's data is cut short or does not decode
    nameCut,        // the file ends inside a name
    emptyName,
    longName,       // a name longer than 65535 bytes, more than the network can carry
    duplicateName,
    imageHeader,    // the file ends inside a named image's header
    dataCut,        // the file ends inside a named image's data
};

struct glibraryCheck {
    glibraryFault fault = glibraryFault::none;
    gstr name;          // the named image at fault (null for the default image)
    int64_t position = 0;  // where in the file the fault was found
    gdecodeResult decodeResult = gdecodeResult::decoded;  // for defaultData

    bool isValid() const { return fault == glibraryFault::none; }
};

// An English sentence for the tools: "a second image is named \"pump\"".
std::string describe(const glibraryCheck& check);

// Reads file into defaultImage and images (which the caller has emptied). On a
// fault, what was read before it stays in defaultImage and images.
glibraryCheck readImageLibrary(const gimageLibraryFile& file, gbitmap& defaultImage, jhashDatabaseTable<gbitmap>& images);

// Reads and decodes the data of a pending image (throws "image not pending in
// loadPendingImage()" for any other). Data the file no longer holds is missingBytes.
gdecodeResult loadPendingImage(const gimageLibraryFile& file, gbitmap& image);

}  // namespace korval
