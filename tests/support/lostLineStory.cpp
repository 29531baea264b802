// Test support: checking the story of a lost line.
#include "support/lostLineStory.h"

#include <algorithm>

namespace korval::test {

namespace {

std::string describe(const std::vector<loggedLine>& lines) {
    std::string text;
    for (const loggedLine& line : lines) text += "\n  " + std::to_string(static_cast<int>(line.kind)) + " " + line.text;
    return text;
}

}  // namespace

::testing::AssertionResult toldALostLine(const std::vector<loggedLine>& logged, const std::string& port,
                                         const std::string& path, const std::vector<std::string>& drivers) {
    // One expected fault for the failed reopen and one per driver, and one recovery per driver.
    // With 2 drivers: 3 faults and 2 recoveries.
    std::vector<loggedLine> faults{{geventKind::fault, port + " n'as pas pu être ouvert sur " + path}};
    std::vector<loggedLine> recoveries;
    for (const std::string& driver : drivers) {
        faults.push_back({geventKind::fault, "Défaut de communications avec " + driver});
        recoveries.push_back({geventKind::recovery, "Réétablissement de communications avec " + driver});
    }
    std::vector<loggedLine> told;
    for (const loggedLine& line : logged) {
        if (line.text.find(port) != std::string::npos || line.text.find(" communications avec ") != std::string::npos) {
            told.push_back(line);
        }
    }
    // Clamped so afterFaults stays inside told when too few lines came. With 2 drivers, told must
    // hold 7 lines: the loss at 0, the faults at 1 to 3, the reopen at 4 and the recoveries at 5
    // and 6. The size test comes first, so front() and *afterFaults are reached only when the
    // count is right.
    const auto afterFaults = told.begin() + static_cast<std::ptrdiff_t>(std::min(told.size(), 1 + faults.size()));
    const bool right = told.size() == 2 + faults.size() + recoveries.size() &&
                       told.front() == loggedLine{geventKind::fault, port + " perdu sur " + path} &&
                       std::is_permutation(told.begin() + 1, afterFaults, faults.begin()) &&
                       *afterFaults == loggedLine{geventKind::recovery, port + " ouvert"} &&
                       std::is_permutation(afterFaults + 1, told.end(), recoveries.begin());
    if (right) return ::testing::AssertionSuccess();
    // Lists the kept lines as kind number and text, one per line, so the failure shows the order
    // the log actually told.
    return ::testing::AssertionFailure() << "the log told:" << describe(told);
}

}  // namespace korval::test
