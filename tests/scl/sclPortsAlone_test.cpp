// The statements on drivers and ports in a program that no station at work runs:
// each that acts is error 30 before it reads a name; the readers still look
// names up.
#include <gtest/gtest.h>

#include "sclRunner.h"

namespace korval::test {
namespace {

class portsAloneError : public ::testing::TestWithParam<sclErrorCase> {};

TEST_P(portsAloneError, endsTheProgram) { expectError(GetParam()); }

INSTANTIATE_TEST_SUITE_P(withoutRunningStation, portsAloneError, ::testing::Values(
    sclErrorCase{"GRAB \"LINE\"", sclErr::inappropriateCommand, 1},
    sclErrorCase{"SENDCMD \"LINE\", \"RTU\", \"READ\"", sclErr::inappropriateCommand, 1},
    sclErrorCase{"SENDSTR \"LINE\", \"X\"", sclErr::inappropriateCommand, 1},
    sclErrorCase{"ENABLEDRV \"LINE\", \"RTU\"", sclErr::inappropriateCommand, 1},
    sclErrorCase{"PRINT 1\nRESUME \"LINE\"", sclErr::inappropriateCommand, 2},
    sclErrorCase{"RELEASE", sclErr::releaseWithoutGrab, 1},
    sclErrorCase{"X% = SUSPENDED%(\"LINE\")", sclErr::unknownSerialPort, 1}));

TEST(portsAlone, drvErrorStartsEmpty) { expectPrints({"PRINT \"[\"; DRVERROR$; \"]\"", "[]"}); }

}  // namespace
}  // namespace korval::test
