// korval-station: the station computer's command line, without a desktop.
//   korval-station check STATION   load a station file and report its loader code
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "log/eventSink.h"
#include "platform/consoleOperator.h"
#include "platform/settingsStore.h"
#include "station/stationCounts.h"
#include "station/stationDocument.h"

namespace {

using namespace korval;

void printOutcome(const std::string& path, const gloadOutcome& outcome) {
    std::printf("%s: code %d\n", path.c_str(), static_cast<int>(outcome.code));
    if (outcome.code == 0) return;
    if (outcome.line) {
        std::printf("%s:%u: stopped at \"%s\"", path.c_str(), outcome.line, outcome.word.c_str());
        if (!outcome.detail.empty()) std::printf(" (%s)", outcome.detail.c_str());
        std::printf("\n");
    } else if (!outcome.detail.empty()) {
        std::printf("%s: %s\n", path.c_str(), outcome.detail.c_str());
    }
}

int check(const std::string& path) {
    gconsoleOperator console;
    gnullEventSink events;
    gsettingsStore settings = gsettingsStore::openMachine();
    gstation station({console, events, settings});
    gloadOutcome outcome = openStation(station, path);
    printOutcome(path, outcome);
    if (outcome.code == 0) {
        for (const auto& [kind, count] : countObjects(station)) std::printf("  %-10s %u\n", kind, count);
    }
    return outcome.code;
}

int usage() {
    std::fprintf(stderr, "usage: korval-station check STATION\n");
    return 64;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc == 3 && std::strcmp(argv[1], "check") == 0) return check(argv[2]);
        return usage();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korval-station: %s\n", e.what());
    } catch (const char* fault) {
        std::fprintf(stderr, "korval-station: %s\n", fault);
    }
    return 70;
}
