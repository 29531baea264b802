// CPortCaptureWindow: the port diagnostics and data capture window. The operator
// picks a port and records: every capture text the port thread gives (each
// transmission, valid and error replies, time-outs, messages received and replies
// sent, bytes left over) is shown live with its time and its bytes. Recording asks
// the operator operations as the local keyboard (DiagnosticsLevel); a refusal is told.
//
// Design: captured() is called on the port's thread, under the port's capture
// lock: it only appends the entry to a list under the window's own lock, and the
// first entry of a batch posts one queued call that shows the list on the window's
// thread. Stopping, choosing another port, the window's end and the station's
// closing all switch the capture off first, which returns only once the port
// thread no longer calls this window.
#pragma once

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>
#include <mutex>
#include <vector>

#include "app/stationWindowServices.h"
#include "drivers/captureSink.h"

namespace korval {

class gport;

class CPortCaptureWindow final : public QWidget, public gcaptureSink {
    Q_OBJECT
public:
    explicit CPortCaptureWindow(gstationWindowServices services, QWidget* parent = nullptr);
    ~CPortCaptureWindow() override;

    // Records port (asking for the privilege), or stops recording.
    void startCapture(const gport& port);
    void stopCapture();
    bool isCapturing() const { return capturing_ != nullptr; }
    QPlainTextEdit* lines() const { return lines_; }
    QComboBox* portChoice() const { return ports_; }
    QPushButton* recordButton() const { return record_; }

    // On the port's thread.
    void captured(std::string_view portName, std::string_view text, std::string_view bytes) override;

private:
    void showPending();
    void updateButtons();

    gstationWindowServices services_;
    std::vector<const gport*> portList_;
    QComboBox* ports_;
    QPushButton* record_;
    QPushButton* clear_;
    QPlainTextEdit* lines_;
    const gport* capturing_ = nullptr;
    std::mutex pendingLock_;
    std::vector<QString> pending_;  // under pendingLock_
};

}  // namespace korval
