// pingHost on this computer's loopback address: answered when the system lets us
// send echo requests at all, and cut short by its cancel flag.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "net/pingHost.h"

namespace korval {
namespace {

const gipv4Address loopback{127, 0, 0, 1};

TEST(pingHost, loopbackAnswers) {
    const gpingResult result = pingHost(loopback, 2000);
    if (result == gpingResult::cannotCheck) GTEST_SKIP() << "no ICMP socket is allowed on this machine";
    EXPECT_EQ(result, gpingResult::answered);
}

TEST(pingHost, setCancelFlagEndsTheWaitAtOnce) {
    const std::atomic<bool> cancel{true};
    const auto start = std::chrono::steady_clock::now();
    const gpingResult result = pingHost(loopback, 5000, &cancel);
    if (result == gpingResult::cannotCheck) GTEST_SKIP() << "no ICMP socket is allowed on this machine";
    EXPECT_EQ(result, gpingResult::noAnswer);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

}  // namespace
}  // namespace korval
