// gmqttSettings from the machine store, and the password file.
#include "mqtt/mqttSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/settingsStore.h"

namespace korval {

namespace {

// A prefix that cannot be a topic name (wildcards, empty levels at the ends)
// would make every publication fail.
bool usablePrefix(const std::string& prefix) {
    // A '/' is allowed inside the prefix, so "plant/north" passes, while "plant/" and "+/x" do
    // not.
    return !prefix.empty() && prefix.find_first_of("+#") == std::string::npos && prefix.front() != '/' &&
           prefix.back() != '/';
}

}  // namespace

gmqttSettings gmqttSettings::read(const gsettingsStore& machine) {
    gmqttSettings settings;
    // Each stored number is clamped into its bounds: a stored port of 70000 becomes 65535 and 0
    // becomes 1, so the cast to uint16_t cannot wrap.
    auto number = [&](const char* name, int32_t fallback, int32_t low, int32_t high) {
        return std::clamp(machine.readNumber(mqttSettingsKey, name, fallback), low, high);
    };
    auto text = [&](const char* name, const std::string& fallback) {
        return machine.readText(mqttSettingsKey, name, fallback);
    };
    // Each fallback is the struct's default, so a key that is absent keeps that default.
    settings.host = text("Host", settings.host);
    settings.port = uint16_t(number("Port", settings.port, 1, 65535));
    const std::string prefix = text("Prefix", settings.prefix);
    // A stored prefix that is unusable is ignored, and the default prefix stays.
    if (usablePrefix(prefix)) settings.prefix = prefix;
    settings.stationName = text("StationName", settings.stationName);
    settings.clientId = text("ClientId", settings.clientId);
    settings.keepAliveSeconds = number("KeepAliveSeconds", settings.keepAliveSeconds, 5, 65535);
    settings.qos = number("QoS", settings.qos, 0, 2);
    settings.caFile = text("CaFile", settings.caFile);
    settings.userName = text("UserName", settings.userName);
    settings.passwordFile = text("PasswordFile", settings.passwordFile);
    return settings;
}

gpasswordFile readPasswordFile(const std::string& path) {
    // O_NOFOLLOW makes the open fail on a symbolic link, and O_CLOEXEC keeps the descriptor out of
    // child processes.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return {std::nullopt, "the password file " + path + " does not open: " + std::strerror(errno)};
    struct stat status{};
    gpasswordFile answer;
    // fstat checks the file that was actually opened. The first check that fails sets the fault,
    // and the password then stays empty.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        answer.fault = "the password file " + path + " is not a plain file";
    } else if (status.st_uid != ::geteuid()) {
        answer.fault = "the password file " + path + " does not belong to the service's user";
    } else if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        answer.fault = "the password file " + path + " may be read or written by other users (chmod 600 it)";
    } else {
        std::string content;
        char buffer[256];
        ssize_t got = 0;
        while (content.size() < 4096 && (got = ::read(fd, buffer, sizeof buffer)) > 0) content.append(buffer, size_t(got));
        // Only the text before the first CR or LF is kept. An empty file gives an empty password
        // that is still present.
        content = content.substr(0, content.find_first_of("\r\n"));
        answer.password = std::move(content);
    }
    ::close(fd);
    // The descriptor was closed above on every path that opened it.
    return answer;
}

}  // namespace korval
