// Register tests' fixture: a station whose register observer records what the
// registers reach beyond the model and holds posted jobs until the test runs
// them, like the processing queue; indicators and summaries that record.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "registers/alarmCounters.h"
#include "registers/register.h"
#include "registers/registerDisplays.h"
#include "registers/registerObserver.h"
#include "registers/registerSummaryInterface.h"
#include "support/stationFixture.h"

namespace korval::test {

class recordingObserver final : public gregisterObserver {
public:
    void newAlarm(gregister& r) override { newAlarms.emplace_back(r.name().view()); }
    void alarmCountsPassed(const galarmCounts& now) override { passed.push_back(now); }
    void startProgram(gprogram& program, gregister& r) override { started.emplace_back(&program, &r); }
    void stateChanged(gregister& r, uint8_t opcode) override { messages.emplace_back(std::string(r.name().view()), opcode); }
    void post(std::function<void()> job) override {
        std::lock_guard lock(jobsLock);
        jobs.push_back(std::move(job));
    }
    // Runs the posted jobs on the calling thread; answers how many ran.
    size_t runJobs() {
        std::vector<std::function<void()>> taken;
        {
            std::lock_guard lock(jobsLock);
            taken.swap(jobs);
        }
        for (auto& job : taken) job();
        return taken.size();
    }
    std::vector<uint8_t> opcodes() const {
        std::vector<uint8_t> out;
        for (const auto& m : messages) out.push_back(m.second);
        return out;
    }

    std::vector<std::string> newAlarms;
    std::vector<galarmCounts> passed;
    std::vector<std::pair<gprogram*, gregister*>> started;
    std::vector<std::pair<std::string, uint8_t>> messages;
    std::mutex jobsLock;
    std::vector<std::function<void()>> jobs;
};

class recordingIndicator final : public gregisterIndicator {
public:
    void showState(bool flag) override { shown.push_back(flag); }
    void setBlinking(bool on) override { blinking = on; }
    std::vector<bool> shown;
    bool blinking = false;
};

class recordingSummary final : public gregisterSummaryInterface {
public:
    explicit recordingSummary(std::string tag, std::vector<std::string>& calls) : tag_(std::move(tag)), calls_(calls) {}
    void summaryUpdate(gregister&, gcondition condition) override {
        calls_.push_back(tag_ + ":" + std::to_string(static_cast<int32_t>(condition)));
    }
    void removeUnmaskedRegister() override { calls_.push_back(tag_ + ":remove"); }
    void addUnmaskedRegister() override { calls_.push_back(tag_ + ":add"); }

private:
    std::string tag_;
    std::vector<std::string>& calls_;
};

class registerFixture : public stationFixture {
protected:
    registerFixture() { station->setRegisterObserver(observer); }
    ~registerFixture() override { station.reset(); }  // its timer may still post to observer

    // Loads text (which must load) and answers the register named name.
    gregister& loaded(const std::string& text, const char* name, const std::string& fileName = "test.stn") {
        gloadOutcome outcome = load(text, fileName);
        EXPECT_EQ(outcome.code, gloadCode::ok) << outcome.word << " " << outcome.detail;
        gregister* r = station->registers().find(name);
        if (!r) throw "register not loaded in registerFixture::loaded()";
        return *r;
    }
    // The texts logged so far, and forgets them.
    std::vector<std::string> takeLog() {
        std::vector<std::string> texts;
        for (const auto& e : events.events) texts.push_back(e.second);
        events.events.clear();
        return texts;
    }

    // The station's abnormal and unacknowledged counts.
    std::pair<int32_t, int32_t> totals() const {
        const galarmCounts now = station->alarmCounters().counts();
        return {now.abnormal, now.unacknowledged};
    }

    recordingObserver observer;
};

}  // namespace korval::test
