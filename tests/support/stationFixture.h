// Test support: a station model wired to a scripted operator, a recording event
// sink and a settings store in the temporary home.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/eventSink.h"
#include "platform/operatorInterface.h"
#include "platform/settingsStore.h"
#include "station/station.h"

namespace korval {

// Failure messages show a loader code as its number, as `korval-station check` does.
inline void PrintTo(gloadCode code, std::ostream* out) { *out << "code " << static_cast<int>(code); }

}  // namespace korval

namespace korval::test {

// Answers every question with the next scripted answer (Cancel when none is left)
// and remembers what it was shown.
class scriptedOperator final : public goperatorInterface {
public:
    gmessageAnswer messageBox(std::string_view text, gmessageButtons, gmessageIcon) override {
        shown.emplace_back(text);
        if (answers.empty()) return gmessageAnswer::Cancel;
        gmessageAnswer answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    std::vector<gmessageAnswer> answers;
    std::vector<std::string> shown;
};

// The threads of a station at work (queue, ports, connections) log at once: each
// record is appended under the sink's lock; tests read the records once those
// threads are done.
class recordingEventSink final : public geventSink {
public:
    void logEvent(geventKind kind, std::string_view text) override {
        std::lock_guard lock(mutex_);
        events.emplace_back(kind, std::string(text));
    }
    void logEvent(geventKind kind, std::string_view text, glogMode mode) override {
        std::lock_guard lock(mutex_);
        events.emplace_back(kind, std::string(text));
        if (mode == glogMode::fileOnly) fileOnly.emplace_back(text);
    }
    std::vector<std::pair<geventKind, std::string>> events;
    std::vector<std::string> fileOnly;  // the texts logged in file-only mode

private:
    std::mutex mutex_;
};

class stationFixture : public ::testing::Test {
protected:
    stationFixture();

    // Writes text to a station file named fileName and loads it.
    gloadOutcome load(const std::string& text, const std::string& fileName = "test.stn");

    scriptedOperator ui;
    recordingEventSink events;
    std::unique_ptr<gsettingsStore> settings;
    std::unique_ptr<gstation> station;
};

}  // namespace korval::test
