// fillMessage: puts arguments into a message text. Log and dialog messages mark
// their places with ^1 to ^9, file messages with %1 to %9; a marker followed by
// anything else stays as it is.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "foundation/gstr.h"

namespace korval {

gstr fillMessage(std::string_view pattern, std::initializer_list<std::string_view> args, char marker = '^');
// The same, appended to out without a string of its own (for writers of many lines).
void appendMessage(std::string& out, std::string_view pattern, std::initializer_list<std::string_view> args,
                   char marker = '^');

}  // namespace korval
