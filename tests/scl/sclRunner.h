// Test support for the interpreter: runs a program text as a console task and
// returns what it printed and the error it ended with; the machine settings of the
// tests' station; memory streams for tasks built by the tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/settingsStore.h"
#include "scl/program.h"
#include "scl/sclTask.h"

namespace korval {

// gtest shows an error by its number and text.
inline void PrintTo(sclErr error, std::ostream* out) { *out << sclErrorNumber(error) << " " << sclErrorText(error); }

}  // namespace korval

namespace korval::test {

struct sclOutcome {
    std::string output;
    std::optional<sclErr> error;  // none when the program ended normally
    uint32_t line = 0;
};

struct sclRun {
    int64_t instructionLimit = 100000;  // stops a faulty test instead of hanging it
    sclProgramArguments arguments;
    std::string input;  // lines read by INPUT and the questions
    sclTaskLimits limits;
};

// A memory stream whose text is read once it is closed.
class memoryOutput {
public:
    memoryOutput() : file_(open_memstream(&buffer_, &size_)) {}
    ~memoryOutput() {
        if (file_) std::fclose(file_);
        std::free(buffer_);
    }
    std::FILE* file() const { return file_; }
    std::string close() {
        std::fclose(file_);
        file_ = nullptr;
        return std::string(buffer_, size_);
    }

private:
    char* buffer_ = nullptr;
    size_t size_ = 0;
    std::FILE* file_;
};

sclOutcome runScl(std::string_view text, const sclRun& options = {});

// A program of the tests' station with that text, for tests that build their task.
std::unique_ptr<gprogram> testProgram(std::string_view text);
// The machine settings that the tests' station reads, below KORVAL_HOME.
gsettingsStore& testMachineSettings();

// Table lines: a program and what it prints, or the error and line it ends with.
struct sclPrintCase {
    const char* program;
    const char* output;
    friend void PrintTo(const sclPrintCase& c, std::ostream* out) { *out << c.program; }
};

struct sclErrorCase {
    const char* program;
    sclErr error;
    uint32_t line;
    friend void PrintTo(const sclErrorCase& c, std::ostream* out) { *out << c.program; }
};

// gtest checks of one table line.
void expectPrints(const sclPrintCase& c);
void expectError(const sclErrorCase& c);

// A program text from lines joined by line feeds.
std::string lines(std::initializer_list<std::string_view> text);

inline std::ostream& operator<<(std::ostream& out, const sclOutcome& outcome) {
    out << "output \"" << outcome.output << "\" ";
    if (!outcome.error) return out << "ended normally";
    return out << "error " << sclErrorNumber(*outcome.error) << " line " << outcome.line;
}

}  // namespace korval::test
