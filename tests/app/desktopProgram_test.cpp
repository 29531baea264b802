// The real korval program on the demonstration station under the X server: its
// window shows the station's first screen, and a second start hands over and ends.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <cstdlib>

#include "platform/settingsStore.h"
#include "support/temporaryHome.h"

namespace korval {
namespace {

// The fill of the title band of the demo's first screen (RECTANGLE FILL_STYLE COLOR,
// 30-40-60), drawn in the nearest colour of the 216-colour palette.
const QColor titleBand(0x33, 0x33, 0x66);

int pixelsOf(const QImage& image, QColor colour) {
    int count = 0;
    const QRgb wanted = colour.rgb();
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) count += (line[x] | 0xFF000000) == wanted ? 1 : 0;
    }
    return count;
}

class desktopProgram : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X server";
        gsettingsStore machine(home / "machine.settings");
        machine.writeText("Settings", "LogFile", (home / "korval.log").string());
        machine.writeText("Settings", "ImageLib", data + "/examples/demo.korval-images");
    }
    void TearDown() override {
        for (QProcess* p : {&first, &second}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
    }

    void start(QProcess& process, const QStringList& arguments) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KORVAL_HOME"), QString::fromStdString(home.string()));
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(KORVAL_APP_TOOL), arguments);
        ASSERT_TRUE(process.waitForStarted(5000));
    }

    std::filesystem::path home = test::freshFolder();
    std::string data = std::getenv("KORVAL_TEST_DATA") ? std::getenv("KORVAL_TEST_DATA") : ".";
    QProcess first, second;
};

TEST_F(desktopProgram, theWindowShowsTheDemoStationsFirstScreen) {
    const QString station = QString::fromStdString(data + "/examples/demo.stn");
    // No equipment: the line is one that does not exist, so nothing real is polled.
    start(first, {QStringLiteral("--device"), QStringLiteral("EQUIPMENT=/nonexistent/korval-line"), station});
    QScreen* screen = QGuiApplication::primaryScreen();
    int seen = 0;
    for (int attempt = 0; attempt < 100 && seen < 10000; ++attempt) {
        QTest::qWait(100);
        seen = pixelsOf(screen->grabWindow(0).toImage(), titleBand);
    }
    EXPECT_GE(seen, 10000) << "the screen's title band did not appear";

    // A second start hands its file over and ends at once.
    start(second, {station});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
}

}  // namespace
}  // namespace korval
