// Reading an image library file through a small buffered cursor: names are read
// byte by byte, headers whole, and named images' data is skipped, not read.
#include "net/imageLibraryReader.h"

#include <algorithm>
#include <vector>

namespace korval {

namespace {

constexpr uint32_t headerSize = 12;
// Names longer than this are longName; readName keeps at most one byte beyond it, enough to tell,
// while still consuming the rest.
constexpr uint32_t longestName = 65535;

// Sequential reads from a library file, a block at a time.
class libraryCursor {
public:
    explicit libraryCursor(const gimageLibraryFile& file) : file_(file) {}

    int64_t position() const { return position_; }
    // Measured against the size recorded at open, not the file's current length.
    int64_t remaining() const { return file_.size() - position_; }

    bool readByte(uint8_t& byte) {
        // A block is read only when the buffer is used up; fill fails at end of file.
        if (next_ == buffer_.size() && !fill()) return false;
        byte = buffer_[next_++];
        ++position_;
        return true;
    }

    bool read(uint8_t* bytes, uint32_t count) {
        for (uint32_t i = 0; i < count; ++i) {
            if (!readByte(bytes[i])) return false;
        }
        return true;
    }

    // Moves past count bytes without reading them; false when the file is shorter.
    bool skip(int64_t count) {
        // A data size larger than what remains is refused here, never read.
        if (count > remaining()) return false;
        const int64_t buffered = int64_t(buffer_.size() - next_);
        if (count <= buffered) {
            next_ += size_t(count);
        } else {
            // A skip past the buffered bytes drops the buffer; the next readByte refills from the
            // new position_.
            buffer_.clear();
            next_ = 0;
        }
        position_ += count;
        return true;
    }

private:
    static constexpr int64_t blockSize = 4096;

    bool fill() {
        // Near the end the block shrinks to what remains: 5000 bytes left read as 4096, then 904;
        // count is 0 at end of file.
        const int64_t count = std::min(blockSize, remaining());
        if (count <= 0) return false;
        buffer_.resize(size_t(count));
        next_ = 0;
        if (file_.readAt(position_, buffer_.data(), buffer_.size())) return true;
        // Emptying the buffer keeps next_ equal to its size, so no stale bytes are handed out.
        buffer_.clear();
        return false;
    }

