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
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == marker && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            size_t index = static_cast<size_t>(pattern[i + 1] - '1');
            if (index < args.size()) {
                out.append(args.begin()[index]);
                ++i;
                continue;
            }
        }
        out += c;
    }
}

}  // namespace korval
