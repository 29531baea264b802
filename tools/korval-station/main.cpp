// korval-station: the station computer's command line, without a desktop.
//   korval-station check STATION   load a station file and report its loader code
//   korval-station scl PROGRAM [NAME=VALUE ...]
//                                  run an SCL program file as a plain program
//   korval-station serve [OPTIONS] STATION
//                                  run the station until SIGINT or SIGTERM
//   korval-station users ACTION ...
//                                  the station's users (usersCommand.h)
//   korval-station settings ACTION ...
//                                  the settings stores (settingsCommand.h)
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/consoleOperator.h"
#include "platform/eventSink.h"
#include "platform/settingsStore.h"
#include "scl/program.h"
#include "scl/sclConsoleTask.h"
#include "scl/sclVariable.h"
#include "station/stationCounts.h"
#include "station/stationDocument.h"

#include "loadReport.h"
#include "serve.h"
#include "settingsCommand.h"
#include "usersCommand.h"

namespace {

using namespace korval;

int check(const std::string& path) {
    gconsoleOperator console;
    gnullEventSink events;
    gsettingsStore settings = gsettingsStore::openMachine();
    gstation station({console, events, settings});
    gloadOutcome outcome = openStation(station, path);
    printOutcome(path, outcome);
    if (outcome.code == gloadCode::ok) {
        for (const auto& [kind, count] : countObjects(station)) std::printf("  %-10s %u\n", kind, count);
    }
    return static_cast<int>(outcome.code);
}

// Exit codes of `scl`: a script error, a bad argument, an unreadable program file.
constexpr int sclScriptError = 2;
constexpr int badUsage = 64;
constexpr int unreadableInput = 66;

// NAME=VALUE: a name ending in "$" takes the text, in "%" ON or OFF, others a number.
bool parseProgramArgument(const std::string& text, sclProgramArgument& argument) {
    const size_t equal = text.find('=');
    if (equal == std::string::npos) return false;
    const std::string name = text.substr(0, equal);
    const std::string value = text.substr(equal + 1);
    if (!sclIsVariableName(name)) return false;
    argument.name = gstr(std::string_view(name));
    switch (name.back()) {
    case '$': argument.value.setString(std::string_view(value)); return true;
    case '%':
        if (gstr::compareNoCase(value, "ON") != 0 && gstr::compareNoCase(value, "OFF") != 0) return false;
        argument.value.setBoolean(gstr::compareNoCase(value, "ON") == 0);
        return true;
    default: {
        const gnumFormat decimal(10);
        const char* end = nullptr;
        double number = 0;
        if (decimal.parse(value.c_str(), end, number, gnumFormat::LeadingSign::allowed) != 0 || *end) return false;
        argument.value.setNumber(number);
        return true;
    }
    }
}

// The program file's lines joined by line feeds, carriage returns removed.
bool readProgramText(const std::string& path, std::string& text) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::ostringstream contents;
    contents << file.rdbuf();
    text = contents.str();
    std::erase(text, '\r');
    return true;
}

int runProgram(int argc, char** argv) {
    std::string text;
    if (!readProgramText(argv[2], text)) {
        std::fprintf(stderr, "korval-station: cannot read %s: %s\n", argv[2], std::strerror(errno));
        return unreadableInput;
    }
    sclProgramArguments arguments;
    for (int i = 3; i < argc; ++i) {
        sclProgramArgument argument;
        if (!parseProgramArgument(argv[i], argument)) {
            std::fprintf(stderr, "korval-station: bad program argument %s (NAME=VALUE; NAME$ a text, NAME%% ON or OFF, "
                                 "other names a number)\n", argv[i]);
            return badUsage;
        }
        arguments.push_back(std::move(argument));
    }
    gconsoleOperator console;
    gnullEventSink events;
    gsettingsStore settings = gsettingsStore::openMachine();
    gstation station({console, events, settings});
    gprogram program(station);
    program.setName(gstr(std::string_view(argv[2])));
    program.setText(gstr(std::string_view(text)));
    sclConsoleTask task(program, arguments, stdout, stdin, stderr);
    const bool ended = task.runToEnd();
    if (task.wroteAnything() && !task.endsWithLineFeed()) std::fputc('\n', stdout);
    std::fflush(stdout);
    return ended ? 0 : sclScriptError;
}

int usage() {
    std::fprintf(stderr, "usage: korval-station check STATION\n"
                         "       korval-station scl PROGRAM [NAME=VALUE ...]\n"
                         "       korval-station serve [--device PORT=PATH]... [--capture PORT]... [--run PROGRAM]... [--watch SECONDS]\n"
                         "                            STATION\n"
                         "       korval-station users ACTION ... (korval-station users --help)\n"
                         "       korval-station settings ACTION ... (korval-station settings --help)\n");
    return badUsage;
}

// serve's options, then the station file; false on anything else.
bool parseServeOptions(int argc, char** argv, gserveOptions& options) {
    int i = 2;
    for (; i + 1 < argc; i += 2) {
        const std::string option = argv[i], value = argv[i + 1];
        if (option == "--capture") {
            options.capturePorts.push_back(value);
        } else if (option == "--device") {
            const size_t equal = value.find('=');
            if (equal == std::string::npos || equal == 0 || equal + 1 == value.size()) return false;
            options.devices.emplace_back(value.substr(0, equal), value.substr(equal + 1));
        } else if (option == "--run") {
            options.programs.push_back(value);
        } else if (option == "--watch") {
            char* end = nullptr;
            const long seconds = std::strtol(value.c_str(), &end, 10);
            if (*end || seconds < 1 || seconds > 86400) return false;
            options.watchSeconds = static_cast<int>(seconds);
        } else {
            return false;
        }
    }
    if (i + 1 != argc || argv[i][0] == '-') return false;
    options.stationPath = argv[i];
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc == 3 && std::strcmp(argv[1], "check") == 0) return check(argv[2]);
        if (argc >= 3 && std::strcmp(argv[1], "scl") == 0) return runProgram(argc, argv);
        if (argc >= 3 && std::strcmp(argv[1], "serve") == 0) {
            gserveOptions options;
            return parseServeOptions(argc, argv, options) ? serveStation(options) : usage();
        }
        if (argc >= 2 && std::strcmp(argv[1], "users") == 0) return usersCommand(argc, argv);
        if (argc >= 2 && std::strcmp(argv[1], "settings") == 0) return settingsCommand(argc, argv);
        return usage();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korval-station: %s\n", e.what());
    } catch (const char* fault) {
        std::fprintf(stderr, "korval-station: %s\n", fault);
    }
    return 70;
}
