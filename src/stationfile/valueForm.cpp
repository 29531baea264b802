// The form of the refused value, per thread, and the wording of keyword choices.
#include "stationfile/valueForm.h"

#include <utility>

#include "stationfile/stationKeywordTable.h"

namespace korval {

namespace {

thread_local std::string expectedForm;

}  // namespace

void expectValueForm(std::string form) { expectedForm = std::move(form); }

std::string takeValueForm() { return std::exchange(expectedForm, std::string()); }

void forgetValueForm() { expectedForm.clear(); }

std::string keywordChoices(std::initializer_list<int32_t> choices) {
    std::string text;
    size_t left = choices.size();
    for (int32_t id : choices) {
        text += stationKeywordName(id);
        --left;
        if (left > 1) text += ", ";
        if (left == 1) text += " or ";
    }
    return text;
}

}  // namespace korval
