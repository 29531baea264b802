// gwatchConsole: korval-station watch's console for the remote commands it runs.
// Their lines are printed; their questions are answered by the next line of
// standard input when it is a terminal, and declined otherwise.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "remote/remoteConsole.h"

namespace korval {

class gwatchConsole final : public gremoteConsole {
public:
    // line prints one line; answersFromInput: questions take the next input line.
    gwatchConsole(std::function<void(const std::string&)> line, bool answersFromInput);

    void print(uint32_t command, sclPrintKind kind, const gstr& text) override;
    bool confirm(uint32_t command, sclQuestionStyle style, const gstr& question) override;
    bool input(uint32_t command, const gstr& prompt, gstr& value) override;

    // The reader of standard input offers each line: true when a question took it.
    bool offer(const std::string& line);
    // Standard input ended or the watch ends: questions waiting or to come are declined.
    void close();

private:
    // The next input line, or nothing when declined.
    std::optional<std::string> answer(const std::string& question);

    const std::function<void(const std::string&)> line_;
    const bool answersFromInput_;
    std::mutex lock_;
    std::condition_variable offered_;
    bool waiting_ = false, closed_ = false;
    std::optional<std::string> answer_;
};

}  // namespace korval
