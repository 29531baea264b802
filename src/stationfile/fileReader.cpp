// gfileReader: opening a station file with its sharing rules and the Retry/Cancel
// question, the 4096-byte read buffer with one byte of push-back, and the word and
// line operations the declaration parser is built on.
// Buffer invariant: the file's own offset is bufferStart_ + valid_; position() is
// bufferStart_ + next_. Unbuffered readers keep valid_ = next_ = 0.
#include "stationfile/fileReader.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "foundation/messageText.h"
#include "stationfile/stationKeywordTable.h"

namespace korval {

namespace {

// One read call, retried when a signal interrupts it; an error reads as end of file.
uint32_t readOnce(int fd, char* into, uint32_t count) {
    for (;;) {
        ssize_t got = ::read(fd, into, count);
        if (got >= 0) return static_cast<uint32_t>(got);
        if (errno != EINTR) return 0;
    }
}

uint32_t readFully(int fd, char* into, uint32_t count) {
    uint32_t done = 0;
    while (done < count) {
        uint32_t got = readOnce(fd, into + done, count - done);
        if (got == 0) break;
        done += got;
    }
    return done;
}

constexpr uint64_t everyByte(uint8_t byte) { return 0x0101010101010101ull * byte; }

// The top bit of each byte of the eight that is blank (isBlankByte): a blank is
// 0x20, or 9 to 13 in the low seven bits with the top bit clear. No sum carries
// out of its byte, so every byte's answer is exact.
uint64_t blankBytes(uint64_t bytes) {
    const uint64_t low = bytes & everyByte(0x7f);
    const uint64_t control = (low + everyByte(0x80 - '\t')) & ~(low + everyByte(0x80 - '\r' - 1)) & ~bytes;
    const uint64_t spaces = bytes ^ everyByte(' ');
    const uint64_t space = ~(((spaces & everyByte(0x7f)) + everyByte(0x7f)) | spaces);
    return (control | space) & everyByte(0x80);
}

// The index of the first blank in text[from, length), or length; eight bytes at a
// time where the byte order lets the lowest set bit name the first byte.
uint32_t firstBlank(const char* text, uint32_t from, uint32_t length) {
    if constexpr (std::endian::native == std::endian::little) {
        for (; length - from >= 8; from += 8) {
            uint64_t bytes;
            std::memcpy(&bytes, text + from, sizeof bytes);
            if (const uint64_t blanks = blankBytes(bytes)) return from + std::countr_zero(blanks) / 8;
        }
    }
    while (from < length && !isBlankByte(text[from])) ++from;
    return from;
}

// bytes[from, to) without the blanks around them.
std::string_view trimmedBytes(const char* bytes, uint32_t from, uint32_t to) {
    while (from < to && isBlankByte(bytes[from])) ++from;
    while (to > from && isBlankByte(bytes[to - 1])) --to;
    return {bytes + from, to - from};
}

// Appends c, the byte just read, with the buffered bytes after it up to the first
// blank (the line feed is one), in one append, and steps next past them. A byte
// read through the buffer is always buffer[next - 1]; next is 0 only when nothing
// is buffered. Runs never take a line feed, so the line count stands.
void takeWordRun(gstr& out, char c, const char* buffer, uint32_t& next, uint32_t valid) {
    if (next == 0) {
        out.append(c);
        return;
    }
    const uint32_t stop = firstBlank(buffer, next, valid);
    out.append(buffer + next - 1, stop - next + 1);
    next = stop;
}

// The same for a run that only a line feed ends.
void takeLineRun(gstr& out, char c, const char* buffer, uint32_t& next, uint32_t valid) {
    if (next == 0) {
        out.append(c);
        return;
    }
    const void* feed = std::memchr(buffer + next, '\n', valid - next);
    const uint32_t stop = feed ? static_cast<uint32_t>(static_cast<const char*>(feed) - buffer) : valid;
    out.append(buffer + next - 1, stop - next + 1);
    next = stop;
}

uint32_t countLineFeeds(const char* bytes, uint32_t count) {
    uint32_t feeds = 0;
    for (uint32_t i = 0; i < count; ++i) feeds += bytes[i] == '\n';
    return feeds;
}

int openFlags(gopenMode mode) {
    switch (mode) {
        case gopenMode::read: return O_RDONLY;
        case gopenMode::createExclusive: return O_WRONLY | O_CREAT | O_EXCL;
        case gopenMode::readWriteAppend: return O_RDWR | O_CREAT;
    }
    return O_RDONLY;
}

// Readers share the file with each other; writers hold it alone. Advisory locks
// only keep out other programs that lock as well.
int lockOperation(gopenMode mode) { return (mode == gopenMode::read ? LOCK_SH : LOCK_EX) | LOCK_NB; }

// The open file, or -1 with errno telling why. A directory is refused: it would
// read as an empty file.
int openLocked(const char* path, gopenMode mode) {
    if (!path || !*path) {
        errno = EINVAL;
        return -1;
    }
    int fd = ::open(path, openFlags(mode) | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    struct stat info;
    int error = 0;
    if (fstat(fd, &info) != 0) {
        error = errno;
    } else if (S_ISDIR(info.st_mode)) {
        error = EISDIR;
    } else if (flock(fd, lockOperation(mode)) != 0) {
        error = errno;
    }
    if (error == 0) return fd;
    ::close(fd);
    errno = error;
    return -1;
}

}  // namespace

const char* openFailureMessage(gopenFailure cause) {
    switch (cause) {
        case gopenFailure::generic: break;
        case gopenFailure::notFound: return "Le fichier %1 n'a pas pu été trouvé.";
        case gopenFailure::badPath: return "Le nom %1 n'est pas un nom de fichier valide.";
        case gopenFailure::tooManyFiles:
            return "Le fichier %1 n'a pas pu été ouvert. Il y a déjà trop de fichiers ouverts.";
        case gopenFailure::accessDenied: return "Vous n'avez pas permission d'ouvrir le fichier %1.";
        case gopenFailure::hardware: return "Il y a eu une erreur de matériel en essayant d'ouvrir le fichier %1.";
        case gopenFailure::sharing: return "Le fichier %1 est utilisé par un autre programme.";
    }
    return "Le fichier %1 n'a pas pu été ouvert.";
}

gopenFailure openFailureFromErrno(int error) {
    switch (error) {
        case ENOENT: return gopenFailure::notFound;
        case ENAMETOOLONG:
        case ENOTDIR:
        case EINVAL: return gopenFailure::badPath;
        case EMFILE:
        case ENFILE: return gopenFailure::tooManyFiles;
        case EACCES:
        case EPERM: return gopenFailure::accessDenied;
        case EIO: return gopenFailure::hardware;
        case EWOULDBLOCK: return gopenFailure::sharing;
        default: return gopenFailure::generic;
    }
}

gfileReader::~gfileReader() { close(); }

bool gfileReader::open(const char* path, gopenMode mode, gbuffering buffering, goperatorInterface* askRetry) {
    close();
    for (;;) {
        fd_ = openLocked(path, mode);
        if (fd_ >= 0) break;
        if (!askRetry) return false;
        const char* message = openFailureMessage(openFailureFromErrno(errno));
        gstr text = fillMessage(message, {path ? path : ""}, '%');
        if (askRetry->messageBox(text.view(), gmessageButtons::RetryCancel, gmessageIcon::Error) !=
            gmessageAnswer::Retry) {
            return false;
        }
    }
    buffered_ = buffering == gbuffering::buffered;
    if (mode == gopenMode::readWriteAppend) {
        off_t end = lseek(fd_, 0, SEEK_END);
        bufferStart_ = end < 0 ? 0 : end;
    }
    return true;
}

void gfileReader::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    next_ = valid_ = 0;
    bufferStart_ = 0;
    line_ = 1;
    wordLine_ = 0;
}

uint32_t gfileReader::read(void* buffer, uint32_t count) {
    if (fd_ < 0 || count == 0) return 0;
    char* into = static_cast<char*>(buffer);
    uint32_t done = 0;
    if (!buffered_) {
        done = readFully(fd_, into, count);
        bufferStart_ += done;
    } else {
        done = takeBuffered(into, count);
        uint32_t wanted = count - done;
        if (wanted > 0 && wanted < bufferSize) {
            refill();
            done += takeBuffered(into + done, wanted);
        } else if (wanted > 0) {
            bufferStart_ += valid_;
            next_ = valid_ = 0;
            uint32_t direct = readFully(fd_, into + done, wanted);
            bufferStart_ += direct;
            done += direct;
        }
    }
    line_ += countLineFeeds(into, done);
    return done;
}

uint32_t gfileReader::takeBuffered(char* into, uint32_t count) {
    uint32_t take = valid_ - next_ < count ? valid_ - next_ : count;
    if (take) std::memcpy(into, buffer_.get() + next_, take);
    next_ += take;
    return take;
}

void gfileReader::refill() {
    if (!buffer_) buffer_ = std::make_unique<char[]>(bufferSize);
    bufferStart_ += valid_;
    valid_ = readOnce(fd_, buffer_.get(), bufferSize);
    next_ = 0;
}

int gfileReader::readByte() {
    if (next_ < valid_) {
        unsigned char c = static_cast<unsigned char>(buffer_[next_++]);
        if (c == '\n') ++line_;
        return c;
    }
    unsigned char c;
    return read(&c, 1) == 1 ? c : -1;
}

void gfileReader::unread() {
    if (fd_ < 0) return;
    if (next_ > 0) {
        if (buffer_[--next_] == '\n') --line_;
        return;
    }
    // Nothing buffered before the next byte: step the file itself back.
    int64_t back = position() - 1;
    if (back < 0) return;
    char c = 0;
    if (pread(fd_, &c, 1, back) == 1 && c == '\n') --line_;
    if (lseek(fd_, back, SEEK_SET) < 0) return;
    bufferStart_ = back;
    next_ = valid_ = 0;
}

int64_t gfileReader::position() const { return bufferStart_ + next_; }

int64_t gfileReader::length() const {
    struct stat info;
    if (fd_ < 0 || fstat(fd_, &info) != 0) return 0;
    return info.st_size;
}

// Skips blanks other than the line feed and returns the first other byte, the line
// feed or -1 at end of file.
int gfileReader::skipBlanks(int c) {
    while (c >= 0 && c != '\n' && isBlankByte(static_cast<char>(c))) c = readByte();
    return c;
}

gstr gfileReader::readWord() {
    gstr word;
    readWord(word);
    return word;
}

void gfileReader::readWord(gstr& word) {
    if (readBufferedWord(word)) return;
    wordLine_ = line_;
    int c = readByte();
    if (c < 0) {
        word.clear();
        return;
    }
    word.setLength(0);
    c = skipBlanks(c);
    if (c < 0) return;
    if (c == '\n') {
        unread();
        return;
    }
    while (c >= 0 && !isBlankByte(static_cast<char>(c))) {
        takeWordRun(word, static_cast<char>(c), buffer_.get(), next_, valid_);
        if (next_ < valid_) return;  // the run stopped at the blank that ends the word, left unread
        c = readByte();
    }
    if (c >= 0) unread();
}

gstr gfileReader::readRestOfLine() {
    gstr rest;
    readRestOfLine(rest);
    return rest;
}

void gfileReader::readRestOfLine(gstr& rest) {
    if (readBufferedRestOfLine(rest)) return;
    int c = readByte();
    if (c < 0) {
        rest.clear();
        return;
    }
    rest.setLength(0);
    c = skipBlanks(c);
    if (c < 0 || c == '\n') return;
    while (c >= 0 && c != '\n') {
        takeLineRun(rest, static_cast<char>(c), buffer_.get(), next_, valid_);
        c = readByte();
    }
    rest.trim();
}

void gfileReader::skipPast(char c) {
    const int wanted = static_cast<unsigned char>(c);
    for (int got = readByte(); got >= 0 && got != wanted;) got = readByte();
}

gkeywordLine readKeywordLine(gfileReader& reader) {
    gkeywordLine line;
    reader.readKeywordLine(line);
    return line;
}

void gfileReader::readKeywordLine(gkeywordLine& line) {
    line.id = -1;
    if (readBufferedKeywordLine(line)) return;
    readWord(line.word);
    if (line.word.isNull()) {
        line.result = gkeywordLine::endOfFile;
    } else if (line.word.isEmpty() || line.word[0] == '#') {
        skipPast('\n');
        line.result = gkeywordLine::skipped;
    } else if ((line.id = lookupStationKeyword(line.word.view())) < 0) {
        line.result = gkeywordLine::unknown;
    } else {
        readRestOfLine(line.value);
        if (line.value.isNull()) line.value.setLength(0);
        line.result = gkeywordLine::keyword;
    }
}

// Leaves the reader where the byte-by-byte path would: past the line feed, or
// after the word of an unknown line, whose rest stays unread.
bool gfileReader::readBufferedKeywordLine(gkeywordLine& line) {
    if (next_ >= valid_) return false;
    const char* start = buffer_.get() + next_;
    const void* feed = std::memchr(start, '\n', valid_ - next_);
    if (!feed) return false;
    const auto length = static_cast<uint32_t>(static_cast<const char*>(feed) - start);
    wordLine_ = line_;
    uint32_t first = 0;
    while (first < length && isBlankByte(start[first])) ++first;
    const uint32_t stop = firstBlank(start, first, length);
    line.word.assign(start + first, stop - first);
    if (stop == first || start[first] == '#') {
        next_ += length + 1;
        ++line_;
        line.result = gkeywordLine::skipped;
    } else if ((line.id = lookupStationKeyword(line.word.view())) < 0) {
        next_ += stop;
        line.result = gkeywordLine::unknown;
    } else {
        const std::string_view value = trimmedBytes(start, stop, length);
        line.value.assign(value.data(), static_cast<uint32_t>(value.size()));
        next_ += length + 1;
        ++line_;
        line.result = gkeywordLine::keyword;
    }
    return true;
}

// Leaves the reader where readWord would: after the word, or before the line feed
// of a line without one.
bool gfileReader::readBufferedWord(gstr& word) {
    if (next_ >= valid_) return false;
    const char* buffer = buffer_.get();
    uint32_t first = next_;
    while (first < valid_ && buffer[first] != '\n' && isBlankByte(buffer[first])) ++first;
    const uint32_t stop = firstBlank(buffer, first, valid_);
    if (stop == valid_) return false;
    wordLine_ = line_;
    word.assign(buffer + first, stop - first);
    next_ = stop;
    return true;
}

bool gfileReader::readBufferedRestOfLine(gstr& rest) {
    if (next_ >= valid_) return false;
    const char* start = buffer_.get() + next_;
    const void* feed = std::memchr(start, '\n', valid_ - next_);
    if (!feed) return false;
    const auto length = static_cast<uint32_t>(static_cast<const char*>(feed) - start);
    const std::string_view trimmed = trimmedBytes(start, 0, length);
    rest.assign(trimmed.data(), static_cast<uint32_t>(trimmed.size()));
    next_ += length + 1;
    ++line_;
    return true;
}

}  // namespace korval
