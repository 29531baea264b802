// gportRunner: the run-time side of one port, and its thread. The thread opens the
// line (retrying every 250 ms), runs each driver's initialisation sequence, then
// walks the polling list group by group: it sends each request, collects the reply
// byte by byte until its patterns or the error pattern match or the driver's
// timeout passes, counts failures against each driver's tolerance, and logs faults
// and recoveries. While a line that could not be opened or went away stays closed,
// each retry stands for the poll then due, which fails like a timeout. A port that
// waits for data listens for its drivers' messages instead, and answers them.
//
// Programs' exchanges (SENDCMD and the others) queue on the port and run on its
// thread between two groups, before any further polling; while a program holds
// the port (grabbed) only they run, and nothing is polled or listened for.
//
// Threads: the port's thread owns the line, the polling cursor, the receive buffer
// and the driver records; it alone writes to the line. Other threads only switch
// the flags (enabled, paused, grabbed, stop) under the flags' lock and then wake the
// thread, queue exchanges under the queue's lock, set the capture sink, and read
// portState and the drivers' readiness. Everything that reaches registers
// (decoding, failing fields, timeout followers) is posted to the processing queue,
// with a copy of the bytes it needs; the port's thread never waits for it. Every
// exchange queued is completed: run, or failed as port closed once the thread
// stops.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "drivers/captureSink.h"
#include "drivers/driverRecord.h"
#include "drivers/portExchange.h"
#include "drivers/portState.h"
#include "foundation/gstr.h"
#include "foundation/gevent.h"
#include "foundation/gguarded.h"
#include "log/soundEvents.h"
#include "serial/serialPort.h"

namespace korval {

class gdeclaredObject;
class gport;
class gdriver;
struct gdriverCommand;
class gdriverResponse;
class gdriverControls;
class geventSink;
class gjob;
class gprocessingQueue;
class gprogram;
class gresponseField;
class greplyPatterns;

// The name log and capture texts give an object: its TITLE, else its name.
std::string displayName(const gdeclaredObject& object);

// One exchange on the line, as the port's thread runs it.
struct gcommandTransaction {
    gdriverRecord& record;
    const gdriverCommand& command;
    gtransactionStatus status = gtransactionStatus::disabled;
    std::string_view caller = {};  // the program that asked for it; empty for polling
};

// What the engine needs from the rest of the running station.
struct gengineServices {
    geventSink& events;
    gprocessingQueue& queue;
    std::function<void(gsoundEvent)> playSound = nullptr;
    // Starts the port's MESSAGE_CONTROL program for a message: the driver that
    // received it, the message's name and its data; called on the processing queue.
    std::function<void(gprogram&, const gstr& driver, const gstr& message, const std::string& data)> startProgram =
        nullptr;
    // Each transaction once it is complete, on the port's thread (port windows).
    std::function<void(const gport&, const gcommandTransaction&)> transactionEnded = nullptr;
};

// An element of the polling list or of an initialisation sequence: this request and
// the next groupSize - 1 form one group.
struct gpollGroup {
    gdriverRecord* record;
    const gdriverCommand* command;
    int32_t groupSize;
};

class gportRunner {
public:
    // controlsOf gives the switches of each driver of the port.
    gportRunner(gport& port, const std::function<gdriverControls&(const gdriver&)>& controlsOf,
                const gengineServices& services);
    ~gportRunner();  // stops
    gportRunner(const gportRunner&) = delete;
    gportRunner& operator=(const gportRunner&) = delete;

    void start();
    // Sets the stop flag, wakes the thread (aborting a read in progress) and joins it;
    // the thread closes the line on its way out.
    void stop();

    void setEnabled(bool enabled);
    void setPaused(bool paused);
    bool isPaused();
    // A program holds the port: polling and listening pause, exchanges go on.
    void setGrabbed(bool grabbed);
    bool isGrabbed();
    bool isEnabled();
    // Queues a program's exchange for the port's thread.
    std::shared_ptr<gexchange> exchange(gexchangeRequest request);
    // Makes the thread look at its flags again (a driver or command was switched).
    void wake();
    // Null switches capture off; once this returns, the old sink is no longer called.
    void setCapture(gcaptureSink* sink);
    void setSlowPolling(bool on) { slowPolling_.store(on); }

