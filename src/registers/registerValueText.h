// The value of a register as its operator reads it: a bistate's 0 or 1, a digital
// number, an analog number with the register's decimals and units, a string
// register's text. Read where the value changes (the processing queue, a remote
// copy's connection thread), so that it is whole.
#pragma once

#include <string>

namespace korval {

class gregister;

// Empty for a register without a class; says nothing of the no-value flag.
std::string registerValueText(gregister& reg);

}  // namespace korval
