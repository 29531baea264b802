// Fuzz target: arbitrary bytes as an SCL program, run as a console task with an
// instruction budget and tight bounds on arrays, strings, stacks, nesting and the
// memory a task may hold. Its kind of task also forbids OPEN and LAUNCH, so that no
// input creates a file or a process; the other file statements, and the log
// statements (into a sink that drops them), run.
// Every input must end, normally or with a script error; an internal error (a
// thrown text) is a finding.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/eventSink.h"
#include "platform/operatorInterface.h"
#include "platform/settingsStore.h"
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

struct programWorld {
    silentOperator ui;
    gnullEventSink events;
    std::unique_ptr<gsettingsStore> settings;
    std::unique_ptr<gstation> station;
};

programWorld* world = nullptr;

class fuzzTask final : public sclConsoleTask {
public:
    using sclConsoleTask::sclConsoleTask;
    const sclKeywordSet& forbiddenCommands() const override {
        static const sclKeywordSet set =
            sclPlainForbiddenCommands() | sclKeywordTable::instance().setOf({"LAUNCH", "OPEN"});
        return set;
    }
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
