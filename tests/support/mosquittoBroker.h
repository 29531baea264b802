// Debian's mosquitto broker, started on a free loopback port for the tests and
// the benchmarks that speak MQTT: its configuration in a temporary folder, nothing
// persisted, anonymous clients or those of a password file. It can be stopped and
// started again on the same port, as a broker that went away and came back.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace korval::test {

inline constexpr const char* brokerProgram = "/usr/sbin/mosquitto";

inline uint16_t freeLoopbackPort() {
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(probe);
    return ntohs(address.sin_port);
}

inline bool acceptsOn(uint16_t port) {
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    const bool connected = ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(probe);
    return connected;
}

// What the broker is told beyond its port.
struct brokerOptions {
    // The one user the broker takes (its password hashed with mosquitto_passwd);
    // no user: anonymous clients.
    std::string user, password;
    bool start = true;  // false: only the port is chosen, start() starts it
};

// The broker process, ended (SIGTERM, then reaped) with its temporary folder.
class runningBroker {
public:
    explicit runningBroker(brokerOptions options = {}) : options_(std::move(options)) {
        std::string pattern = (std::filesystem::temp_directory_path() / "korval-broker-XXXXXX").string();
        if (::mkdtemp(pattern.data())) folder_ = pattern;
        // A broker started by root reads its password file as the user it drops to.
        if (!folder_.empty()) ::chmod(folder_.c_str(), 0755);
        port_ = freeLoopbackPort();
        if (folder_.empty()) return;
        const std::filesystem::path passwords = folder_ / "passwords";
        {
            std::ofstream config(folder_ / "mosquitto.conf");
            config << "listener " << port_ << " 127.0.0.1\npersistence false\nlog_dest none\nmax_queued_messages 0\n";
            if (options_.user.empty()) config << "allow_anonymous true\n";
            else config << "allow_anonymous false\npassword_file " << passwords.string() << "\n";
        }
        if (!options_.user.empty()) {
            run({"/usr/bin/mosquitto_passwd", "-c", "-b", passwords.string(), options_.user, options_.password}, true);
        }
        if (options_.start) start();
    }
    ~runningBroker() {
        stop();
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
    }
    runningBroker(const runningBroker&) = delete;
    runningBroker& operator=(const runningBroker&) = delete;

    // Starts the broker and waits (5 s at most) until it accepts connections.
    bool start() {
        if (pid_ != 0 || folder_.empty()) return ready_;
        pid_ = run({brokerProgram, "-c", (folder_ / "mosquitto.conf").string()}, false);
        for (int tries = 0; pid_ != 0 && tries < 500 && !ready_; ++tries) {
            ready_ = acceptsOn(port_);
            if (!ready_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return ready_;
    }
    void stop() {
        if (pid_ == 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        pid_ = 0;
        ready_ = false;
    }
    bool ready() const { return ready_; }
    uint16_t port() const { return port_; }

private:
    // Spawns arguments with its output to /dev/null; waits for it when told to.
    static pid_t run(std::initializer_list<std::string> arguments, bool wait) {
        std::vector<std::string> words(arguments);
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        if (wait && pid != 0) ::waitpid(pid, nullptr, 0);
        return pid;
    }

    brokerOptions options_;
    std::filesystem::path folder_;
    uint16_t port_ = 0;
    pid_t pid_ = 0;
    bool ready_ = false;
};

}  // namespace korval::test
