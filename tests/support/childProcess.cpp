// Child programs and descriptors with time limits, for the tools' tests.
#include "support/childProcess.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace korval::test {

// Creates the stdout and stderr pipes, and the stdin pipe when asked, before fork so that parent
// and child share them. The child points descriptors 1 and 2 (and 0) at its ends. The parent keeps
// the read ends and, with childInput::pipe, the stdin write end. Every run must go to exitStatus,
// which reaps the child and closes these.
childRun startChild(const std::function<int()>& body, childInput input) {
    int out[2], err[2], in[2] = {-1, -1};
    EXPECT_EQ(pipe(out), 0);
    EXPECT_EQ(pipe(err), 0);
    if (input == childInput::pipe) {
        EXPECT_EQ(pipe(in), 0);
    }
    childRun run;
    run.pid = fork();
    if (run.pid == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        if (input == childInput::pipe) {
            dup2(in[0], 0);
            close(in[1]);
        }
        // _exit keeps the child from returning into the test program's own code and from running
        // its exit handlers.
        _exit(body());
    }
    // Closing the parent's write ends leaves the child as the only writer, so reads see end of
    // data once it exits; otherwise read would never return 0.
    close(out[1]);
    close(err[1]);
    run.out = out[0];
    run.err = err[0];
    if (input == childInput::pipe) {
        close(in[0]);
        run.in = in[1];
    }
    return run;
}

childRun startProgram(const std::string& program, const std::vector<std::string>& args, childInput input) {
    // The lambda captures by reference and runs in the child during startChild, while program and
    // args still exist. execv searches no PATH, and argv[0] is the program path. 127 is reached
    // only when execv fails.
    return startChild(
        [&] {
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            return 127;
        },
        input);
}

int exitStatus(childRun& run) {
    // Closing stdin first lets a child that reads to end of input finish; waitpid could otherwise
    // wait on it forever.
    if (run.in >= 0) close(run.in);
    int status = 0;
    waitpid(run.pid, &status, 0);
    close(run.out);
    close(run.err);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {

// Appends what descriptor has, at most room bytes, waiting 10 ms at most; false at
// the end of the data.
bool readSome(int descriptor, std::string& got, size_t room) {
    // A poll timeout returns true: nothing yet, but not ended. A read of 0 or an error returns
    // false. room caps the read so the caller never takes more than it asked for.
    pollfd watched{descriptor, POLLIN, 0};
    if (poll(&watched, 1, 10) <= 0) return true;
    char buffer[256];
    const ssize_t n = read(descriptor, buffer, std::min(sizeof buffer, room));
    if (n <= 0) return false;
    got.append(buffer, static_cast<size_t>(n));
    return true;
}

}  // namespace

std::string readFor(int descriptor, size_t count, std::chrono::milliseconds limit) {
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Each pass waits 10 ms at most, so the deadline is overrun by about that much. With count 5,
    // a first read of 3 bytes makes the next ask for at most 2.
    while (got.size() < count && std::chrono::steady_clock::now() < deadline) {
        if (!readSome(descriptor, got, count - got.size())) break;
    }
    return got;
}

std::string readUntil(int descriptor, const std::string& text, std::chrono::milliseconds limit) {
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Reads up to 256 bytes at a time, so what it returns may run past text.
    while (got.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        if (!readSome(descriptor, got, 256)) break;
    }
    return got;
}

finishedRun runProgram(const std::string& program, const std::vector<std::string>& args, const std::string& input) {
    // A child that ends without reading its input closes the pipe: EPIPE, not SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    childRun run = startProgram(program, args, childInput::pipe);
    const ssize_t written = write(run.in, input.data(), input.size());
    if (written < 0) {
        EXPECT_EQ(errno, EPIPE);
    }
    close(run.in);
    run.in = -1;
    finishedRun finished;
    // Both pipes are polled together so a child filling stderr cannot stall while only stdout is
    // read. poll ignores a negative descriptor, which is how a pipe that ended drops out.
    pollfd open[2] = {{run.out, POLLIN, 0}, {run.err, POLLIN, 0}};
    std::string* into[2] = {&finished.out, &finished.err};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((open[0].fd >= 0 || open[1].fd >= 0) && std::chrono::steady_clock::now() < deadline) {
        if (poll(open, 2, 100) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (open[i].revents == 0) continue;
            char buffer[256];
            const ssize_t n = read(open[i].fd, buffer, sizeof buffer);
            if (n > 0) into[i]->append(buffer, static_cast<size_t>(n));
            if (n <= 0) open[i].fd = -1;
        }
    }
    // Killing the child after the 10 s limit lets the waitpid in exitStatus return; the status is
    // then -1.
    if (open[0].fd >= 0 || open[1].fd >= 0) {
        ADD_FAILURE() << program << " did not end";
        kill(run.pid, SIGKILL);
    }
    finished.status = exitStatus(run);
    return finished;
}

int connectUnix(const std::string& path) {
    const int client = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // address was zeroed and the copy stops one byte short, so sun_path stays terminated even when
    // path is truncated.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return client;
    ADD_FAILURE() << path << ": " << std::strerror(errno);
    close(client);
    return -1;
}

std::string ask(int descriptor, const std::string& bytes, size_t answerLength) {
    EXPECT_EQ(write(descriptor, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    return readFor(descriptor, answerLength);
}

}  // namespace korval::test
