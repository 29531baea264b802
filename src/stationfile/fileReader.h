// gfileReader: the buffered reader of station files and its line and word
// operations. Files are read as bytes: a carriage return is whitespace, so CR LF
// line ends read like LF and a CR left in a value is trimmed away. A read error
// reads as end of file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

#include "foundation/gstr.h"
#include "platform/operatorInterface.h"

namespace korval {

struct gkeywordLine;

enum class gopenMode {
    read = 0,             // reading, other writers denied
    createExclusive = 1,  // a new file for writing; fails when it exists
    readWriteAppend = 2,  // open or create for reading and writing, positioned at the end
};
enum class gbuffering { buffered, unbuffered };

// Why an open failed, each cause with its message (%1 = the path).
enum class gopenFailure { generic, notFound, badPath, tooManyFiles, accessDenied, hardware, sharing };
const char* openFailureMessage(gopenFailure cause);
gopenFailure openFailureFromErrno(int error);

class gfileReader {
public:
    static constexpr uint32_t bufferSize = 4096;

    gfileReader() = default;
    gfileReader(const gfileReader&) = delete;
    gfileReader& operator=(const gfileReader&) = delete;
    ~gfileReader();

    // With an operator interface, a failure asks Retry/Cancel with the message of its
    // cause; Retry tries again, Cancel makes open fail. Without one, open just fails.
    bool open(const char* path, gopenMode mode, gbuffering buffering, goperatorInterface* askRetry);
    void close();
    bool isOpen() const { return fd_ >= 0; }

    uint32_t read(void* buffer, uint32_t count);  // 0 at end of file
    void unread();                                 // pushes back the last byte read
    int64_t position() const;
    int64_t length() const;  // 0 when not open

    // The first word of the line: null at end of file, empty when the line has no
    // further word (the line feed stays unread for the caller).
    gstr readWord();
    // The rest of the current line, its line feed consumed, trimmed.
    gstr readRestOfLine();
    // The same, into a string whose buffer is reused from line to line.
    void readWord(gstr& word);
    void readRestOfLine(gstr& rest);
    // Reads up to and including the next byte c, or to end of file.
    void skipPast(char c);
    // One line of a declaration (gkeywordLine below) into line, reusing its
    // buffers: the loader reads every line through one.
    void readKeywordLine(gkeywordLine& line);

    // 1-based number of the line the last readWord() took its word from; for
    // messages that name the line at fault.
    uint32_t wordLine() const { return wordLine_; }

private:
    int readByte();  // -1 at end of file
    int skipBlanks(int c);
    // readKeywordLine on a line that lies whole in the buffer, which most lines do:
    // the line is split where it lies instead of byte by byte. False, with nothing
    // read, when the line's feed is not buffered yet.
    bool readBufferedKeywordLine(gkeywordLine& line);
    // The same for readWord and readRestOfLine: false, with nothing read, when the
    // word or the line may go on past the buffered bytes.
    bool readBufferedWord(gstr& word);
    bool readBufferedRestOfLine(gstr& rest);
    uint32_t takeBuffered(char* into, uint32_t count);
    void refill();

    int fd_ = -1;
    std::unique_ptr<char[]> buffer_;  // allocated on the first buffered read
    bool buffered_ = true;
    uint32_t next_ = 0;        // index of the next unread byte
    uint32_t valid_ = 0;       // count of valid bytes in the buffer
    int64_t bufferStart_ = 0;  // file position of buffer_[0]
    uint32_t line_ = 1;        // line of the next unread byte
    uint32_t wordLine_ = 0;
};

// One line of a declaration, as readKeywordLine found it.
struct gkeywordLine {
    enum Result { keyword = 0, endOfFile = 1, skipped = 2, unknown = 3 };
    Result result = endOfFile;
    int32_t id = -1;  // station keyword id when result is keyword
    gstr word;        // the first word as read (for messages)
    gstr value;       // the rest of the line, "" when the line holds only the keyword
};

gkeywordLine readKeywordLine(gfileReader& reader);

}  // namespace korval
