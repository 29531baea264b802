// korval-station: the station computer's command line, without a desktop.
//   korval-station check STATION   load a station file and report its loader code
//   korval-station scl PROGRAM [NAME=VALUE ...]
//                                  run an SCL program file as a plain program
//   korval-station serve [OPTIONS] STATION
//                                  run the station until SIGINT or SIGTERM
//   korval-station watch HOST[:PORT] [--user NAME] [--version N]
//                                  follow a station over the network
//   korval-station rts HOST[:PORT] PROGRAM [PARAMETER ...]
//                                  send a station one remote request
//   korval-station users ACTION ...
//                                  the station's users (usersCommand.h)
//   korval-station settings ACTION ...
//                                  the settings stores (settingsCommand.h)
// Each answers --help (or -h) with its usage on stdout, and bad usage with it on
// stderr and status 64 (commandUsage.h).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/consoleOperator.h"
#include "platform/eventSink.h"
#include "platform/settingsStore.h"
#include "scl/program.h"
#include "scl/sclConsoleTask.h"
#include "scl/sclVariable.h"
#include "station/loadReport.h"
#include "station/stationCounts.h"
#include "station/stationDocument.h"
#include "uplink/uplinkSettings.h"

#include "commandUsage.h"
#include "remoteCommands.h"
#include "serve.h"
#include "settingsCommand.h"
#include "usersCommand.h"

