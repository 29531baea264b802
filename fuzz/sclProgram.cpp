// Fuzz target: arbitrary bytes as an SCL program of a small station at work (its
// runtime made but not started: register changes run on its processing queue, no
// port is polled), run as a console task with an instruction budget and tight
// bounds on arrays, strings, stacks, nesting and the memory a task may hold. The
// statements and functions on registers, parameters, drivers and ports act on that
// station. Its kind of task also forbids OPEN and LAUNCH, so that no input creates
// a file or a process, and the SEND exchanges, which would wait for equipment; the
// other file statements, and the log statements (into a sink that drops them), run.
// DELAY does not sleep.
// Every input must end, normally or with a script error; an internal error (a
// thrown text) is a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/eventSink.h"
#include "platform/operatorInterface.h"
#include "platform/settingsStore.h"
#include "runtime/stationRuntime.h"
#include "scl/program.h"
#include "scl/sclConsoleTask.h"
#include "station/station.h"

namespace {

using namespace korval;

// Programs are capped so that each run stays short.
constexpr size_t maximumInput = 4096;
constexpr int64_t instructionBudget = 20000;
constexpr int32_t memoryMegabytes = 16;

class silentOperator final : public goperatorInterface {
public:
    gmessageAnswer messageBox(std::string_view, gmessageButtons, gmessageIcon) override { return gmessageAnswer::Cancel; }
};

// Every class of register, a parameter, a port with a driver, its command and
// message, and a program to CALL.
constexpr const char* stationText =
    "PORT LINE\n DEVICE ttyKORVALFUZZ\n POLLING_SEQUENCE\n  POLL RTU, READ\n END\nEND\n"
    "DRIVER RTU\n COMMAND READ, \"R\\r\", READ_REPLY\n RESPONSE READ_REPLY, REPLY_MASK\n"
    " MESSAGE EVENT, REPLY_MASK, ACK\n REPLY ACK, \"A\\r\"\nEND\n"
    "MASK REPLY_MASK\n PATTERN \"V[0-9]+\"\n BUFFER_SIZE 16\n TIMEOUT 0.2\nEND\n"
    "ANALOG_REG A\n MINIMUM 0\n MAXIMUM 100\nEND\n"
    "BISTATE_REG B\n LEVEL ALARM\nEND\n"
    "DIGITAL_REG D\nEND\n"
    "STRING_REG S\nEND\n"
    "PARAMETER P\n DEFAULT 1\nEND\n"
    "PROGRAM SUB\n CODE \"X = PVAR(\\\"N\\\") + 1\"\n CODE \"SETPVAR \\\"N\\\", X\"\nEND\n";

struct programWorld {
    silentOperator ui;
    gnullEventSink events;
    std::unique_ptr<gsettingsStore> settings;
    std::unique_ptr<gstation> station;
    std::unique_ptr<gstationRuntime> runtime;
};

programWorld* world = nullptr;

class fuzzTask final : public sclConsoleTask {
public:
    using sclConsoleTask::sclConsoleTask;
    const sclKeywordSet& forbiddenCommands() const override {
        static const sclKeywordSet set =
            sclPlainForbiddenCommands() |
            sclKeywordTable::instance().setOf({"LAUNCH", "OPEN", "SENDBIN", "SENDCMD", "SENDREPLY", "SENDSTR"});
        return set;
    }
    bool wait(uint32_t) override { return true; }
};

sclTaskLimits fuzzLimits() {
    sclTaskLimits limits;
    limits.arrayBytes = 1 << 20;
    limits.stringLength = 1 << 16;
    limits.stackRecords = 1000;
    return limits;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char folder[] = "/tmp/korval-fuzz-scl-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    setenv("KORVAL_HOME", folder, 1);
    world = new programWorld;
    world->settings = std::make_unique<gsettingsStore>(std::filesystem::path(folder) / "machine.settings");
    if (!world->settings->writeNumber("Settings", "ScriptMemoryLimit", memoryMegabytes)) std::abort();
    world->station = std::make_unique<gstation>(gstationServices{world->ui, world->events, *world->settings});
    const std::filesystem::path stationFile = std::filesystem::path(folder) / "fuzz.stn";
    if (FILE* file = std::fopen(stationFile.c_str(), "w")) {
        std::fputs(stationText, file);
        std::fclose(file);
    }
    if (world->station->loadStation(stationFile.string()).code != gloadCode::ok) std::abort();
    world->runtime = std::make_unique<gstationRuntime>(*world->station, gruntimeServices{world->events});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > maximumInput) return 0;
    gprogram program(*world->station);
    program.setName("fuzz");
    program.setText(gstr(reinterpret_cast<const char*>(data), static_cast<uint32_t>(size)));
    fuzzTask task(program, {}, nullptr, nullptr, nullptr, instructionBudget);
    task.task().setLimits(fuzzLimits());
    task.runToEnd();
    return 0;
}
