// Decoding runs in two passes over one walker (check, then fill) and encoding
// them back from a decoded picture.
#include "net/imageRuns.h"

#include "net/imagePalette.h"

namespace korval {

namespace {

// The count byte holds count - 1, so 255 stands for 256 pixels, the most one run carries.
constexpr uint32_t longestRun = 256;

// Calls run(x, y, count, value) for each run of data, in order, as long as every
// rule holds; answers the first rule broken.
template <class Run>
gdecodeResult walkRuns(std::span<const uint8_t> data, int32_t width, int32_t height, Run&& run) {
    size_t at = 0;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width;) {
            // Checked before each run so data[at + 1] stays inside data; at never passes
            // data.size(), so the subtraction cannot wrap.
            if (data.size() - at < 2) return gdecodeResult::missingBytes;
            const uint8_t value = data[at];
            // Bytes 7, 3 are four pixels of palette index 7.
            const int32_t count = data[at + 1] + 1;
            at += 2;
            if (value >= paletteSize && value != gdecodedImage::transparent) return gdecodeResult::invalidValue;
            // Runs never wrap into the next row: with width 10 and x at 8, a count of 3 is
            // runPastRow.
            if (count > width - x) return gdecodeResult::runPastRow;
            run(x, y, count, value);
            x += count;
        }
    }
    // A width or height of 0 has no runs, so only empty data decodes.
    return at == data.size() ? gdecodeResult::decoded : gdecodeResult::bytesLeftOver;
}

}  // namespace

const char* describe(gdecodeResult result) {
    switch (result) {
        case gdecodeResult::decoded: return "decoded";
        case gdecodeResult::badSize: return "its width or height is out of range";
        case gdecodeResult::missingBytes: return "its pixel data ends too soon";
        case gdecodeResult::invalidValue: return "its pixel data holds a value that is no colour";
        case gdecodeResult::runPastRow: return "a run of its pixel data goes past the end of its row";
        case gdecodeResult::bytesLeftOver: return "its pixel data goes on after the last pixel";
    }
    return "unknown";
}

gdecodeResult decodeImageRuns(std::span<const uint8_t> data, int32_t width, int32_t height, gdecodedImage& image) {
    if (width < 0 || height < 0 || width > gdecodedImage::maximumSide || height > gdecodedImage::maximumSide) {
        return gdecodeResult::badSize;
    }
    // The first pass only checks, so bad data allocates nothing; the second cannot fail on data
    // that passed, so its answer is ignored.
    gdecodeResult checked = walkRuns(data, width, height, [](int32_t, int32_t, int32_t, uint8_t) {});
    if (checked != gdecodeResult::decoded) return checked;
    gdecodedImage decoded(width, height);
    walkRuns(data, width, height, [&decoded](int32_t x, int32_t y, int32_t count, uint8_t value) {
        decoded.setPixels(x, y, count, value);
    });
    image = std::move(decoded);
    return gdecodeResult::decoded;
}

std::vector<uint8_t> encodeImageRuns(const gdecodedImage& image) {
    std::vector<uint8_t> data;
    for (int32_t y = 0; y < image.height(); ++y) {
        for (int32_t x = 0; x < image.width();) {
            const uint8_t value = image.pixel(x, y);
            uint32_t count = 1;
            // A run ends at 256 pixels, at the row's end or at a different value: 300 equal pixels
            // of value v become v, 255 then v, 43.
            while (count < longestRun && x + int32_t(count) < image.width() && image.pixel(x + int32_t(count), y) == value) {
                ++count;
            }
            data.push_back(value);
            data.push_back(uint8_t(count - 1));
            x += int32_t(count);
        }
    }
    return data;
}

}  // namespace korval