namespace {

using namespace korval;

// Builds a station from a console operator, a null event sink and the machine settings, then loads
// the file.
int check(const std::string& path) {
    gconsoleOperator console;
    gnullEventSink events;
    gsettingsStore settings = gsettingsStore::openMachine();
    gstation station({console, events, settings});
    gloadOutcome outcome = openStation(station, path);
    printOutcome(path, outcome);
    // Object counts are printed only for a successful load.
    if (outcome.code == gloadCode::ok) {
        for (const auto& [kind, count] : countObjects(station)) std::printf("  %-10s %u\n", kind, count);
    }
    // The exit status is the loader code itself, so 0 means the station loaded.
    return static_cast<int>(outcome.code);
}

// Exit codes of `scl`: a script error, an unreadable program file (a bad argument
// is bad usage).
constexpr int sclScriptError = 2;
// The exit status when the program file cannot be read. Bad arguments are rejected first and
// answer with badUsage instead.
constexpr int unreadableInput = 66;

// Each text below goes on stdout with status 0 for help, or on stderr with badUsage for bad usage,
// through answerUsage.
constexpr const char* commandsUsage =
    "usage: korval-station COMMAND ...\n"
    "  check STATION                 load a station file and report its loader code\n"
    "  scl PROGRAM [NAME=VALUE ...]  run an SCL program file\n"
    "  serve [OPTIONS] STATION       the station service, until SIGINT or SIGTERM\n"
    "  watch HOST[:PORT] [OPTIONS]   follow a station from this computer\n"
    "  rts HOST[:PORT] PROGRAM ...   run a station's program by remote request\n"
    "  users ACTION ...              the station's users\n"
    "  settings ACTION ...           the machine's and the user's settings\n"
    "korval-station COMMAND --help prints the usage of a command.\n";

constexpr const char* checkUsage =
    "usage: korval-station check STATION\n"
    "Loads a station file and prints \"STATION: code N\" (0: loaded) with the number of\n"
    "objects of each kind, or the line at which loading stopped and why. The exit\n"
    "status is the code.\n";

constexpr const char* sclUsage =
    "usage: korval-station scl PROGRAM [NAME=VALUE ...]\n"
    "Runs an SCL program file, its output on stdout. Each NAME=VALUE sets a variable\n"
    "before it starts: NAME$ a text, NAME% ON or OFF, other names a number. A script\n"
    "error prints \"error N line L: TEXT\" on stderr and exits 2.\n";

constexpr const char* serveUsage =
    "usage: korval-station serve [--device PORT=PATH]... [--capture PORT]... [--run PROGRAM]... [--watch SECONDS]\n"
    "                            [--uplink DEVICE [--uplink-address N]]... [--listen ADDR:PORT]\n"
    "                            [--mqtt HOST[:PORT]] STATION\n"
    "Runs the station, printing its event log and its programs' console lines, until\n"
    "SIGINT or SIGTERM (a second one forces running programs to end).\n"
    "  --device PORT=PATH  open PATH as the line of PORT (a simulator's pseudo-terminal)\n"
    "  --capture PORT      print the traffic of PORT\n"
    "  --run PROGRAM       start PROGRAM once the station is up, as the operator's menu would\n"
    "  --watch SECONDS     print every register's value at that period (1 to 86400)\n"
    "  --uplink DEVICE     answer a RERoz master on DEVICE (a name in /dev or a path) for this run,\n"
    "                      with its stored uplink settings or the defaults; nothing is stored\n"
    "  --uplink-address N  the slave address of the --uplink before it, a character code:\n"
    "                      32 to 126, or 0x20 to 0x7E\n"
    "  --listen ADDR:PORT  serve remote computers there (default: any address, port 8700 or the\n"
    "                      machine setting Settings\\Network Port; port 0: any free port)\n"
    "  --mqtt HOST[:PORT]  publish registers and events to the MQTT broker there for this run\n"
    "                      (port 1883 or the machine setting Settings\\Mqtt Port; the other\n"
    "                      settings of Settings\\Mqtt apply, see docs/mqtt.md)\n";

constexpr const char* watchUsage =
    "usage: korval-station watch HOST[:PORT] [--user NAME] [--version N]\n"
    "Connects to the station served at HOST (port 8700 by default), prints its registers\n"
    "once (\"  NAME = VALUE\"), then every register change as such a line and every event\n"
    "as \"event: TEXT\", until SIGINT or SIGTERM. Lines typed on standard input act:\n"
    "\"ack SCREEN\" acknowledges a screen's alarms, \"signoff\" signs off, \"run PROGRAM\"\n"
    "runs one of the station's menu programs as a remote command (\"command N sent\" on\n"
    "stderr, then \"command N ended\", \"... failed: error E line L\" or \"... not permitted\").\n"
    "Its PRINT, INFO and ERRMSG lines print as \"print: \", \"info: \", \"errmsg: \" TEXT; its\n"
    "ASK, CONFIRM and INPUT questions print as \"ask: \", \"confirm: \", \"input: \" TEXT and\n"
    "take the next input line as the answer (yes/y/oui/o agrees; for INPUT an empty\n"
    "line keeps the value shown in brackets) when standard input is a terminal; when\n"
    "it is not, they are declined (\"(declined)\" follows the question).\n"
    "  --user NAME   sign on as NAME (the password is read without echo)\n"
    "  --version N   announce protocol version N (501 to 520) instead of the current one\n"
    "Exit status: 0 when interrupted or when the station stops serving, 1 when the\n"
    "connection fails.\n";

constexpr const char* rtsUsage =
    "usage: korval-station rts HOST[:PORT] PROGRAM [PARAMETER ...]\n"
    "Asks the station served at HOST (port 8700 by default) to run PROGRAM with the\n"
    "parameters (RTSPRM$(1) on). Each RTSSEND answer is printed on stdout; RTSERROR\n"
    "answers, script errors and refusals go to stderr. Exit status: 0 when the program\n"
    "ended without an error answer, 1 otherwise.\n";

// NAME=VALUE: a name ending in "$" takes the text, in "%" ON or OFF, others a number.
bool parseProgramArgument(const std::string& text, sclProgramArgument& argument) {
    // The split is at the first '=', so the value may itself hold '='. Example: "T$=a=b" sets T$
    // to "a=b".
    const size_t equal = text.find('=');
    if (equal == std::string::npos) return false;
    const std::string name = text.substr(0, equal);
    const std::string value = text.substr(equal + 1);
    if (!sclIsVariableName(name)) return false;
    argument.name = gstr(std::string_view(name));
    switch (name.back()) {
    case '$': argument.value.setString(std::string_view(value)); return true;
    case '%':
        // ON and OFF are matched without regard to case, so "F%=on" sets true; any other value is
        // refused.
        if (gstr::compareNoCase(value, "ON") != 0 && gstr::compareNoCase(value, "OFF") != 0) return false;
        argument.value.setBoolean(gstr::compareNoCase(value, "ON") == 0);
        return true;
    default: {
        const gnumFormat decimal(10);
        const char* end = nullptr;
        double number = 0;
        // A nonzero parse result or any leftover character refuses the value. Example: "12x"
        // leaves end at 'x' and is refused.
        if (decimal.parse(value.c_str(), end, number, gnumFormat::LeadingSign::allowed) != 0 || *end) return false;
        argument.value.setNumber(number);
        return true;
    }
    }
}

// The program file's lines joined by line feeds, carriage returns removed.
bool readProgramText(const std::string& path, std::string& text) {
    // Read in binary so the bytes arrive as stored. Every carriage return is then removed,
    // wherever it occurs, not only before line feeds.
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::ostringstream contents;
    contents << file.rdbuf();
    text = contents.str();
    std::erase(text, '\r');
    return true;
}

int runProgram(int argc, char** argv) {
    sclProgramArguments arguments;
    // Arguments are checked before the file is read, so a bad argument answers with usage even
    // when the file is also unreadable.
    for (int i = 3; i < argc; ++i) {
        sclProgramArgument argument;
        if (!parseProgramArgument(argv[i], argument)) {
            std::fprintf(stderr, "korval-station: bad program argument %s\n", argv[i]);
            return answerUsage(sclUsage);
        }
        arguments.push_back(std::move(argument));
    }
    std::string text;
    if (!readProgramText(argv[2], text)) {
        std::fprintf(stderr, "korval-station: cannot read %s: %s\n", argv[2], std::strerror(errno));
        return unreadableInput;
    }
    gconsoleOperator console;
    gnullEventSink events;
    gsettingsStore settings = gsettingsStore::openMachine();
    gstation station({console, events, settings});
    gprogram program(station);
    // The program is named by its path as given on the command line.
    program.setName(gstr(std::string_view(argv[2])));
    program.setText(gstr(std::string_view(text)));
    sclConsoleTask task(program, arguments, stdout, stdin, stderr);
    const bool ended = task.runToEnd();
    // Adds a final line feed when the program's output did not end with one, so that whatever
    // prints next starts on its own line.
    if (task.wroteAnything() && !task.endsWithLineFeed()) std::fputc('\n', stdout);
    std::fflush(stdout);
    // 0 when the program ran to its end, otherwise sclScriptError.
    return ended ? 0 : sclScriptError;
}

// An uplink address as a character code: decimal (32 to 126) or 0x and hexadecimal.
std::optional<uint8_t> uplinkAddressOption(std::string_view text) {
    // "0x7E" is parsed as hexadecimal "7E", and "126" as decimal.
    if (text.starts_with("0x") || text.starts_with("0X")) {
        return parseUplinkAddress(text.substr(2), gaddressBase::hexadecimal);
    }
    return parseUplinkAddress(text, gaddressBase::decimal);
}

// HOST or HOST:PORT, the port 1 to 65535.
bool parseBrokerOption(const std::string& value, gserveOptions& options) {
    gserveBroker broker;
    // The split is at the last colon. Without a colon the whole value is the host and broker.port
    // keeps its default.
    const size_t colon = value.rfind(':');
    broker.host = value.substr(0, colon);
    if (colon != std::string::npos) {
        char* end = nullptr;
        const long port = std::strtol(value.c_str() + colon + 1, &end, 10);
        // Example: "b:1884" gives port 1884. "b:" is refused because nothing follows the colon,
        // and "b:99999" is refused by the range check.
        if (*end || colon + 1 == value.size() || port < 1 || port > 65535) return false;
        broker.port = static_cast<uint16_t>(port);
    }
    // An empty host is refused, as in ":1883".
    if (broker.host.empty()) return false;
    options.mqtt = std::move(broker);
    return true;
}

// One of serve's options and its value; false when it is not one or the value is bad.
bool parseServeOption(const std::string& option, const std::string& value, gserveOptions& options) {
    // Options that only record a value fall through to the shared success at the end; the others
    // return their own result.
    if (option == "--capture") {
        options.capturePorts.push_back(value);
    } else if (option == "--device") {
        const size_t equal = value.find('=');
        // The split is at the first '=', so PATH may contain '='. An empty PORT ("=x") or PATH
        // ("a=") is refused.
        if (equal == std::string::npos || equal == 0 || equal + 1 == value.size()) return false;
        options.devices.emplace_back(value.substr(0, equal), value.substr(equal + 1));
    } else if (option == "--run") {
        options.programs.push_back(value);
    } else if (option == "--watch") {
        char* end = nullptr;
        const long seconds = std::strtol(value.c_str(), &end, 10);
        // An empty value leaves end at the terminator and seconds at 0, which the range check
        // refuses.
        if (*end || seconds < 1 || seconds > 86400) return false;
        options.watchSeconds = static_cast<int>(seconds);
    } else if (option == "--listen") {
        options.listen = resolveAddress(value);
        // An address without an explicit port is refused even when it resolves.
        if (!options.listen || value.find(':') == std::string::npos) return false;
    } else if (option == "--mqtt") {
        // A repeated --mqtt replaces the earlier broker.
        return parseBrokerOption(value, options);
    } else if (option == "--uplink") {
        options.uplinks.push_back({value, std::nullopt});
    } else if (option == "--uplink-address") {
        // The address of the --uplink before it, given once.
        if (options.uplinks.empty() || options.uplinks.back().address) return false;
        options.uplinks.back().address = uplinkAddressOption(value);
        return options.uplinks.back().address.has_value();
    } else {
        return false;
    }
    return true;
}

// serve's options and the station file, before or after them; false on anything else.
bool parseServeOptions(int argc, char** argv, gserveOptions& options) {
    // Every option takes the next word as its value, even one starting with '-'. Example: "serve
    // --run -x S" runs program "-x", with S as the station.
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        if (!argument.starts_with("-")) {
            // Only one station path is allowed; a second word that is not an option is bad usage.
            if (!options.stationPath.empty()) return false;
            options.stationPath = argument;
        } else if (i + 1 == argc || !parseServeOption(argument, argv[++i], options)) {
            return false;
        }
    }
    return !options.stationPath.empty();
}

