// Test support: a thread-task console that keeps what the programs print and the
// errors they end with, for tests that run programs on threads of their own.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "scl/sclThreadTask.h"

namespace korval::test {

// Keeps what the tasks print and the errors they end with.
class recordingConsole final : public sclThreadConsole {
public:
    void print(const sclTask&, sclPrintKind, const gstr& text) override {
        std::lock_guard lock(mutex_);
        printed += text.view();
    }
    void reportError(const sclTask& task, const sclError& error) override {
        std::lock_guard lock(mutex_);
        errors.push_back({error.number, task.lineOf(error.position), std::string(task.programName().view())});
    }
    struct reported {
        sclErr number;
        uint32_t line;
        std::string program;
    };
    void clear() {
        std::lock_guard lock(mutex_);
        printed.clear();
        errors.clear();
    }
    std::string output() {
        std::lock_guard lock(mutex_);
        return printed;
    }
    std::vector<reported> reports() {
        std::lock_guard lock(mutex_);
        return errors;
    }

private:
    std::mutex mutex_;
    std::string printed;
    std::vector<reported> errors;
};

}  // namespace korval::test
