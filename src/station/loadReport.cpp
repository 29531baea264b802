// The loader's report on stdout: the code, then where loading stopped and why.
#include "station/loadReport.h"

#include <cstdio>

namespace korval {

// The code line is printed even for a successful load; the rest appears only for a rejected one.
void printOutcome(const std::string& path, const gloadOutcome& outcome) {
    std::printf("%s: code %d\n", path.c_str(), static_cast<int>(outcome.code));
    if (outcome.code == gloadCode::ok) return;
    if (outcome.line) {
        std::printf("%s:%u: stopped at \"%s\"", path.c_str(), outcome.line, outcome.word.c_str());
        if (!outcome.detail.empty()) std::printf(" (%s)", outcome.detail.c_str());
        if (!outcome.reason.empty()) std::printf(": %s", outcome.reason.c_str());
        std::printf("\n");
    } else if (!outcome.detail.empty() || !outcome.reason.empty()) {
        std::printf("%s: %s\n", path.c_str(), (outcome.detail.empty() ? outcome.reason : outcome.detail).c_str());
    }
}

}  // namespace korval
