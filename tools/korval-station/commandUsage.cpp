// The help and bad-usage answers shared by the subcommands.
#include "commandUsage.h"

#include <cstdio>
#include <cstring>

namespace korval {

bool asksForHelp(int argc, char** argv) {
    if (argc > 2 && std::strcmp(argv[2], "-h") == 0) return true;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) return true;
    }
    return false;
}

int answerUsage(const char* usage, bool asked) {
    std::fputs(usage, asked ? stdout : stderr);
    return asked ? 0 : badUsage;
}

}  // namespace korval
