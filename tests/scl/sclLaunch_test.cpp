// LAUNCH from a program: the program goes on at once, and a command line that
// cannot start is error 85.
#include <gtest/gtest.h>

#include "sclRunner.h"

namespace korval::test {
namespace {

TEST(sclLaunch, startsAndGoesOn) {
    expectPrints({R"(LAUNCH "true" : LAUNCH "sh -c " + QUT$ + "exit 3" + QUT$ : PRINT "on")", "on"});
}

class sclLaunchErrors : public ::testing::TestWithParam<sclErrorCase> {};

TEST_P(sclLaunchErrors, endTheProgram) { expectError(GetParam()); }

INSTANTIATE_TEST_SUITE_P(table, sclLaunchErrors,
                         ::testing::Values(sclErrorCase{"LAUNCH \"\"", sclErr::unknownApplication, 1},
                                           sclErrorCase{"X = 1\nLAUNCH \"korval-no-such-program a b\"",
                                                        sclErr::unknownApplication, 2},
                                           sclErrorCase{"LAUNCH 5", sclValue::checkError(sclValue::STRING), 1},
                                           sclErrorCase{"LAUNCH \"true\", 1", sclErr::tooManyArguments, 1}));

}  // namespace
}  // namespace korval::test
