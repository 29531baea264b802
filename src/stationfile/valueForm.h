// What a refused keyword value should have looked like: the value reader that
// refuses a value names its form, and the loader reports it beside the fault
// ("expected YES or NO"). The form is kept per thread, since a load runs on one
// thread, and the loader takes it (clearing it) around every line it hands on.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace korval {

// Names the form of the value being refused; a later call (an outer reader that
// knows more) replaces it.
void expectValueForm(std::string form);
// The form named since the last take, or "" when none was; clears it.
std::string takeValueForm();
// Clears the form without taking it: what the loader does before every line.
void forgetValueForm();

// "A, B or C": the names of station keywords.
std::string keywordChoices(std::initializer_list<int32_t> choices);

}  // namespace korval
