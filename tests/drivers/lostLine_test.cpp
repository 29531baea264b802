// A line that goes away under the polling engine and comes back under the same
// name: what is logged, how the drivers' tolerances count the polls it misses, what
// their fields are told, and the port's state meanwhile.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "drivers/pollingEngine.h"
#include "drivers/port.h"
#include "engineFixture.h"
#include "support/lostLineStory.h"
#include "support/temporaryHome.h"

namespace korval {
namespace {

using status = gtransactionStatus;

// RTU tolerates two failures in a row, PLC none.
std::string lostLineStation(const std::string& device) {
    return "PORT LINE\n  DEVICE_PATH " + device +
           "\n  POLLING_SEQUENCE\n    POLL RTU, STATUS\n    POLL PLC, READ\n  END\nEND\n"
           "DRIVER RTU\n  TIMEOUT 0.2\n  TOLERANCE 2\n  COMMAND STATUS, \"S\\r\", VALUE\n"
           "  RESPONSE VALUE, VALUE_MASK\nEND\n"
           "DRIVER PLC\n  TIMEOUT 0.2\n  COMMAND READ, \"R\\r\", READING\n  RESPONSE READING, VALUE_MASK\nEND\n"
           "MASK VALUE_MASK\n  PATTERN V#+\n  SUFFIX \"\\r\"\n  BUFFER_SIZE 32\n  TIMEOUT 0.2\nEND\n";
}

std::string always(const std::string&, size_t) { return "V1\r"; }

size_t countOf(const std::vector<std::string>& calls, const std::string& call) {
    return static_cast<size_t>(std::count(calls.begin(), calls.end(), call));
}

class lostLine : public test::engineFixture {
protected:
    // The equipment that comes back answers on another terminal, which must
    // outlive its responder.
    ~lostLine() override {
        if (engine) engine->stop();
        equipment.reset();
    }
    test::recordingField& bindTo(const char* driverName, const char* responseName) {
        fields.push_back(std::make_unique<test::recordingField>());
        port().bindField(response(responseName, driverName), *fields.back());
        return *fields.back();
    }
    // Polls of the command that got no answer.
    size_t missed(const std::string& command) {
        const std::vector<status> statuses = statusesOf(command);
        return static_cast<size_t>(std::count_if(statuses.begin(), statuses.end(), [](status s) {
            return s == status::portClosed || s == status::timedOut || s == status::timeoutTolerated;
        }));
    }
    bool decodedAgain(test::recordingField& field, size_t before) {
        return field.calls.waitFor([&](const auto& calls) { return countOf(calls, "decode:V1") > before; });
    }

    test::pseudoTerminal back;
};

TEST_F(lostLine, isLoggedOnceFailsEachDriverAfterItsToleranceAndRecoversOnce) {
    const std::filesystem::path link = test::freshFolder() / "device";
    test::pointLink(link, line.slavePath());
    load(lostLineStation(link.string()));
    test::recordingField& rtu = bindTo("RTU", "VALUE");
    test::recordingField& plc = bindTo("PLC", "READING");
    answer(always);
    startEngine();
    ASSERT_TRUE(decodedAgain(rtu, 0) && decodedAgain(plc, 0));

    equipment.reset();
    line.closeMaster();
    ASSERT_TRUE(events.waitForText("Défaut de communications avec RTU"));
    ASSERT_TRUE(events.waitForText("Défaut de communications avec PLC"));
    ASSERT_TRUE(events.waitForText("LINE n'as pas pu être ouvert sur " + link.string()));
    const size_t rtuDecoded = countOf(rtu.calls.snapshot(), "decode:V1");
    const size_t plcDecoded = countOf(plc.calls.snapshot(), "decode:V1");

    equipment = std::make_unique<test::responder>(back, always);
    test::pointLink(link, back.slavePath());
    ASSERT_TRUE(events.waitForText("Réétablissement de communications avec RTU"));
    ASSERT_TRUE(events.waitForText("Réétablissement de communications avec PLC"));
    ASSERT_TRUE(decodedAgain(rtu, rtuDecoded) && decodedAgain(plc, plcDecoded));
    drainQueue();

    // Every poll missed while the line was away failed, on a closed port; only the
    // failures beyond each driver's tolerance reached its fields.
    for (const test::endedTransaction& transaction : transactions.snapshot()) {
        if (transaction.status == status::portClosed) {
            EXPECT_EQ(transaction.state, gportState::closed);
        }
    }
    const size_t rtuMissed = missed("STATUS"), plcMissed = missed("READ");
    ASSERT_GE(rtuMissed, 3u);
    EXPECT_EQ(countOf(rtu.calls.snapshot(), "fail:1"), rtuMissed - 2);
    EXPECT_EQ(countOf(plc.calls.snapshot(), "fail:1"), plcMissed);

    EXPECT_TRUE(test::toldALostLine(events.lines.snapshot(), "LINE", link.string(), {"RTU", "PLC"}));
}

}  // namespace
}  // namespace korval