// A subcommand: its usage, and how it runs (answering bad usage itself).
struct subcommand {
    const char* name;
    // Null usage means dispatch does no help check and passes argc and argv on unchanged.
    const char* usage;  // null: the subcommand answers help and bad usage itself
    // Receives the whole argv, with the subcommand at argv[1].
    int (*run)(int argc, char** argv);
};

// check takes exactly one word: the station file.
int runCheck(int argc, char** argv) { return argc == 3 ? check(argv[2]) : answerUsage(checkUsage); }

int runScl(int argc, char** argv) { return argc >= 3 ? runProgram(argc, argv) : answerUsage(sclUsage); }

int runServe(int argc, char** argv) {
    gserveOptions options;
    return parseServeOptions(argc, argv, options) ? serveStation(options) : answerUsage(serveUsage);
}

bool parseVersion(const std::string& text, uint32_t& version) {
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    // An empty or non-numeric value gives 0 and is refused by the range, as is trailing text.
    if (*end || number < 501 || number > 520) return false;
    version = uint32_t(number);
    return true;
}

int runWatch(int argc, char** argv) {
    // HOST must come right after the subcommand and not look like an option; options then follow
    // in pairs from argv[3].
    if (argc < 3 || argv[2][0] == '-') return answerUsage(watchUsage);
    gwatchOptions options;
    for (int i = 3; i < argc; i += 2) {
        const std::string option = argv[i];
        if (i + 1 >= argc) return answerUsage(watchUsage);
        // An empty user name is refused; a repeated --user keeps the last one.
        if (option == "--user" && argv[i + 1][0] != '\0') {
            options.user = argv[i + 1];
        } else if (option != "--version" || !parseVersion(argv[i + 1], options.version)) {
            return answerUsage(watchUsage);
        }
    }
    // The address is resolved only after every option has been checked.
    const std::optional<gsocketAddress> station = resolveAddress(argv[2]);
    if (!station) {
        std::fprintf(stderr, "korval-station: no such station address %s\n", argv[2]);
        return answerUsage(watchUsage);
    }
    options.station = *station;
    return watchStation(options);
}

