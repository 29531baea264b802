// korval-station watch's console for remote commands.
#include "watchConsole.h"

namespace korval {

namespace {

const char* printPrefix(sclPrintKind kind) {
    switch (kind) {
    case sclPrintKind::information: return "info: ";
    case sclPrintKind::error: return "errmsg: ";
    // Plain prints and any value not listed above get the "print: " prefix.
    case sclPrintKind::print: break;
    }
    return "print: ";
}

// Only these exact lowercase words count as yes; "Y", "Yes" and an empty line are all no.
bool isYes(const std::string& text) { return text == "y" || text == "yes" || text == "o" || text == "oui"; }

}  // namespace

gwatchConsole::gwatchConsole(std::function<void(const std::string&)> line, bool answersFromInput)
    : line_(std::move(line)), answersFromInput_(answersFromInput) {}

void gwatchConsole::print(uint32_t, sclPrintKind kind, const gstr& text) {
    line_(printPrefix(kind) + std::string(text.view()));
}

std::optional<std::string> gwatchConsole::answer(const std::string& question) {
    std::unique_lock guard(lock_);
    if (!answersFromInput_ || closed_) {
        // The lock is released before calling line_ so that the callback never runs while holding
        // it.
        guard.unlock();
        line_(question + " (declined)");
        return std::nullopt;
    }
    line_(question);
    waiting_ = true;
    // Clears any leftover answer so that the wait below only ends on a line offered for this
    // question, or on close.
    answer_.reset();
    offered_.wait(guard, [&] { return answer_ || closed_; });
    waiting_ = false;
    // After close without an offered line this returns nothing, so the question is declined.
    return std::move(answer_);
}

bool gwatchConsole::confirm(uint32_t, sclQuestionStyle style, const gstr& question) {
    const char* prefix = style == sclQuestionStyle::ask ? "ask: " : "confirm: ";
    const std::optional<std::string> given = answer(prefix + std::string(question.view()) + " [yes/no]");
    // A declined question counts as no.
    return given && isYes(*given);
}

bool gwatchConsole::input(uint32_t, const gstr& prompt, gstr& value) {
    const std::optional<std::string> given =
        answer("input: " + std::string(prompt.view()) + " [" + std::string(value.view()) + "]");
    if (!given) return false;
    // An empty line keeps the shown default value but still counts as answered.
    if (!given->empty()) value = gstr(std::string_view(*given));
    return true;
}

bool gwatchConsole::offer(const std::string& line) {
    std::lock_guard guard(lock_);
    // A line is refused when no question waits or an offered answer has not been taken yet, so
    // each question takes one line at most.
    if (!waiting_ || answer_) return false;
    answer_ = line;
    offered_.notify_all();
    return true;
}

void gwatchConsole::close() {
    std::lock_guard guard(lock_);
    // closed_ is never reset, so every later question is declined at once.
    closed_ = true;
    offered_.notify_all();
}

}  // namespace korval
