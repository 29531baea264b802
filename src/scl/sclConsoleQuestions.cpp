// INPUT, ASK and CONFIRM: the pending text becomes the question and is emptied; the
// next print list starts a fresh line (the answer ended the line on a terminal).
#include "scl/sclConsoleQuestions.h"

#include <utility>

#include "scl/sclTask.h"

namespace korval {

namespace {

gstr takeQuestion(sclTask& task) {
    gstr question = std::move(task.pendingText());
    if (question.isNull()) question = gstr("");
    task.pendingText() = gstr("");
    task.setPendingOpen(true);
    return question;
}

// The operator's answer: stored in the flag when there is one; without it a
// refusal ends the program.
sclState answered(sclTask& task, bool agreed, const sclReference* flag, sclKeyword* end) {
    if (flag) {
        sclValue answer;
        answer.setBoolean(agreed);
        flag->set(task, std::move(answer));
    } else if (!agreed) {
        return sclState::ended;
    }
    return task.endOf(end);
}

sclState askWith(sclTask& task, sclQuestionStyle style) {
    sclReference flag;
    sclKeyword* end = task.readStatementEnd();
    const bool hasFlag = end == nullptr;
    if (hasFlag) end = task.parseVariableArgument(flag, sclValue::BOOLEAN, sclArgumentEnd::last);
    const bool agreed = task.environment().doConfirm(style, takeQuestion(task));
    return answered(task, agreed, hasFlag ? &flag : nullptr, end);
}

}  // namespace

sclState sclInputStatement(sclTask& task, sclState) {
    sclReference variable, flag;
    sclKeyword* end = task.parseVariableArgument(variable, sclValue::STRING, sclArgumentEnd::either);
    const bool hasFlag = end == task.words().comma;
    if (hasFlag) end = task.parseVariableArgument(flag, sclValue::BOOLEAN, sclArgumentEnd::last);
    sclValue current;
    variable.get(current);
    gstr text = current.string();
    const bool accepted = task.environment().doInput(takeQuestion(task), text);
    if (accepted) {
        sclValue entered;
        entered.setString(std::move(text));
        variable.set(task, std::move(entered));
    }
    return answered(task, accepted, hasFlag ? &flag : nullptr, end);
}

sclState sclAskStatement(sclTask& task, sclState) { return askWith(task, sclQuestionStyle::ask); }

sclState sclConfirmStatement(sclTask& task, sclState) { return askWith(task, sclQuestionStyle::confirm); }

}  // namespace korval
