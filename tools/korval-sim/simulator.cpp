// The simulator's poll loop on a pseudo-terminal and a Unix control socket.
#include "simulator.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace korval {

namespace {

// Pending control bytes without a line feed may grow to this many; beyond it, serveClient sends an
// error line and the client is closed.
constexpr size_t longestControlLine = 4096;
// Connections past this count are still accepted, so that they leave the listen backlog, and then
// closed at once.
constexpr size_t mostControlClients = 16;
// Caps every poll wait, including when the engine has nothing due (nextDue is time_point::max).
constexpr int longestWaitMs = 1000;

// Reads errno when called, so it must come right after the failed call, before anything else can
// change errno.
std::string failure(const char* call) { return std::string(call) + ": " + std::strerror(errno); }

// Raw mode is set on the slave side, where the line settings live: bytes pass as written, with no
// echo, line editing or line-end translation.
bool setRaw(int descriptor, std::string& error) {
    termios settings{};
    if (tcgetattr(descriptor, &settings) != 0) return error = failure("tcgetattr"), false;
    cfmakeraw(&settings);
    if (tcsetattr(descriptor, TCSANOW, &settings) != 0) return error = failure("tcsetattr"), false;
    return true;
}

// Keeps the existing flags and adds O_NONBLOCK; a failure of either fcntl call is reported as
// "fcntl".
bool setNonBlocking(int descriptor, std::string& error) {
    int flags = fcntl(descriptor, F_GETFL);
    if (flags < 0 || fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) != 0) return error = failure("fcntl"), false;
    return true;
}

// A socket left by an earlier run may be replaced; anything else at path is kept.
bool clearSocketPath(const std::string& path, std::string& error) {
    struct stat status {};
    // lstat judges the path itself, so a symbolic link is refused rather than followed. ENOENT
    // counts as success with error untouched: there is nothing to clear.
    if (lstat(path.c_str(), &status) != 0) return errno == ENOENT || (error = failure("lstat"), false);
    if (!S_ISSOCK(status.st_mode)) return error = path + " exists and is not a socket", false;
    if (unlink(path.c_str()) != 0) return error = failure("unlink"), false;
    return true;
}

}  // namespace

// A failed pipe2 leaves both ends at -1, which run() then reports as "no wake pipe"; the
// constructor itself never fails.
simulator::simulator(simRules rules) : engine_(std::move(rules), simClock::now()) {
    if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) wake_[0] = wake_[1] = -1;
}

// The socket file is removed only while control_ is open. controlPath_ is set only after bind
// succeeds, and a failed bind resets control_, so another file at that path is never unlinked.
simulator::~simulator() {
    for (const controlClient& client : clients_) close(client.descriptor);
    if (control_ >= 0) {
        close(control_);
        unlink(controlPath_.c_str());
    }
    // Descriptors never opened are still -1 and are skipped.
    for (int descriptor : {master_, slave_, wake_[0], wake_[1]}) {
        if (descriptor >= 0) close(descriptor);
    }
}

bool simulator::openTerminal(std::string& error) {
    // O_NOCTTY keeps the new terminal from becoming this process's controlling terminal. grantpt
    // and unlockpt must succeed before the slave can be opened.
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0) return error = failure("posix_openpt"), false;
    if (grantpt(master_) != 0) return error = failure("grantpt"), false;
    if (unlockpt(master_) != 0) return error = failure("unlockpt"), false;
    char path[256];
    if (ptsname_r(master_, path, sizeof path) != 0) return error = failure("ptsname_r"), false;
    terminalPath_ = path;
    slave_ = open(path, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) return error = failure("open"), false;
    // The master is made non-blocking so that readTerminal can drain it until EAGAIN without
    // stalling the loop.
    return setRaw(slave_, error) && setNonBlocking(master_, error);
}

bool simulator::listenControl(const std::string& path, std::string& error) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must hold the path and its terminating NUL, so a path as long as sun_path is
    // refused. An empty path is refused with the same message.
    if (path.empty() || path.size() >= sizeof address.sun_path) return error = "control path too long: " + path, false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // The old socket is cleared only after the length check, so a refused path never unlinks
    // anything.
    if (!clearSocketPath(path, error)) return false;
    control_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (control_ < 0) return error = failure("socket"), false;
    if (bind(control_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        error = failure("bind");
        close(control_);
        control_ = -1;
        return false;
    }
    controlPath_ = path;
    // If listen fails, control_ and controlPath_ stay set, so the destructor still closes the
    // socket and removes its file.
    return listen(control_, 8) == 0 || (error = failure("listen"), false);
}

void simulator::stop() {
    // The result is of no use here: a full pipe already holds a stop request.
    if (wake_[1] >= 0) {
        [[maybe_unused]] ssize_t written = write(wake_[1], "x", 1);
    }
}

bool simulator::run(std::string& error) {
    // Both checks come before the loop, so serveOnce may assume a wake pipe and an open master.
    if (wake_[0] < 0) return error = "pipe2: no wake pipe", false;
    if (master_ < 0) return error = "the terminal is not open", false;
    while (!stopping_) {
        if (!serveOnce(error)) return false;
    }
    return true;
}

