// The task's files. Each is a stdio stream over a descriptor opened with
// O_CLOEXEC, so that no process the station starts inherits it, and held by a
// unique_ptr in the task's file table, so that ending the task, by END, by a
// script error or by force, closes them all.
// Sharing: a file open for reading holds a shared advisory lock, one open for
// writing or appending an exclusive one, taken without waiting: a second writer of
// a file, or a writer of a file being read, fails to open it.
#include "scl/sclFileStatements.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <memory>

#include "scl/sclPrintList.h"
#include "scl/sclTask.h"
#include "scl/sclVariable.h"

namespace korval {

namespace {

enum class fileMode : int32_t { read = 1, write = 2, append = 3 };
enum class fileType : int32_t { text = 1, binary = 2 };

struct streamCloser {
    void operator()(std::FILE* stream) const { std::fclose(stream); }
};
using fileStream = std::unique_ptr<std::FILE, streamCloser>;

struct openFile {
    fileStream stream;
    fileMode mode;
    fileType type;
};

class fileTable final : public sclFileTable {
public:
    std::map<uint32_t, openFile> files;
};

fileTable& tableOf(sclTask& task) {
    std::unique_ptr<sclFileTable>& table = task.files();
    if (!table) table = std::make_unique<fileTable>();
    // The file statements are the only ones that fill this slot.
    return static_cast<fileTable&>(*table);
}

// A mode or type argument: one of the whole numbers 1 to last, else error 29 there.
int32_t choiceArgument(sclTask& task, const sclValue& value, int32_t last, uint32_t position) {
    if (!value.has(sclValue::INTEGER) || value.number() != static_cast<double>(value.integerValue()) ||
        value.integerValue() < 1 || value.integerValue() > last) {
        task.failAt(sclErr::illegalValue, position);
    }
    return value.integerValue();
}

// Reads the file number argument and finds its file (error 22 when not open).
struct numberedFile {
    uint32_t number;
    uint32_t position;
    sclKeyword* end;
};

numberedFile readNumber(sclTask& task, sclArgumentEnd end) {
    sclValue number;
    const uint32_t position = task.readPosition();
    sclKeyword* word = task.parseArgument(number, sclValue::UNSIGNED, end);
    return {number.unsignedValue(), position, word};
}

openFile& findFile(sclTask& task, uint32_t number, uint32_t position) {
    fileTable& table = tableOf(task);
    const auto found = table.files.find(number);
    if (found == table.files.end()) task.failAt(sclErr::fileNotOpen, position);
    return found->second;
}

// Opens path as mode asks; null when the system refuses it, when it names a
// directory or a pipe (which could block the task or end the station on a write),
// or when the lock shows that another holder forbids it.
fileStream openStream(const char* path, fileMode mode) {
    int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    if (mode == fileMode::read) flags |= O_RDONLY;
    if (mode == fileMode::write) flags |= O_WRONLY | O_CREAT;
    if (mode == fileMode::append) flags |= O_WRONLY | O_CREAT | O_APPEND;
    const int fd = ::open(path, flags, 0666);
    if (fd < 0) return nullptr;
    struct stat status {};
    const int lock = mode == fileMode::read ? LOCK_SH : LOCK_EX;
    const bool usable = ::fstat(fd, &status) == 0 && (S_ISREG(status.st_mode) || S_ISCHR(status.st_mode)) &&
                        ::flock(fd, lock | LOCK_NB) == 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 &&
                        !(mode == fileMode::write && S_ISREG(status.st_mode) && ::ftruncate(fd, 0) != 0);
    std::FILE* stream = usable ? ::fdopen(fd, mode == fileMode::read ? "r" : mode == fileMode::write ? "w" : "a") : nullptr;
    if (!stream) {
        ::close(fd);
        return nullptr;
    }
    if (mode == fileMode::append) std::fseek(stream, 0, SEEK_END);
    return fileStream(stream);
}

// One line: up to its end, which is not returned. Text files end lines at CR, at
// LF, or at CR LF; binary files at LF only.
gstr readLine(sclTask& task, std::FILE* stream, fileType type) {
    gstr line("");
    for (int c = std::getc(stream); c != EOF; c = std::getc(stream)) {
        if (c == '\n') break;
        if (c == '\r' && type == fileType::text) {
            const int next = std::getc(stream);
            if (next != '\n' && next != EOF) std::ungetc(next, stream);
            break;
        }
        task.checkStringLength(uint64_t(line.length()) + 1);
        line.append(static_cast<char>(c));
    }
    return line;
}

// Up to count bytes, fewer at the end of the file; a binary file's LF read as CR.
gstr readBytes(sclTask& task, std::FILE* stream, fileType type, uint32_t count) {
    gstr bytes("");
    std::array<char, 65536> buffer;
    while (count > 0) {
        const size_t want = std::min<size_t>(count, buffer.size());
        const size_t got = std::fread(buffer.data(), 1, want, stream);
        task.checkStringLength(uint64_t(bytes.length()) + got);
        if (type == fileType::binary) std::replace(buffer.begin(), buffer.begin() + got, '\n', '\r');
        bytes.append(buffer.data(), static_cast<uint32_t>(got));
        if (got < want) break;
        count -= static_cast<uint32_t>(got);
    }
    return bytes;
}

int64_t lengthOf(std::FILE* stream) {
    std::fflush(stream);
    struct stat status {};
    return ::fstat(::fileno(stream), &status) == 0 ? status.st_size : 0;
}

}  // namespace

sclState sclOpenStatement(sclTask& task, sclState) {
    const numberedFile file = readNumber(task, sclArgumentEnd::more);
    sclValue path, mode, type;
    task.parseArgument(path, sclValue::STRING, sclArgumentEnd::more);
    const uint32_t modePosition = task.readPosition();
    task.parseArgument(mode, sclValue::NUMBER, sclArgumentEnd::more);
    const uint32_t typePosition = task.readPosition();
    sclKeyword* end = task.parseArgument(type, sclValue::NUMBER, sclArgumentEnd::either);
    sclReference ok;
    const bool hasFlag = end == task.words().comma;
    if (hasFlag) end = task.parseVariableArgument(ok, sclValue::BOOLEAN, sclArgumentEnd::last);
    const auto openMode = static_cast<fileMode>(choiceArgument(task, mode, 3, modePosition));
    const auto openType = static_cast<fileType>(choiceArgument(task, type, 2, typePosition));

    fileTable& table = tableOf(task);
    if (table.files.contains(file.number)) task.failAt(sclErr::duplicateFileNumber, file.position);
    fileStream stream = table.files.size() < sclMaximumOpenFiles ? openStream(path.string().c_str(), openMode) : nullptr;
    const bool opened = stream != nullptr;
    if (opened) table.files.emplace(file.number, openFile{std::move(stream), openMode, openType});
    if (hasFlag) {
        sclValue answer;
        answer.setBoolean(opened);
        ok.set(task, std::move(answer));
    } else if (!opened) {
        return sclState::ended;
    }
    return task.endOf(end);
}

sclState sclCloseStatement(sclTask& task, sclState) {
    const numberedFile file = readNumber(task, sclArgumentEnd::last);
    findFile(task, file.number, file.position);
    tableOf(task).files.erase(file.number);
    return task.endOf(file.end);
}

sclState sclPrintFileStatement(sclTask& task, sclState) {
    const numberedFile file = readNumber(task, sclArgumentEnd::more);
    openFile& open = findFile(task, file.number, file.position);
    if (open.mode == fileMode::read) task.failAt(sclErr::openedForReadingOnly, file.position);
    sclPrintListText list = sclParseFreshPrintList(task, sclFreshListEnd::lineFeedUnlessSeparator, sclCommaWrites::tab);
    if (open.type == fileType::binary) {
        std::replace(list.text.data(), list.text.data() + list.text.length(), '\r', '\n');
    }
    std::fwrite(list.text.c_str(), 1, list.text.length(), open.stream.get());
    return list.end;
}

sclState sclInputFileStatement(sclTask& task, sclState) {
    const numberedFile file = readNumber(task, sclArgumentEnd::more);
    sclReference variable;
    sclKeyword* end = task.parseVariableArgument(variable, sclValue::STRING, sclArgumentEnd::either);
    sclValue count;
    const bool counted = end == task.words().comma;
    if (counted) end = task.parseArgument(count, sclValue::POSITIVE, sclArgumentEnd::last);
    openFile& open = findFile(task, file.number, file.position);
    if (open.mode != fileMode::read) task.failAt(sclErr::openedForWritingOnly, file.position);
    sclValue text;
    text.setString(counted ? readBytes(task, open.stream.get(), open.type, count.unsignedValue())
                           : readLine(task, open.stream.get(), open.type));
    variable.set(task, std::move(text));
    return task.endOf(end);
}

// A position beyond the end: reading there reads nothing, writing there fills the
// gap with zero bytes (a file open for appending writes at its end all the same).
sclState sclSetFposStatement(sclTask& task, sclState) {
    const numberedFile file = readNumber(task, sclArgumentEnd::more);
    sclValue position;
    sclKeyword* end = task.parseArgument(position, sclValue::UNSIGNED, sclArgumentEnd::last);
    openFile& open = findFile(task, file.number, file.position);
    ::fseeko(open.stream.get(), static_cast<off_t>(position.unsignedValue()), SEEK_SET);
    return task.endOf(end);
}

// Keeps the first size bytes; a position beyond them moves back to the new end.
sclState sclLimitFlenStatement(sclTask& task, sclState) {
    const numberedFile file = readNumber(task, sclArgumentEnd::more);
    sclValue size;
    sclKeyword* end = task.parseArgument(size, sclValue::POSITIVE, sclArgumentEnd::last);
    openFile& open = findFile(task, file.number, file.position);
    if (open.mode == fileMode::read) task.failAt(sclErr::openedForReadingOnly, file.position);
    std::FILE* stream = open.stream.get();
    const off_t limit = size.unsignedValue();
    if (lengthOf(stream) > limit && ::ftruncate(::fileno(stream), limit) == 0 && ::ftello(stream) > limit) {
        ::fseeko(stream, limit, SEEK_SET);
    }
    return task.endOf(end);
}

void sclFlenFunction(sclTask& task, sclValue& result, sclValue* arguments, const uint32_t* positions) {
    const openFile& open = findFile(task, arguments[0].unsignedValue(), positions[0]);
    result.setNumber(static_cast<double>(lengthOf(open.stream.get())));
}

void sclFposFunction(sclTask& task, sclValue& result, sclValue* arguments, const uint32_t* positions) {
    const openFile& open = findFile(task, arguments[0].unsignedValue(), positions[0]);
    result.setNumber(static_cast<double>(::ftello(open.stream.get())));
}

}  // namespace korval
