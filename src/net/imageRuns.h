// The run-length encoding of image pixels, shared by image library files and the
// image block of the state transfer: 2-byte runs (a value, then a count meaning
// count + 1 pixels), rows top to bottom, pixels left to right. Values 0 to 215 are
// palette indexes, 255 is transparent, 216 to 254 are invalid.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "net/decodedImage.h"

namespace korval {

// ORDER: imageRuns.cpp describe() names each result.
enum class gdecodeResult {
    decoded,
    badSize,        // a width or height below 0 or above 32767
    missingBytes,   // the data ends before the last pixel
    invalidValue,   // a value from 216 to 254
    runPastRow,     // a run longer than what remains of its row
    bytesLeftOver,  // data after the last pixel
};

// An English phrase for the tools' messages ("a run goes past the end of its row").
const char* describe(gdecodeResult result);

// Checks the whole of data before anything is allocated, so the picture's size is
// bounded by the data itself; image is left unchanged unless the answer is decoded.
gdecodeResult decodeImageRuns(std::span<const uint8_t> data, int32_t width, int32_t height, gdecodedImage& image);

// Each run the longest stretch of equal values within a row, up to 256 pixels.
std::vector<uint8_t> encodeImageRuns(const gdecodedImage& image);

}  // namespace korval
