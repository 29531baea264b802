// fillMessage: placeholder substitution for message texts.
#include "foundation/messageText.h"

namespace korval {

gstr fillMessage(std::string_view pattern, std::initializer_list<std::string_view> args, char marker) {
    std::string out;
    appendMessage(out, pattern, args, marker);
    return gstr(out.data(), static_cast<uint32_t>(out.size()));
}

void appendMessage(std::string& out, std::string_view pattern, std::initializer_list<std::string_view> args,
                   char marker) {
    size_t literalStart = 0;
    // Stops one short of the end because a marker needs a following digit, so a trailing marker is
    // copied as literal text.
    for (size_t i = 0; i + 1 < pattern.size(); ++i) {
        if (pattern[i] != marker || pattern[i + 1] < '1' || pattern[i + 1] > '9') continue;
        size_t index = static_cast<size_t>(pattern[i + 1] - '1');
        // A digit past the arguments stays in the text: with two arguments, "^3" is copied
        // unchanged.
        if (index >= args.size()) continue;
        out.append(pattern, literalStart, i - literalStart);
        out.append(args.begin()[index]);
        // Skips the digit and starts the next literal just after it; "a^1b" with "X" gives "aXb".
        literalStart = ++i + 1;
    }
    out.append(pattern, literalStart);
}

}  // namespace korval
