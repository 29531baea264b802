// The demonstration equipment (examples/demo.sim) answers every command of the
// demonstration station (examples/demo.stn) with bytes that the command's own
// response mask recognises, and its unsolicited message with what the driver's
// MESSAGE mask takes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "drivers/driver.h"
#include "drivers/mask.h"
#include "drivers/matchSequence.h"
#include "simEngine.h"
#include "support/stationFixture.h"

namespace korval {
namespace {

const simClock::time_point t0{};

std::string readText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Whether the mask's PREFIX, PATTERN and SUFFIX (the driver's when the mask has
// none) take the whole of bytes.
bool recognises(const gdriver& driver, const gmask& mask, const std::string& bytes) {
    const auto& prefix = mask.prefix() ? mask.prefix() : driver.prefix();
    const auto& suffix = mask.suffix() ? mask.suffix() : driver.suffix();
    const gbytePattern* sequence[] = {prefix ? &*prefix : nullptr, &*mask.pattern(), suffix ? &*suffix : nullptr};
    gsequenceMatch match = matchSequence(sequence, bytes, gmatchStart::atFirstByte, gmatchLast::greedy);
    return match.matched() && match.ends[2] == bytes.size();
}

class DemoEquipment : public test::stationFixture {};

TEST_F(DemoEquipment, AnswersTheDemoStationWithWhatItsMasksRecognise) {
    const char* source = std::getenv("KORVAL_TEST_DATA");
    if (!source) GTEST_SKIP() << "KORVAL_TEST_DATA names the source folder";
    ASSERT_EQ(load(readText(std::string(source) + "/examples/demo.stn"), "demo.stn").code, gloadCode::ok);
    simRules rules;
    simRulesParse parse = loadSimRules(std::string(source) + "/examples/demo.sim", rules);
    ASSERT_TRUE(parse.ok) << parse.line << ": " << parse.message;
    simEngine engine(std::move(rules), t0);

    int answered = 0, unsolicited = 0;
    station->drivers().forEach([&](gdriver& driver) {
        for (const auto& command : driver.commands()) {
            if (!command->response) continue;
            engine.receive(command->bytes.view(), t0);
            std::string reply = engine.takeDue(t0 + std::chrono::seconds(1));
            EXPECT_TRUE(recognises(driver, *command->response->mask(), reply))
                << command->name.c_str() << " answered " << reply;
            ++answered;
        }
        for (const auto& message : driver.messages()) {
            if (message->kind() != gmessageKind::message) continue;
            std::string sent = engine.takeDue(t0 + std::chrono::minutes(1));
            EXPECT_TRUE(recognises(driver, *message->mask(), sent)) << message->name().c_str() << ": " << sent;
            ++unsolicited;
        }
    });
    EXPECT_EQ(answered, 3);
    EXPECT_EQ(unsolicited, 1);
}

}  // namespace
}  // namespace korval
