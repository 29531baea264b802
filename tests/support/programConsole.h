// Test support for station programs at work: a thread-task console that keeps
// what the programs print and the errors they end with, and the CODE lines that
// declare a program's text in a station file.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <utility>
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
    // Take what was recorded and start afresh: the text, the first error.
    std::string takeOutput() {
        std::lock_guard lock(mutex_);
        return std::exchange(printed, {});
    }
    std::optional<reported> takeError() {
        std::lock_guard lock(mutex_);
        std::optional<reported> first;
        if (!errors.empty()) first = errors.front();
        errors.clear();
        return first;
    }

private:
    std::mutex mutex_;
    std::string printed;
    std::vector<reported> errors;
};

// The CODE lines of a program text, one a line, quotes and backslashes escaped.
inline std::string codeLines(const std::string& text) {
    std::string out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        out += "  CODE \"";
        for (char c : text.substr(start, end - start)) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        out += "\"\n";
        start = end + 1;
    }
    return out;
}

}  // namespace korval::test
