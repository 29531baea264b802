// Writing an image library file through a temporary file renamed into place.
#include "libraryWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

#include "net/imageRuns.h"

namespace korval {

namespace {

// Writes the low 16 bits of value, high byte first: -5 becomes 0xFF 0xFB. Larger values would
// wrap, so callers check ranges first.
void putSigned16(std::string& out, int32_t value) {
    out.push_back(char(uint16_t(value) >> 8));
    out.push_back(char(uint16_t(value) & 0xFF));
}

// The header is 12 bytes: the origin as -left and -top, then width and height, 16 bits each, then
// a 4-byte length of the run data. The data follows it.
void putImage(std::string& out, const glibraryEntry& entry) {
    std::vector<uint8_t> data = encodeImageRuns(entry.picture);
    putSigned16(out, -entry.rectangle.left);
    putSigned16(out, -entry.rectangle.top);
    putSigned16(out, entry.picture.width());
    putSigned16(out, entry.picture.height());
    // The length goes high byte first, using shifts 24, 16, 8 and 0. For example, 300 bytes gives
    // 00 00 01 2C.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char(data.size() >> shift & 0xFF));
    out.append(data.begin(), data.end());
}

// Returns an empty string when the entry fits. The default image has no name in the file, so only
// its origin is checked.
std::string checkEntry(const glibraryEntry& entry, bool named) {
    const std::string which = named ? "image \"" + entry.name + "\"" : "the default image";
    if (named && entry.name.empty()) return "an image has an empty name";
    // Names end at a zero byte in the file, so an inner zero would cut the name short on reading.
    if (named && entry.name.find('\0') != std::string::npos) return which + ": a name cannot hold a zero byte";
    if (named && entry.name.size() > 65535) return which + ": a name cannot be longer than 65535 bytes";
    if (!fitsLibraryOrigin(entry.rectangle.left, entry.rectangle.top)) return which + ": its origin is beyond 16 bits";
    return {};
}

bool writeWhole(const std::string& path, const std::string& content, std::string& error) {
    // The content goes to path plus ".part" first. Only a fully written, closed file is renamed
    // over path, and any failure removes the part file, so an existing library stays as it was.
    const std::string temporary = path + ".part";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
    // errno is saved before fclose can change it. A close failure replaces the cause only when the
    // write itself went through.
    int savedErrno = errno;
    if (std::fclose(file) != 0 && written) {
        written = false;
        savedErrno = errno;
    }
    if (written && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
    // When the write succeeded, the failure was the rename's, so its errno is the one to report.
    if (written) savedErrno = errno;
    error = std::strerror(savedErrno);
    std::remove(temporary.c_str());
    return false;
}

// Stops at the first problem. The set catches repeats: for names "a", "b", "a", the third entry
// gives the error.
std::string checkEntries(const glibraryEntry& defaultImage, const std::vector<glibraryEntry>& images) {
    std::string error = checkEntry(defaultImage, false);
    std::set<std::string> names;
    for (size_t i = 0; i < images.size() && error.empty(); ++i) {
        error = checkEntry(images[i], true);
        if (error.empty() && !names.insert(images[i].name).second) error = "two images are named \"" + images[i].name + "\"";
    }
    return error;
}

}  // namespace

// With left 32768, -left is -32768 and still fits. With left -32767 it is 32767. With left 32769
// the origin is refused.
bool fitsLibraryOrigin(int32_t left, int32_t top) {
    // The header holds the origin, -left and -top, in signed 16 bits.
    auto fits = [](int32_t side) { return side >= -32767 && side <= 32768; };
    return fits(left) && fits(top);
}

// Nothing is written unless every entry passes. The default image comes first with no name, then
// each named image in the given order.
bool writeImageLibrary(const std::string& path, const glibraryEntry& defaultImage,
                       const std::vector<glibraryEntry>& images, std::string& error) {
    error = checkEntries(defaultImage, images);
    if (!error.empty()) return false;
    std::string content;
    putImage(content, defaultImage);
    for (const glibraryEntry& entry : images) {
        content.append(entry.name);
        content.push_back('\0');
        putImage(content, entry);
    }
    return writeWhole(path, content, error);
}

}  // namespace korval
