// The performance display: a row for the programs, one per port and one per driver,
// the decoding time of a polled port growing, and shares computed as a table.
#include "app/performanceWindow.h"

#include "app/dialogScreenshot.h"
#include "stationWindowsFixture.h"

namespace korval {
namespace {

TEST(processorPercent, isTheUsedShareOfTheElapsedTime) {
    struct share {
        int64_t used, elapsed;
        double percent;
    };
    for (const share& each : {share{0, 1000, 0.0}, share{250, 1000, 25.0}, share{1000, 1000, 100.0},
                              share{2000, 1000, 200.0}, share{5, 0, 0.0}}) {
        EXPECT_DOUBLE_EQ(processorPercent(each.used, each.elapsed), each.percent) << each.used << "/" << each.elapsed;
    }
}

class performanceWindowTest : public test::stationWindowsFixture {};

TEST_F(performanceWindowTest, showsTheProgramsAndTheDecodingOfEachPortAndDriver) {
    open();
    CPerformanceWindow* shown = window->stationMenu()->showPerformance();
    ASSERT_NE(shown, nullptr);
    QTableWidget& table = *shown->table();
    ASSERT_EQ(table.rowCount(), 5);  // programs, two ports, two drivers
    EXPECT_TRUE(table.item(0, CPerformanceWindow::what)->text().startsWith(QStringLiteral("Programmes (0 en cours")));
    auto rowNamed = [&](const QString& name) {
        for (int row = 0; row < table.rowCount(); ++row) {
            if (table.item(row, CPerformanceWindow::what)->text() == name) return row;
        }
        return -1;
    };
    const int linePort = rowNamed(QStringLiteral("Décodage, port LINE"));
    const int rtu = rowNamed(QStringLiteral("Décodage, pilote RTU"));
    const int spare = rowNamed(QStringLiteral("Décodage, pilote SPARE"));
    ASSERT_GE(linePort, 0);
    ASSERT_GE(rtu, 0);
    ASSERT_GE(spare, 0);
    // The equipment answers on LINE only: its driver decodes, the other never does.
    auto total = [&](int row) { return table.item(row, CPerformanceWindow::totalMs)->text().toDouble(); };
    EXPECT_TRUE(test::eventually([&] { return total(linePort) > 0 && total(rtu) > 0; }));
    EXPECT_EQ(table.item(spare, CPerformanceWindow::totalMs)->text(), QStringLiteral("0.000"));
    test::saveDialogScreenshot(*shown, "performanceWindow");
}

}  // namespace
}  // namespace korval