int runRts(int argc, char** argv) {
    // Needs HOST and PROGRAM; the parameters from argv[4] on are passed as given, possibly none.
    if (argc < 4 || argv[2][0] == '-') return answerUsage(rtsUsage);
    const std::optional<gsocketAddress> station = resolveAddress(argv[2]);
    if (!station) {
        std::fprintf(stderr, "korval-station: no such station address %s\n", argv[2]);
        return answerUsage(rtsUsage);
    }
    return sendRequest(*station, argv[3], std::vector<std::string>(argv + 4, argv + argc));
}

constexpr subcommand subcommands[] = {
    {"check", checkUsage, runCheck},
    {"scl", sclUsage, runScl},
    {"serve", serveUsage, runServe},
    {"watch", watchUsage, runWatch},
    {"rts", rtsUsage, runRts},
    {"users", nullptr, usersCommand},
    {"settings", nullptr, settingsCommand},
};

int dispatch(int argc, char** argv) {
    if (argc < 2) return answerUsage(commandsUsage);
    // Help for the subcommand list is recognized only as the first word.
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) return answerUsage(commandsUsage, true);
    for (const subcommand& command : subcommands) {
        if (std::strcmp(argv[1], command.name) != 0) continue;
        // The help check runs before the subcommand parses anything, so "serve --help" prints
        // usage even when the other arguments are bad.
        if (command.usage && asksForHelp(argc, argv)) return answerUsage(command.usage, true);
        return command.run(argc, argv);
    }
    std::fprintf(stderr, "korval-station: no command %s\n", argv[1]);
    // An unknown command answers with the full command list on stderr and badUsage.
    return answerUsage(commandsUsage);
}

}  // namespace

int main(int argc, char** argv) {
    // A std::exception or a thrown C string prints one line and exits with 70; exceptions of other
    // types are not caught here.
    try {
        return dispatch(argc, argv);
    } catch (const std::exception& e) {
        writeLine(stderr, std::string("korval-station: ") + e.what());
    } catch (const char* fault) {
        writeLine(stderr, std::string("korval-station: ") + fault);
    }
    return 70;
}