bool simulator::serveOnce(std::string& error) {
    // New messages are taken only once earlier ones are fully written, which keeps their order and
    // keeps outgoing_ to one batch.
    simClock::time_point now = simClock::now();
    if (outgoing_.empty()) outgoing_ = engine_.takeDue(now);
    // Fixed order: 0 is the wake pipe, 1 the master, 2 the listener when there is one, then the
    // clients in clients_ order. The indexes below depend on it. POLLOUT is asked for only when
    // there is something to write; a master that is always writable would otherwise end every wait
    // at once.
    std::vector<pollfd> watched{{wake_[0], POLLIN, 0},
                                {master_, static_cast<short>(POLLIN | (outgoing_.empty() ? 0 : POLLOUT)), 0}};
    if (control_ >= 0) watched.push_back({control_, POLLIN, 0});
    for (const controlClient& client : clients_) watched.push_back({client.descriptor, POLLIN, 0});
    // An interrupted poll is not an error: the loop comes round again with a fresh now.
    if (poll(watched.data(), watched.size(), pollTimeout(now)) < 0) {
        return errno == EINTR || (error = failure("poll"), false);
    }
    // Any event on the wake pipe stops the loop. The assignment yields true, so run() ends its
    // loop and returns success.
    if (watched[0].revents) return stopping_ = true;
    if ((watched[1].revents & (POLLIN | POLLHUP | POLLERR)) && !readTerminal(error)) return false;
    if ((watched[1].revents & POLLOUT) && !writeTerminal(error)) return false;
    // The first client's index in watched: 3 with a listener, 2 without.
    size_t first = control_ >= 0 ? 3 : 2;
    // Walking backwards means erasing clients_[i] shifts only clients already served, so first + i
    // still matches the remaining ones.
    for (size_t i = clients_.size(); i-- > 0;) {
        if (watched[first + i].revents && !serveClient(clients_[i])) {
            close(clients_[i].descriptor);
            clients_.erase(clients_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    // A new client is accepted only after the client loop, because watched has no entry for it in
    // this pass.
    if (control_ >= 0 && watched[2].revents) acceptClient();
    return true;
}

// Example: a message due in 2.3 ms gives 3 ms, rounded up so that poll does not wake early and
// spin; one due in 5 s gives 1000.
int simulator::pollTimeout(simClock::time_point now) const {
    simClock::time_point next = engine_.nextDue();
    // With bytes still queued, POLLOUT wakes the loop, and nothing new is taken until the queue
    // empties.
    if (!outgoing_.empty() || next == simClock::time_point::max()) return longestWaitMs;
    if (next <= now) return 0;
    auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - now).count();
    return static_cast<int>(std::min<int64_t>(wait, longestWaitMs));
}

bool simulator::readTerminal(std::string& error) {
    char buffer[4096];
    // Reads until EAGAIN; each chunk reaches the engine stamped with the time it was read.
    while (true) {
        ssize_t count = read(master_, buffer, sizeof buffer);
        if (count > 0) {
            engine_.receive(std::string_view(buffer, static_cast<size_t>(count)), simClock::now());
            continue;
        }
        if (count == 0 || errno == EAGAIN || errno == EIO) return true;  // EIO: no one has the line open
        if (errno != EINTR) return error = failure("read"), false;
    }
}

bool simulator::writeTerminal(std::string& error) {
    ssize_t count = write(master_, outgoing_.data(), outgoing_.size());
    if (count >= 0) {
        // A partial write keeps the rest for the next POLLOUT. Example: 100 bytes queued and 60
        // written leaves 40.
        outgoing_.erase(0, static_cast<size_t>(count));
        return true;
    }
    return errno == EAGAIN || errno == EINTR || (error = failure("write"), false);
}

void simulator::acceptClient() {
    // The client socket is non-blocking, so serveClient's recv returns EAGAIN instead of stopping
    // the loop.
    int client = accept4(control_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (client < 0) return;  // the peer gave up before it was taken: nothing to serve
    if (clients_.size() >= mostControlClients) {
        close(client);
        return;
    }
    clients_.push_back({client, {}});
}

// False when the client is to be closed: it hung up, failed, or sent a line too long.
bool simulator::serveClient(controlClient& client) {
    // One recv per readiness; anything left is read after the next poll.
    char buffer[1024];
    ssize_t count = recv(client.descriptor, buffer, sizeof buffer, 0);
    if (count < 0) return errno == EAGAIN || errno == EINTR;
    if (count == 0) return false;
    client.pending.append(buffer, static_cast<size_t>(count));
    size_t newline;
    while ((newline = client.pending.find('\n')) != std::string::npos) {
        // Each complete line is answered in order, and a trailing carriage return is dropped, so
        // CRLF clients work.
        std::string line = client.pending.substr(0, newline);
        client.pending.erase(0, newline + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string answer = engine_.command(line, simClock::now()) + "\n";
        // A short or failed send closes the client, since answers are not buffered for a later
        // retry. MSG_NOSIGNAL turns a vanished peer into an error rather than SIGPIPE.
        if (send(client.descriptor, answer.data(), answer.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(answer.size())) {
            return false;
        }
    }
    // Only the unfinished tail is measured, after complete lines are taken out. Example: 5000
    // bytes with no line feed gets the error line and the client is closed.
    if (client.pending.size() <= longestControlLine) return true;
    const char tooLong[] = "error: line too long\n";
    [[maybe_unused]] ssize_t sent = send(client.descriptor, tooLong, sizeof tooLong - 1, MSG_NOSIGNAL);
    return false;
}

}  // namespace korval
