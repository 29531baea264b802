// The image block of the state transfer: gbitmapHashtable::writeImages on the
// station computer and readImages on the remote computer. Records are gathered
// under the image lock and written after it, and read whole before the table is
// touched, so no lock is held while the peer is slow.
#include "net/bitmapHashtable.h"

#include <algorithm>
#include <vector>

#include "net/imageRuns.h"

namespace korval {

namespace {

struct imageRecord {
    gstr name;  // null for the default image
    grectangle rectangle;
    std::vector<uint8_t> data;
};

// The most data an image of rectangle can use: 2 bytes a pixel. A rectangle that
// no library could hold (a side below 0 or above 32767) carries no data.
int64_t largestData(const grectangle& rectangle) {
    const int64_t width = int64_t(rectangle.right) - rectangle.left;
    const int64_t height = int64_t(rectangle.bottom) - rectangle.top;
    const int64_t side = gdecodedImage::maximumSide;
    if (width < 0 || height < 0 || width > side || height > side) return 0;
    return 2 * width * height;
}

void writeRecord(fbyteStream& stream, const imageRecord& record) {
    writeByte(stream, imageRecordStart);
    writeString(stream, record.name);
    for (int32_t side : {record.rectangle.left, record.rectangle.top, record.rectangle.right, record.rectangle.bottom}) {
        writeLong(stream, uint32_t(side));
    }
    writeLong(stream, uint32_t(record.data.size()));
    if (!record.data.empty()) stream.write(record.data.data(), uint32_t(record.data.size()));
}

// The data arrives in blocks, so a peer announcing more than it sends costs no
// more memory than it sent.
std::vector<uint8_t> readData(fbyteStream& stream, uint32_t size) {
    constexpr uint32_t blockSize = 65536;
    std::vector<uint8_t> data;
    while (data.size() < size) {
        const uint32_t count = std::min<uint32_t>(blockSize, size - uint32_t(data.size()));
        data.resize(data.size() + count);
        stream.read(data.data() + data.size() - count, count);
    }
    return data;
}

imageRecord readRecord(fbyteStream& stream) {
    imageRecord record;
    record.name = readString(stream);
    record.rectangle.left = int32_t(readLong(stream));
    record.rectangle.top = int32_t(readLong(stream));
    record.rectangle.right = int32_t(readLong(stream));
    record.rectangle.bottom = int32_t(readLong(stream));
    const uint32_t size = readLong(stream);
    if (size > largestData(record.rectangle)) throw fsocketBadData;
    record.data = readData(stream, size);
    return record;
}

}  // namespace

uint32_t gbitmapHashtable::transferItemCount() const {
    uint32_t count = 1;
    images_.forEach([&count](const gbitmap& image) { count += image.isLocalOnly() ? 0 : 1; });
    return count;
}

void gbitmapHashtable::writeImages(fbyteStream& stream) {
    std::vector<imageRecord> records;
    {
        std::lock_guard guard(lock_);
        auto recordOf = [this](gbitmap& image) {
            return imageRecord{image.name(), image.rectangle(), encodeImageRuns(pictureLocked(image))};
        };
        records.push_back(recordOf(defaultImage_));  // the default image has no name
        images_.forEach([&](gbitmap& image) {
            if (!image.isLocalOnly()) records.push_back(recordOf(image));
        });
    }
    writeByte(stream, imageBlockStart);
    for (const imageRecord& record : records) writeRecord(stream, record);
    writeByte(stream, imageBlockEnd);
}

void gbitmapHashtable::readImages(fbyteStream& stream, gblockStart start) {
    if (start == gblockStart::toRead && readByte(stream) != imageBlockStart) throw fsocketBadData;
    {
        std::lock_guard guard(lock_);
        closeFileLocked();
        installBuiltInDefault();
        path_.clear();
        lastCheck_ = {};
    }
    for (bool first = true;; first = false) {
        const uint8_t code = readByte(stream);
        if (code == imageBlockEnd) return;
        if (code != imageRecordStart) throw fsocketBadData;
        imageRecord record = readRecord(stream);
        if (!first && record.name.isEmpty()) throw fsocketBadData;
        std::lock_guard guard(lock_);
        int32_t created = 0;
        gbitmap& image = first ? defaultImage_ : *images_.crossReference(record.name, created);
        image.decode(record.rectangle, record.data);
    }
}

}  // namespace korval
