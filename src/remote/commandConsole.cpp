// A remote command's console on the requesting computer.
#include "remote/commandConsole.h"

#include "remote/remoteProtocol.h"
#include "remote/stationMessages.h"
#include "scl/sclError.h"
#include "scl/sclTask.h"

namespace korval {

// The link and the question table are shared, so they stay alive as long as this console does,
// even after the connection that received the request has ended.
gcommandConsole::gcommandConsole(std::shared_ptr<gpeerLink> link, std::shared_ptr<gpeerQuestions> questions,
                                 uint32_t requestId)
    : link_(std::move(link)), questions_(std::move(questions)), requestId_(requestId) {}

// Sends exactly one end message per command. After reportError has already sent the failed end,
// the normal end is skipped.
gcommandConsole::~gcommandConsole() {
    if (failed_) return;
    link_->send([&](fbyteStream& out) { writeCommandEnd(out, {gcommandEnd::how::ended, requestId_}); });
}

void gcommandConsole::print(const sclTask&, sclPrintKind kind, const gstr& text) {
    // The message code is codeConsoleInfo offset by the print kind's integer value, so each kind
    // travels under its own code.
    const gcommandConsoleMessage line{uint8_t(codeConsoleInfo + int32_t(kind)), requestId_, text};
    link_->send([&](fbyteStream& out) { writeCommandConsole(out, line); });
}

std::optional<gquestionAnswer> gcommandConsole::ask(uint8_t code, const gstr& text, const gstr& value) {
    const gcommandConsoleMessage question{code, requestId_, text, value};
    // Waits for the answer to this request id. The first lambda queues the question and reports
    // whether queuing succeeded. The second ends the wait when the task threads are forced to end.
    // An empty result means no answer arrived.
    return questions_->ask(
        requestId_, code,
        [&] { return link_->send([&](fbyteStream& out) { writeCommandConsole(out, question); }) == gpostResult::queued; },
        [] { return sclThreadTasks::forcedToEnd(); });
}

bool gcommandConsole::confirm(const sclTask&, sclQuestionStyle style, const gstr& question) {
    // The ask style sends codeQuestionAsk, and every other style sends codeQuestionConfirm.
    const uint8_t code = style == sclQuestionStyle::ask ? codeQuestionAsk : codeQuestionConfirm;
    const std::optional<gquestionAnswer> answer = ask(code, question, {});
    return answer && answer->agreed;
}

bool gcommandConsole::input(const sclTask&, const gstr& prompt, gstr& value) {
    // The current value travels as the default. It is replaced only by an agreed answer; otherwise
    // it is left as it was.
    const std::optional<gquestionAnswer> answer = ask(codeQuestionInput, prompt, value);
    if (!answer || !answer->agreed) return false;
    value = answer->value;
    return true;
}

void gcommandConsole::reportError(const sclTask& task, const sclError& error) {
    // Set before sending, so the destructor adds no second end message.
    failed_ = true;
    // The failing line comes from the error position, and the error number is narrowed to one
    // byte.
    const gcommandEnd end{gcommandEnd::how::failed, requestId_, task.lineOf(error.position), gstr(""),
                          uint8_t(sclErrorNumber(error.number))};
    link_->send([&](fbyteStream& out) { writeCommandEnd(out, end); });
}

}  // namespace korval
