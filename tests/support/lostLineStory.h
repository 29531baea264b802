// Test support: the story the event log must tell of a line lost under polling
// drivers that all fault, then back and answered by each of them again.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/watchedEvents.h"

namespace korval::test {

// Among the lines naming the port or a driver's communications: each of them once,
// the loss (on path) first, then the failed reopen and every driver's fault in any
// order, the line open again, and every driver's recovery in any order.
::testing::AssertionResult toldALostLine(const std::vector<loggedLine>& logged, const std::string& port,
                                         const std::string& path, const std::vector<std::string>& drivers);

}  // namespace korval::test
