// Test support: simulated equipment served in process.
#include "simEquipment.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "support/childProcess.h"
#include "support/temporaryHome.h"

namespace korval::test {

// Setup failures are only reported through EXPECT, so a bad rules text still builds the object and
// the test carries on failing. The terminal and control socket are opened before the serving
// thread starts.
simEquipment::simEquipment(const std::string& rulesText) {
    simRules rules;
    EXPECT_TRUE(parseSimRules(rulesText, rules).ok);
    sim = std::make_unique<simulator>(std::move(rules));
    std::string error;
    control = (freshFolder() / "control").string();
    EXPECT_TRUE(sim->openTerminal(error)) << error;
    EXPECT_TRUE(sim->listenControl(control, error)) << error;
    // The thread captures this, so the object must stay where it was built; copying is deleted.
    // The thread's run reports into runError.
    thread = std::thread([this] { sim->run(runError); });
}

// Stop is asked before the join, which waits for run to return; only then is the simulator
// destroyed with the members.
simEquipment::~simEquipment() {
    sim->stop();
    thread.join();
}

// Each command opens its own control connection and reads exactly three bytes of answer.
void simEquipment::command(const std::string& text) {
    const int client = connectUnix(control);
    EXPECT_EQ(ask(client, text + "\n", 3), "ok\n");
    close(client);
}

}  // namespace korval::test
