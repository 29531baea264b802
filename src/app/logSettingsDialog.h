// glogSettingsDialog: the "Journal" dialog: the log file and its capacity and
// near-full warning, times in universal time, the log window's size, the log printer port and the sound of
// each event; the printer port is typed or chosen among the serial devices offered.
// OK goes through the log settings operations: a value out of range or
// a file that cannot be opened keeps the dialog open with its message and the focus
// on the control at fault; nothing changes then.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "app/formDialog.h"
#include "runtime/logSettingsOperations.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QSpinBox;

namespace korval {

class glogSettingsDialog final : public CFormDialog {
    Q_OBJECT
public:
    glogSettingsDialog(glogSettingsOperations& operations, const glogSettingsChange& current, goperatorInterface& ui,
                       const std::vector<std::string>& serialDevices, QWidget* parent = nullptr);

    // The values of the controls.
    glogSettingsChange settings() const;
    // What OK applied (valid once the dialog was accepted).
    const glogSettingsChange& applied() const { return applied_; }

    QLineEdit* logFile() { return file_; }
    QLineEdit* logFileSize() { return size_; }
    QCheckBox* sizeWarning() { return warning_; }
    QCheckBox* useGmt() { return gmt_; }
    QLineEdit* logWindowSize() { return windowSize_; }
    QGroupBox* printer() { return printer_; }
    QComboBox* printerPort() { return port_; }
    QComboBox* baudRate() { return baud_; }
    QComboBox* lineTerm() { return lineTerm_; }
    QLineEdit* soundFile(int event) { return sounds_[size_t(event)]; }

private:
    bool apply() override;
    void browseLogFile();
    void browseSound(int event);
    QWidget* soundsPage();
    QWidget* printerPage(const std::vector<std::string>& serialDevices);

    glogSettingsOperations& operations_;
    glogSettingsChange initial_;
    glogSettingsChange applied_;
    QLineEdit* file_;
    QLineEdit* size_;
    QCheckBox* warning_;
    QCheckBox* gmt_;
    QLineEdit* windowSize_;
    QGroupBox* printer_;
    QComboBox* port_;
    QComboBox* baud_;
    QComboBox* dataBits_;
    QComboBox* parity_;
    QComboBox* stopBits_;
    QComboBox* flow_;
    QComboBox* lineTerm_;
    QSpinBox* loadDelay_;
    QSpinBox* dummy_;
    std::array<QLineEdit*, soundEventCount> sounds_{};
};

// The message the operator sees for an answer that changed nothing; empty for done.
QString logChangeMessage(const glogChangeAnswer& answer);

}  // namespace korval