    const gimageLibraryFile& file_;
    std::vector<uint8_t> buffer_;
    size_t next_ = 0;         // next byte of buffer_ to hand out
    int64_t position_ = 0;    // file position of that byte
};

struct imageHeader {
    grectangle rectangle;
    uint32_t dataSize = 0;
};

// Big-endian signed 16 bits: bytes FF FE give -2.
int32_t signed16(const uint8_t* bytes) { return int16_t(uint16_t(bytes[0] << 8 | bytes[1])); }

bool readHeader(libraryCursor& cursor, imageHeader& header) {
    uint8_t bytes[headerSize];
    if (!cursor.read(bytes, headerSize)) return false;
    const int32_t originX = signed16(bytes), originY = signed16(bytes + 2);
    const int32_t width = signed16(bytes + 4), height = signed16(bytes + 6);
    // The width by height box is shifted so its origin lies at 0, 0: origin 3, 2 with size 10 by 5
    // gives left -3, top -2, right 7, bottom 3.
    header.rectangle = {-originX, -originY, width - originX, height - originY};
    // Big-endian 32-bit count of the pixel data bytes that follow the header.
    header.dataSize = uint32_t(bytes[8]) << 24 | uint32_t(bytes[9]) << 16 | uint32_t(bytes[10]) << 8 | bytes[11];
    return true;
}

// A name up to its zero byte; nameCut when the file ends after its first byte.
glibraryFault readName(libraryCursor& cursor, gstr& name, bool& endOfFile) {
    std::string bytes;
    uint8_t byte = 0;
    endOfFile = false;
    while (cursor.readByte(byte)) {
        if (byte == 0) {
            name = gstr(bytes);
            // A zero byte straight away is a name of no bytes, a fault rather than the end of the
            // index.
            if (bytes.empty()) return glibraryFault::emptyName;
            return bytes.size() > longestName ? glibraryFault::longName : glibraryFault::none;
        }
        if (bytes.size() <= longestName) bytes.push_back(char(byte));
    }
    // End of file before any byte of a name is the clean end of the index; ending partway through
    // one is nameCut.
    endOfFile = bytes.empty();
    name = gstr(bytes);
    return endOfFile ? glibraryFault::none : glibraryFault::nameCut;
}

glibraryCheck faultAt(glibraryFault fault, const libraryCursor& cursor, const gstr& name = {}) {
    glibraryCheck check;
    check.fault = fault;
    check.name = name;
    // The cursor's position when the fault was found, just after the bytes that showed it.
    check.position = cursor.position();
    return check;
}

glibraryCheck readDefaultImage(libraryCursor& cursor, const gimageLibraryFile& file, gbitmap& image) {
    imageHeader header;
    if (!readHeader(cursor, header)) return faultAt(glibraryFault::defaultHeader, cursor);
    // Built in advance: every failure below is defaultData at the data's start, differing only in
    // decodeResult.
    glibraryCheck check = faultAt(glibraryFault::defaultData, cursor);
    // The default image takes the same path as named images (pending, then loadPendingImage), only
    // at once instead of on first use.
    image.setPending(header.rectangle, header.dataSize, cursor.position());
    if (!cursor.skip(header.dataSize)) {
        image.markUndecodable();
        check.decodeResult = gdecodeResult::missingBytes;
        return check;
    }
    check.decodeResult = loadPendingImage(file, image);
    if (check.decodeResult != gdecodeResult::decoded) return check;
    return {};
}

// One named image's index entry; endOfFile when the library ends before it.
glibraryCheck readNamedImage(libraryCursor& cursor, jhashDatabaseTable<gbitmap>& images, bool& endOfFile) {
    gstr name;
    if (glibraryFault fault = readName(cursor, name, endOfFile); fault != glibraryFault::none) {
        return faultAt(fault, cursor, name);
    }
    // The index ended cleanly after the last image.
    if (endOfFile) return {};
    // Checked before the header is read, so the position reported is just after the repeated name.
    if (images.find(name)) return faultAt(glibraryFault::duplicateName, cursor, name);
    imageHeader header;
    if (!readHeader(cursor, header)) return faultAt(glibraryFault::imageHeader, cursor, name);
    // Taken before the skip: where this image's pixel data starts, for a later loadPendingImage.
    const int64_t position = cursor.position();
    if (!cursor.skip(header.dataSize)) return faultAt(glibraryFault::dataCut, cursor, name);
    int32_t created = 0;
    // Only the index entry is stored here; the pixel data stays in the file.
    images.crossReference(name, created)->setPending(header.rectangle, header.dataSize, position);
    return {};
}

}  // namespace

std::string describe(const glibraryCheck& check) {
    // Quoted once for the faults that name an image; the default image's null name gives empty
    // quotes.
    const std::string name = "\"" + std::string(check.name.view()) + "\"";
    switch (check.fault) {
        case glibraryFault::none: return "valid";
        case glibraryFault::defaultHeader: return "the file is too short for the default image's header";
        case glibraryFault::defaultData: return std::string("the default image is unusable: ") + describe(check.decodeResult);
        case glibraryFault::nameCut: return "the file ends inside the image name " + name;
        case glibraryFault::emptyName: return "an image has an empty name";
        case glibraryFault::longName: return "an image name is longer than 65535 bytes";
        case glibraryFault::duplicateName: return "a second image is named " + name;
        case glibraryFault::imageHeader: return "the file ends inside the header of image " + name;
        case glibraryFault::dataCut: return "the file ends inside the pixel data of image " + name;
    }
    // Reached only for a value outside the enumeration.
    return "unknown fault";
}

glibraryCheck readImageLibrary(const gimageLibraryFile& file, gbitmap& defaultImage, jhashDatabaseTable<gbitmap>& images) {
    libraryCursor cursor(file);
    if (glibraryCheck check = readDefaultImage(cursor, file, defaultImage); !check.isValid()) return check;
    // Stops at the first fault or at the clean end of the index; images indexed before a fault
    // stay in the table.
    for (bool endOfFile = false; !endOfFile;) {
        if (glibraryCheck check = readNamedImage(cursor, images, endOfFile); !check.isValid()) return check;
    }
    return {};
}

gdecodeResult loadPendingImage(const gimageLibraryFile& file, gbitmap& image) {
    // Only a pending image holds a data position and size to read.
    if (!image.isPending()) throw "image not pending in loadPendingImage()";
    const grectangle rectangle = image.rectangle();
    // The size was checked against the file when it was indexed; the file may have
    // shrunk since, so check again before allocating.
    if (int64_t(image.dataSize()) > file.size() - image.dataPosition()) {
        image.markUndecodable();
        return gdecodeResult::missingBytes;
    }
    std::vector<uint8_t> data(image.dataSize());
    // readAt fails on a short read, so a file changed after the size check still ends as
    // missingBytes.
    if (!file.readAt(image.dataPosition(), data.data(), data.size())) {
        image.markUndecodable();
        return gdecodeResult::missingBytes;
    }
    return image.decode(rectangle, data);
}

}  // namespace korval
