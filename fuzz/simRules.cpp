// Fuzz target for the equipment simulator's rules files: the input is a rules
// file; when it is accepted, the simulated equipment built from it receives the
// input again as line bytes and runs for a few seconds of its own clock.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "simEngine.h"

namespace {

using namespace korval;

constexpr size_t maximumInput = 4096;

void check(bool condition) {
    if (!condition) std::abort();
}

void run(simRules rules, std::string_view bytes) {
    const simClock::time_point start{};
    simEngine engine(std::move(rules), start);
    check(engine.command("silent off", start) == "ok");
    engine.receive(bytes, start);
    for (int second = 0; second <= 4; ++second) {
        simClock::time_point now = start + std::chrono::seconds(second);
        engine.takeDue(now);
        check(engine.nextDue() > now);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > maximumInput) return 0;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    simRules rules;
    simRulesParse parse = parseSimRules(text, rules);
    if (!parse.ok) {
        check(parse.line >= 1 && !parse.message.empty());
        return 0;
    }
    run(std::move(rules), text);
    return 0;
}
