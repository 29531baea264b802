// fillMessage: placeholder substitution for message texts.
#include "foundation/messageText.h"

namespace korval {

gstr fillMessage(std::string_view pattern, std::initializer_list<std::string_view> args, char marker) {
    gstr out("");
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
        out.append(c);
    }
    return out;
}

}  // namespace korval
