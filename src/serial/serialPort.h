// jserialPort: one serial line of the operating system (a tty device, or a
// pseudo-terminal given by path), opened with its line settings and flow control,
// with the timed and abortable reads and the completed writes that the port
// threads, the uplink and the log printer need.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "serial/lineSettings.h"

namespace korval {

class geventSink;

enum class greadStatus {
    data,      // bytes were read, or none were waiting (read what is available)
    timedOut,  // the time given passed with nothing to read
    aborted,   // another thread called abortReads()
    lost,      // the device went away (hung up, unplugged, pseudo-terminal closed)
};

struct greadResult {
    greadStatus status;
    size_t count;  // bytes placed in the buffer
};

// How an open is logged: the first attempt logs only a failure, retries log only
// the success that ends a run of failures, an attempt after the port was enabled
// again logs both, and so does the first attempt after the line was lost, whose
// success ends the fault the loss began.
enum class gopenAttempt { first, retry, reenabled, afterLoss };

// Owned by one thread (a port thread, the uplink, the log printer); any other
// thread may only call abortReads(). An abort wakes the read in progress, or the
// next read when none is waiting, so a wake-up is never lost; several aborts
// before a read count as one.
class jserialPort {
public:
    // deviceName: the name under which the line is listed and logged; a name with
    // a slash is the path itself, a bare name means /dev/NAME.
    jserialPort(std::string deviceName, const glineSettings& settings);
    ~jserialPort();
    jserialPort(const jserialPort&) = delete;
    jserialPort& operator=(const jserialPort&) = delete;

    static std::string pathOf(std::string_view deviceName);
    // Opens this path instead of the one the device name gives.
    void setPath(std::string path) { path_ = std::move(path); }
    // Where open(gopenAttempt) logs, under the port's display name; a failure
    // names the path it tried.
    void setLog(geventSink& events, std::string portName);

    // False on failure, with lastError() naming the call ("tcsetattr: ..."). Throws
    // "port already open in jserialPort::open()" when open.
    bool open();
    bool open(gopenAttempt attempt);
    void close();
    bool isOpen() const { return fd_ >= 0; }

    // One byte within limit, measured on the steady clock from the call.
    greadStatus readByte(uint8_t& byte, std::chrono::milliseconds limit);
    // Waits within limit for the first bytes, then returns what has arrived, at
    // most the buffer's size.
    greadResult readWithin(std::span<uint8_t> buffer, std::chrono::milliseconds limit);
    // Waits without limit for the first bytes, then returns what has arrived.
    greadResult readWaiting(std::span<uint8_t> buffer);
    // Returns at once with the bytes already received (perhaps none).
    greadResult readAvailable(std::span<uint8_t> buffer);
    // Returns when every byte has left the output queue: true, or false when the
    // write time-out (200 ms a byte plus 100 ms) passed or the write failed.
    bool write(std::span<const uint8_t> bytes);
    bool write(std::string_view text);
    // Drops every byte received and not yet read.
    bool discardInput();
    // Any thread: wakes the owner's read (see the class comment).
    void abortReads();

    const std::string& deviceName() const { return deviceName_; }
    const std::string& path() const { return path_; }
    const glineSettings& settings() const { return settings_; }
    const std::string& lastError() const { return lastError_; }

    // The earliest time of the next transmission; opening sets it to the time of opening.
    std::chrono::steady_clock::time_point nextSendTime() const { return nextSendTime_; }
    void setNextSendTime(std::chrono::steady_clock::time_point when) { nextSendTime_ = when; }

private:
    bool openDevice();
    bool configureLine();
    bool setModemLines();
    bool fail(const char* call);
    bool fail(const std::string& call, int error);
    greadStatus lose(const char* call, int error);
    greadStatus waitReadable(const std::chrono::steady_clock::time_point* deadline);
    greadResult readSome(std::span<uint8_t> buffer);
    bool waitWritable(std::chrono::steady_clock::time_point deadline);
    bool waitDrained(std::chrono::steady_clock::time_point deadline);
    void logOpen(gopenAttempt attempt, bool opened);

    std::string deviceName_;
    std::string path_;
    glineSettings settings_;
    geventSink* events_ = nullptr;
    std::string portName_;
    int fd_ = -1;
    int abortFd_ = -1;  // an eventfd polled with the device
    std::string lastError_;
    std::chrono::steady_clock::time_point nextSendTime_{};
};

}  // namespace korval
