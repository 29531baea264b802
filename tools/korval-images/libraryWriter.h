// Writing an image library file: the default image, then each named image (its
// name and a zero byte), each with its 12-byte header and its run-length data.
#pragma once

#include <string>
#include <vector>

#include "net/bitmap.h"
#include "net/decodedImage.h"

namespace korval {

struct glibraryEntry {
    std::string name;  // unused for the default image
    grectangle rectangle;  // its width and height are the picture's
    gdecodedImage picture;
};

// Whether an image whose rectangle starts at left, top has an origin the file
// format can hold.
bool fitsLibraryOrigin(int32_t left, int32_t top);

// Checks that every entry fits the file format (distinct non-empty names without
// zero bytes, origins within 16 bits) before writing; the file appears whole or
// not at all. False with error set.
bool writeImageLibrary(const std::string& path, const glibraryEntry& defaultImage,
                       const std::vector<glibraryEntry>& images, std::string& error);

}  // namespace korval