    const gport& port() const { return port_; }
    bool isListening() const { return listening_; }
    bool hasDriver(const gdriver& driver) const;
    // The driver is initialised on this port and not in fault; false when the port
    // has not got it.
    bool isDriverReady(const gdriver& driver) const;
    gportState state() const { return state_.load(); }
    // The line could not be opened or went away, and stays closed until a retry opens it.
    bool lineFailed() const { return openFailed_.load(std::memory_order_relaxed); }
    // Processor time spent decoding the port's replies and messages, in
    // nanoseconds: of all its drivers, or of one (0 when the port has not got it).
    int64_t decodingTime() const;
    int64_t decodingTimeOf(const gdriver& driver) const;
    const std::string& name() const { return name_; }

private:
    struct flags {
        bool enabled = true;
        bool paused = false;
        bool grabbed = false;
        bool stop = false;
        bool reenabled = false;  // the next open is the first after enabling
    };
    using clock = std::chrono::steady_clock;

    void buildRecords(const std::function<gdriverControls&(const gdriver&)>& controlsOf);
    void buildPolling();
    void run();
    void step();
    bool stopping();
    void manageLine();
    void openLine(bool reenabled);
    void waitForWake();
    gdriverRecord* recordOf(const gdriver& driver) const;

    // Programs' exchanges (portExchange.cpp).
    void runExchanges();
    void runExchange(gexchange& exchange);
    gtransactionStatus sendBytes(std::string_view bytes, std::string_view caller);
    void failExchanges();

    // Polling (portPolling.cpp).
    bool executeGroup();
    void holdGroup(size_t begin, size_t end, bool failFields);
    gtransactionStatus executeTransaction(gdriverRecord& record, const gdriverCommand& command,
                                          std::string_view caller = {});
    bool transmit(std::string_view bytes, const gtransmission& shown);
    void receiveResponse(gcommandTransaction& transaction, const greplyPatterns& patterns);
    bool takeReplyByte(gcommandTransaction& transaction, const greplyPatterns& patterns, size_t bufferSize, uint8_t byte);
    void finishTransaction(gcommandTransaction& transaction);
    void complete(gcommandTransaction& transaction, gportState state);
    void postCompletion(const gcommandTransaction& transaction);
    void post(const gcommandTransaction& transaction, std::unique_ptr<gjob> job);
    void runInitSequence(gdriverRecord& record);
    bool noteResult(const gcommandTransaction& transaction);
    void setNextDelay(int32_t delayMs);
    bool waitForDelay();
    void discardLeftOver();

    // Listening (portListening.cpp).
    void listenForMessages();
    bool recogniseMessage();
    void handleMessage(gdriverRecord& record, const gdriverResponse& message, std::string_view data);
    std::chrono::milliseconds interCharacterTimeout() const;

    void setState(gportState state) { state_.store(state); }
    // Between transactions.
    gportState idleState() const { return line_.isOpen() ? gportState::ready : gportState::closed; }
    void capture(std::string_view text, std::string_view bytes = {});
    bool capturing();
    void lineLost();
    void postFields(const gdriverRecord& record, const gdriverResponse& message, std::string data);

    gport& port_;
    const gengineServices& services_;
    std::string name_;  // the port's display name
    jserialPort line_;
    bool listening_;
    std::vector<std::unique_ptr<gdriverRecord>> records_;  // in the port's driver order
    std::vector<gpollGroup> polling_;
    std::vector<gtimeoutFollower*> portTimeoutFollowers_;

    struct exchangeQueue {
        std::deque<std::shared_ptr<gexchange>> waiting;
        bool closed = false;  // the thread stopped: an exchange fails at once
    };

    gguarded<flags> flags_;
    gguarded<exchangeQueue> exchanges_;
    gevent wake_;
    gevent stopping_;  // set once, to cut delays short
    std::atomic<gportState> state_{gportState::closed};
    std::atomic<bool> slowPolling_{false};
    std::mutex captureMutex_;
    gcaptureSink* captureSink_ = nullptr;  // under captureMutex_
    std::thread thread_;

    // The port's thread only.
    size_t cursor_ = 0;
    bool worked_ = false;
    // The line is closed by a failure, not by the user; written by the port's thread
    // only, read by the port windows.
    std::atomic<bool> openFailed_{false};
    bool firstOpen_ = true;
    bool lost_ = false;  // the line went away and no open was tried since
    std::string received_;
    // Bytes read in the same piece as a reply, after it: left over for the next
    // transmission to drop (or show, under capture).
    std::string unread_;
    clock::time_point nextSend_{};
};

}  // namespace korval
