// Test support for stations at work: one piece of simulated equipment, served by
// korval-sim's library on its own pseudo-terminal and thread, with its control
// channel. Destroying it ends the equipment as a killed simulator would: its side
// of the line closes.
#pragma once

#include <memory>
#include <string>
#include <thread>

#include "simulator.h"

namespace korval::test {

struct simEquipment {
    explicit simEquipment(const std::string& rulesText);
    ~simEquipment();
    simEquipment(const simEquipment&) = delete;
    simEquipment& operator=(const simEquipment&) = delete;

    // Sends one control command ("silent on", "set V 1") and expects "ok".
    void command(const std::string& text);

    std::unique_ptr<simulator> sim;
    std::string control, runError;
    std::thread thread;
};

}  // namespace korval::test
