// The port diagnostics and capture window: recording a port on a pseudo-terminal
// shows its capture texts live, recording is refused below DiagnosticsLevel, and
// stopping lets go of the port.
#include "app/portCaptureWindow.h"

#include "app/dialogScreenshot.h"
#include "app/screenView.h"
#include "drivers/captureSink.h"
#include "stationWindowsFixture.h"

namespace korval {
namespace {

// Opens the station and its capture window with port LINE chosen. Nobody is signed on, so
// recording is refused until a test calls signOnAt.
class portCaptureWindowTest : public test::stationWindowsFixture {
protected:
    CPortCaptureWindow& openWindow() {
        open();
        CPortCaptureWindow* shown = window->stationMenu()->showCapture();
        EXPECT_NE(shown, nullptr);
        shown->portChoice()->setCurrentText(QStringLiteral("LINE"));
        return *shown;
    }
    static bool shows(CPortCaptureWindow& shown, const QString& text) {
        // Matches a substring of everything shown, so a capture line can be found wherever it
        // falls in the text.
        return shown.lines()->toPlainText().contains(text);
    }
};

TEST_F(portCaptureWindowTest, recordingAPortShowsItsCaptureTextsLive) {
    CPortCaptureWindow& shown = openWindow();
    // Level 2 is what recording needs, per the refusal test below.
    signOnAt(2);
    shown.recordButton()->click();
    ASSERT_TRUE(shown.isCapturing());
    EXPECT_TRUE(shown.recordButton()->isChecked());
    const QString sent = QStringLiteral("LINE: Commande « STATUS » envoyée à RTU [S\\x0D]");
    const QString valid = QStringLiteral("LINE: %1 [V1]").arg(QString::fromUtf8(captureText::validResponse.data()));
    // The command sent and the equipment's valid reply arrive from the port thread, so they are
    // waited for. On failure the first 400 characters shown are printed.
    EXPECT_TRUE(test::eventually([&] { return shows(shown, sent) && shows(shown, valid); }))
        << shown.lines()->toPlainText().left(400).toStdString();
    test::saveDialogScreenshot(shown, "portCaptureWindow");

    shown.recordButton()->click();
    EXPECT_FALSE(shown.isCapturing());
    // Once stopped, nothing more arrives.
    QTest::qWait(50);
    const QString stopped = shown.lines()->toPlainText();
    QTest::qWait(400);
    EXPECT_EQ(shown.lines()->toPlainText(), stopped);
}

TEST_F(portCaptureWindowTest, recordingBelowTheDiagnosticsLevelIsRefused) {
    CPortCaptureWindow& shown = openWindow();
    // With nobody signed on, the click is refused: recording does not start, the toggle button is
    // put back unchecked, and one refusal message is shown.
    shown.recordButton()->click();
    EXPECT_FALSE(shown.isCapturing());
    EXPECT_FALSE(shown.recordButton()->isChecked());
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(QString::fromStdString(ui.shown[0]), refusalText(goperationOutcome::notPermitted, {}));
    QTest::qWait(400);
    EXPECT_TRUE(shown.lines()->toPlainText().isEmpty());
}

TEST_F(portCaptureWindowTest, choosingAnotherPortStopsTheRecording) {
    CPortCaptureWindow& shown = openWindow();
    signOnAt(2);
    shown.recordButton()->click();
    ASSERT_TRUE(shown.isCapturing());
    // Choosing another port while recording stops the recording and unchecks the button, without
    // any further click.
    shown.portChoice()->setCurrentText(QStringLiteral("OTHER"));
    EXPECT_FALSE(shown.isCapturing());
    EXPECT_FALSE(shown.recordButton()->isChecked());
}

}  // namespace
}  // namespace korval
