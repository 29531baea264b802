// gcommandConsole: the console of a remote command (0x16), carried out on the
// computer that asked for it. Its PRINT, INFO and ERRMSG lines and its ASK, CONFIRM
// and INPUT questions travel to that computer, which answers the questions; a
// script error goes there as 0x20, and the console's end (the task's) is 0x1F.
#pragma once

#include <cstdint>
#include <memory>

#include "remote/peerLink.h"
#include "remote/peerQuestions.h"
#include "scl/sclThreadTask.h"

namespace korval {

// Called on the command's task thread. A question waits for the answer; a peer that
// is gone, was dropped or does not answer before programs are forced to end has
// declined it (the program then goes on or ends as its statement says). DIALOG
// stays declined: its forms do not travel.
class gcommandConsole final : public sclThreadConsole {
public:
    gcommandConsole(std::shared_ptr<gpeerLink> link, std::shared_ptr<gpeerQuestions> questions, uint32_t requestId);
    ~gcommandConsole() override;

    void print(const sclTask& task, sclPrintKind kind, const gstr& text) override;
    bool confirm(const sclTask& task, sclQuestionStyle style, const gstr& question) override;
    bool input(const sclTask& task, const gstr& prompt, gstr& value) override;
    void reportError(const sclTask& task, const sclError& error) override;

private:
    std::optional<gquestionAnswer> ask(uint8_t code, const gstr& text, const gstr& value);

    std::shared_ptr<gpeerLink> link_;
    std::shared_ptr<gpeerQuestions> questions_;
    const uint32_t requestId_;
    bool failed_ = false;
};

}  // namespace korval
