// Test support: an operator interface that answers dialogs as scripted, typing the
// given values into the controls, and keeps a copy of every form it was shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/operatorInterface.h"

namespace korval::test {

struct scriptedDialogAnswer {
    int32_t result = gdialogCancelled;
    std::vector<std::pair<std::size_t, gdialogValue>> entries;  // control index, value typed
};

// Each dialog takes the next answer; with none left it is declined (result 0).
// Message boxes are kept and answered Ok. Tasks on other threads may call it.
class scriptedDialogOperator final : public goperatorInterface {
public:
    explicit scriptedDialogOperator(std::vector<scriptedDialogAnswer> answers = {}) : answers_(std::move(answers)) {}

    gmessageAnswer messageBox(std::string_view text, gmessageButtons, gmessageIcon) override {
        std::lock_guard lock(mutex_);
        messages_.emplace_back(text);
        return gmessageAnswer::Ok;
    }
    int32_t showDialog(gdialogForm& form) override {
        std::lock_guard lock(mutex_);
        shown_.push_back(form);
        if (answers_.empty()) return gdialogCancelled;
        const scriptedDialogAnswer answer = answers_.front();
        answers_.erase(answers_.begin());
        for (const auto& [control, value] : answer.entries) form.controls.at(control).value = value;
        return answer.result;
    }
    std::vector<gdialogForm> shown() {
        std::lock_guard lock(mutex_);
        return shown_;
    }
    std::vector<std::string> messages() {
        std::lock_guard lock(mutex_);
        return messages_;
    }

private:
    std::mutex mutex_;
    std::vector<scriptedDialogAnswer> answers_;
    std::vector<gdialogForm> shown_;
    std::vector<std::string> messages_;
};

}  // namespace korval::test
