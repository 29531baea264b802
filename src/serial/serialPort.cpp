// jserialPort on POSIX termios: non-blocking descriptor, ppoll with an eventfd for
// aborts, one steady-clock deadline per timed call, EINTR retried everywhere.
#include "serial/serialPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "foundation/messageText.h"
#include "platform/eventSink.h"
#include "serial/termiosSettings.h"

namespace korval {

namespace {

using std::chrono::steady_clock;

timespec timeLeft(steady_clock::time_point deadline) {
    auto left = std::max(deadline - steady_clock::now(), steady_clock::duration::zero());
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
    auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left - seconds);
    return {static_cast<time_t>(seconds.count()), static_cast<long>(nanoseconds.count())};
}

}  // namespace

jserialPort::jserialPort(std::string deviceName, const glineSettings& settings)
    : deviceName_(std::move(deviceName)), path_(pathOf(deviceName_)), settings_(settings) {
    abortFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (abortFd_ < 0) throw std::runtime_error(std::string("eventfd: ") + std::strerror(errno));
}

jserialPort::~jserialPort() {
    close();
    ::close(abortFd_);
}

std::string jserialPort::pathOf(std::string_view deviceName) {
    if (deviceName.find('/') != std::string_view::npos) return std::string(deviceName);
    return "/dev/" + std::string(deviceName);
}

void jserialPort::setLog(geventSink& events, std::string portName) {
    events_ = &events;
    portName_ = std::move(portName);
}

bool jserialPort::open() {
    if (isOpen()) throw "port already open in jserialPort::open()";
    if (openDevice() && configureLine() && setModemLines()) {
        nextSendTime_ = steady_clock::now();
        return true;
    }
    close();
    return false;
}

bool jserialPort::open(gopenAttempt attempt) {
    bool opened = open();
    logOpen(attempt, opened);
    return opened;
}

void jserialPort::logOpen(gopenAttempt attempt, bool opened) {
    if (!events_) return;
    if (!opened && attempt != gopenAttempt::retry) {
        events_->logEvent(geventKind::fault,
                          fillMessage("^1 n'as pas pu être ouvert sur ^2", {portName_, path_}).view());
    } else if (opened && attempt != gopenAttempt::first) {
        geventKind kind = attempt == gopenAttempt::reenabled ? geventKind::plain : geventKind::recovery;
        events_->logEvent(kind, fillMessage("^1 ouvert", {portName_}).view());
    }
}

// Read and write, exclusively (flock against other programs that respect it,
// including root ones; TIOCEXCL once it is known to be a terminal, against other
// openers), never as a controlling terminal.
bool jserialPort::openDevice() {
    fd_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return fail("open");
    if (flock(fd_, LOCK_EX | LOCK_NB) != 0) return fail("flock");
    return true;
}

bool jserialPort::configureLine() {
    termios line{};
    if (tcgetattr(fd_, &line) != 0) return fail("tcgetattr");
    if (ioctl(fd_, TIOCEXCL) != 0) return fail("ioctl TIOCEXCL");
    if (!applyLineSettings(settings_, line, lastError_)) return false;
    if (tcsetattr(fd_, TCSANOW, &line) != 0) return fail("tcsetattr");
    return true;
}

// DTR is held on only for DTR/DSR and RTS only for RTS/CTS; both are off otherwise.
// Devices without modem lines (pseudo-terminals) refuse the request, which is no fault.
bool jserialPort::setModemLines() {
    int dtr = TIOCM_DTR, rts = TIOCM_RTS;
    bool dtrOn = settings_.flowControl == gflowControl::dtrDsr;
    bool rtsOn = settings_.flowControl == gflowControl::rtsCts;
    for (auto [bit, on] : {std::pair{dtr, dtrOn}, std::pair{rts, rtsOn}}) {
        if (ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bit) == 0) continue;
        if (errno == ENOTTY || errno == EINVAL) return true;
        return fail(on ? "ioctl TIOCMBIS" : "ioctl TIOCMBIC");
    }
    return true;
}

void jserialPort::close() {
    if (fd_ < 0) return;
    ::close(fd_);  // also releases the flock and TIOCEXCL
    fd_ = -1;
}

bool jserialPort::fail(const char* call) { return fail(call, errno); }

bool jserialPort::fail(const std::string& call, int error) {
    lastError_ = call + ": " + std::strerror(error);
    return false;
}

greadStatus jserialPort::lose(const char* call, int error) {
    fail(call, error);
    return greadStatus::lost;
}

