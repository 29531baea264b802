// The capture window: choosing the port, recording, and the lines it shows.
#include "app/portCaptureWindow.h"

#include <QDateTime>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/screenView.h"
#include "drivers/port.h"
#include "drivers/portRunner.h"
#include "platform/operatorInterface.h"
#include "runtime/stationRuntime.h"
#include "station/station.h"

namespace korval {

namespace {
// Lines kept in the window: a capture left running for a day must not fill memory.
constexpr int keptLines = 5000;
}

CPortCaptureWindow::CPortCaptureWindow(gstationWindowServices services, QWidget* parent)
    : QWidget(parent, Qt::Window), services_(services), ports_(new QComboBox(this)),
      record_(new QPushButton(QStringLiteral("&Enregistrer"), this)),
      clear_(new QPushButton(QStringLiteral("E&ffacer"), this)), lines_(new QPlainTextEdit(this)) {
    setWindowTitle(QStringLiteral("Diagnostic des ports"));
    // portList_ is filled in step with the combo box's items, so a combo index is also an index
    // into portList_.
    services_.station.ports().forEach([this](gport& port) {
        portList_.push_back(&port);
        ports_->addItem(QString::fromStdString(displayName(port)));
    });
    lines_->setReadOnly(true);
    // Past keptLines lines, the text box drops the oldest ones itself.
    lines_->setMaximumBlockCount(keptLines);
    lines_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Checkable, so clicked passes the button's new state.
    record_->setCheckable(true);
    auto* top = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("&Port :"), this);
    label->setBuddy(ports_);
    top->addWidget(label);
    top->addWidget(ports_, 1);
    top->addWidget(record_);
    top->addWidget(clear_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lines_);
    // Turning recording on with no port chosen stops instead. updateButtons then sets the check to
    // whether a capture really runs, so a refused start leaves the button unchecked.
    connect(record_, &QPushButton::clicked, this, [this](bool on) {
        const int index = ports_->currentIndex();
        if (on && index >= 0) {
            startCapture(*portList_[size_t(index)]);
        } else {
            stopCapture();
        }
        updateButtons();
    });
    // Choosing another port ends the current capture; recording the new port takes another click.
    connect(ports_, &QComboBox::currentIndexChanged, this, [this] {
        stopCapture();
        updateButtons();
    });
    // Clearing empties only the shown lines; entries still waiting in pending_ appear later.
    connect(clear_, &QPushButton::clicked, lines_, &QPlainTextEdit::clear);
    updateButtons();
    resize(640, 360);
}

// Switching off here means the port thread no longer calls captured once the window is being
// destroyed.
CPortCaptureWindow::~CPortCaptureWindow() { stopCapture(); }

void CPortCaptureWindow::startCapture(const gport& port) {
    // Any earlier capture is switched off first, so at most one port is recorded at a time.
    stopCapture();
    // The capture answers at once: nothing runs on the processing queue.
    const goperationOutcome answer =
        services_.runtime.operations().setCapture(goperationSource::local(), port, this).get();
    const QString text = refusalText(answer, QString::fromStdString(displayName(port)));
    // capturing_ is set only when there is no refusal text.
    if (text.isEmpty()) capturing_ = &port;
    updateButtons();
    // The message comes after updateButtons, so the button already shows the refusal while the
    // modal box is up.
    if (!text.isEmpty()) services_.ui.messageBox(text.toStdString(), gmessageButtons::Ok, gmessageIcon::Warning);
}

void CPortCaptureWindow::stopCapture() {
    if (!capturing_) return;
    // wait returns only once the switch-off has answered, so capturing_ is cleared only when the
    // port thread no longer calls this window.
    services_.runtime.operations().setCapture(goperationSource::local(), *capturing_, nullptr).wait();
    capturing_ = nullptr;
}

void CPortCaptureWindow::updateButtons() {
    record_->setChecked(capturing_ != nullptr);
    // Recording stays disabled when the station has no ports.
    record_->setEnabled(!portList_.empty());
}

void CPortCaptureWindow::captured(std::string_view portName, std::string_view text, std::string_view bytes) {
    // The time is taken on the port's thread when the entry is captured, not when it is shown.
    const QString line = QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss.zzz  ")) +
                         QString::fromStdString(captureLine(portName, text, bytes));
    std::lock_guard lock(pendingLock_);
    // What the window could not show yet is bounded too: only the last lines stay.
    if (pending_.size() >= 2 * size_t(keptLines)) pending_.erase(pending_.begin(), pending_.begin() + keptLines);
    pending_.push_back(line);
    // Only the entry that makes the list non-empty posts showPending. Later ones join the same
    // batch until showPending takes the list.
    if (pending_.size() == 1) QMetaObject::invokeMethod(this, &CPortCaptureWindow::showPending, Qt::QueuedConnection);
}

void CPortCaptureWindow::showPending() {
    std::vector<QString> shown;
    {
        std::lock_guard lock(pendingLock_);
        // The list is swapped under the lock, so the port thread can keep appending while the
        // batch is shown. pending_ is empty after the swap, so the next entry posts a new call.
        shown.swap(pending_);
    }
    // One append a batch: a port that polls without delay gives thousands a second.
    const size_t first = shown.size() > size_t(keptLines) ? shown.size() - size_t(keptLines) : 0;
    QStringList batch;
    for (size_t at = first; at < shown.size(); ++at) batch << shown[at];
    lines_->appendPlainText(batch.join(QLatin1Char('\n')));
}

}  // namespace korval