// Waits until the device has something to say (data, hang-up or error), an abort
// arrives, or the deadline passes; no deadline waits for ever.
greadStatus jserialPort::waitReadable(const steady_clock::time_point* deadline) {
    if (!isOpen()) return greadStatus::lost;
    for (;;) {
        pollfd watched[2] = {{fd_, POLLIN, 0}, {abortFd_, POLLIN, 0}};
        timespec left{};
        if (deadline) left = timeLeft(*deadline);
        int ready = ppoll(watched, 2, deadline ? &left : nullptr, nullptr);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return lose("ppoll", errno);
        if (ready == 0) return greadStatus::timedOut;
        if (watched[1].revents & POLLIN) {
            uint64_t count = 0;
            if (::read(abortFd_, &count, sizeof count) < 0 && errno != EAGAIN) fail("read eventfd");
            return greadStatus::aborted;
        }
        if (watched[0].revents & POLLNVAL) return lose("ppoll", EBADF);
        return greadStatus::data;
    }
}

// A device that polled ready and then reads zero bytes, or fails, has gone away.
greadResult jserialPort::readSome(std::span<uint8_t> buffer) {
    if (!isOpen()) return {greadStatus::lost, 0};
    for (;;) {
        ssize_t count = ::read(fd_, buffer.data(), buffer.size());
        if (count > 0) return {greadStatus::data, static_cast<size_t>(count)};
        if (count < 0 && errno == EINTR) continue;
        if (count < 0 && errno == EAGAIN) return {greadStatus::data, 0};
        return {lose("read", count == 0 ? ENODEV : errno), 0};
    }
}

greadStatus jserialPort::readByte(uint8_t& byte, std::chrono::milliseconds limit) {
    return readWithin({&byte, 1}, limit).status;
}

greadResult jserialPort::readWithin(std::span<uint8_t> buffer, std::chrono::milliseconds limit) {
    steady_clock::time_point deadline = steady_clock::now() + limit;
    for (;;) {
        greadStatus status = waitReadable(&deadline);
        if (status != greadStatus::data) return {status, 0};
        greadResult result = readSome(buffer);
        if (result.status != greadStatus::data || result.count > 0) return result;
    }
}

greadResult jserialPort::readWaiting(std::span<uint8_t> buffer) {
    for (;;) {
        greadStatus status = waitReadable(nullptr);
        if (status != greadStatus::data) return {status, 0};
        greadResult result = readSome(buffer);
        if (result.status != greadStatus::data || result.count > 0) return result;
    }
}

greadResult jserialPort::readAvailable(std::span<uint8_t> buffer) { return readSome(buffer); }

bool jserialPort::write(std::string_view text) {
    return write(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

bool jserialPort::write(std::span<const uint8_t> bytes) {
    if (!isOpen()) return fail("write", EBADF);
    auto deadline = steady_clock::now() + std::chrono::milliseconds(200) * bytes.size() + std::chrono::milliseconds(100);
    while (!bytes.empty()) {
        ssize_t count = ::write(fd_, bytes.data(), bytes.size());
        if (count > 0) {
            bytes = bytes.subspan(static_cast<size_t>(count));
        } else if (count < 0 && errno == EAGAIN) {
            if (!waitWritable(deadline)) return false;
        } else if (count < 0 && errno != EINTR) {
            return fail("write");
        }
    }
    return waitDrained(deadline);
}

bool jserialPort::waitWritable(steady_clock::time_point deadline) {
    for (;;) {
        pollfd watched{fd_, POLLOUT, 0};
        timespec left = timeLeft(deadline);
        int ready = ppoll(&watched, 1, &left, nullptr);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return fail("ppoll");
        if (ready == 0) return fail("write", ETIMEDOUT);
        return true;
    }
}

// The output queue empties at the line's pace; there is no call that waits for it
// with a limit, so it is looked at until the deadline. A pseudo-terminal or a fast
// line empties in microseconds: the pauses start at 20 us and double up to 1 ms.
bool jserialPort::waitDrained(steady_clock::time_point deadline) {
    std::chrono::microseconds pause(20);
    for (;;) {
        int pending = 0;
        if (ioctl(fd_, TIOCOUTQ, &pending) != 0) return fail("ioctl TIOCOUTQ");
        if (pending == 0) return true;
        if (steady_clock::now() >= deadline) return fail("write", ETIMEDOUT);
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(1000));
    }
}

bool jserialPort::discardInput() {
    if (!isOpen()) return fail("tcflush", EBADF);
    return tcflush(fd_, TCIFLUSH) == 0 || fail("tcflush");
}

void jserialPort::abortReads() {
    uint64_t one = 1;
    // Fails only when the counter is full, and then a wake-up is already pending.
    while (::write(abortFd_, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

}  // namespace korval
