// The log settings dialog: its pages of controls and OK through the operations.
#include "app/logSettingsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/screenView.h"
#include "log/logStartup.h"

namespace korval {

namespace {

const QString logFilter = QStringLiteral("Fichiers de journal (*.log);;Tous (*)");
const QString soundFilter = QStringLiteral("Sons (*.wav *.oga *.ogg);;Tous (*)");
// These are the rates offered in the list. A saved rate that is not among them is appended by
// printerPage.
constexpr int baudRates[] = {300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
// This is the upper bound of both delay spin boxes, one hour in milliseconds.
constexpr int maxDelayMs = 3600000;

QString fromStd(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// A number typed in a box; -1 (out of every range) when it is not one.
int32_t typedNumber(const QLineEdit* box) {
    bool number = false;
    // Leading and trailing spaces are ignored: " 64 " reads as 64.
    const int value = box->text().trimmed().toInt(&number);
    return number ? value : -1;
}

QComboBox* choices(const QStringList& texts, int current) {
    // The box is made without a parent; the form layout it goes into gives it one.
    auto* box = new QComboBox;
    box->addItems(texts);
    box->setCurrentIndex(current);
    return box;
}

}  // namespace

QString logChangeMessage(const glogChangeAnswer& answer) {
    switch (answer.outcome) {
        case glogChangeOutcome::done: return {};
        // A permission refusal uses the common refusal text, with no detail.
        case glogChangeOutcome::notPermitted: return refusalText(goperationOutcome::notPermitted, {});
        // The operations' own message says which value is out of range. apply also compares it
        // with the known messages to choose the control at fault.
        case glogChangeOutcome::invalidValue: return fromStd(answer.message);
        case glogChangeOutcome::fileNotOpened:
            // When another process holds the file, the message adds the path and that process; any
            // other opening failure gives only the general message.
            if (answer.opening.outcome == glogOpenOutcome::inUse) {
                return QStringLiteral("%1\n%2 est utilisé par un autre programme (processus %3).")
                    .arg(fromStd(cannotOpenLogMessage), fromStd(answer.opening.path))
                    .arg(answer.opening.holder);
            }
            return fromStd(cannotOpenLogMessage);
    }
    return {};
}

glogSettingsDialog::glogSettingsDialog(glogSettingsOperations& operations, const glogSettingsChange& current,
                                       goperatorInterface& ui, const std::vector<std::string>& serialDevices,
                                       QWidget* parent)
    : CFormDialog(QStringLiteral("Journal"), ui, parent), operations_(operations), initial_(current), applied_(current),
      file_(new QLineEdit(QString::fromStdString(current.logFile))),
      size_(new QLineEdit(QString::number(current.logFileSizeKb))),
      warning_(new QCheckBox(QStringLiteral("&Avertir lorsque le fichier de journal est presque plein"))),
      gmt_(new QCheckBox(QStringLiteral("&Heures en temps universel (GMT)"))),
      windowSize_(new QLineEdit(QString::number(current.logWindowSize))) {
    // The check boxes and number boxes are filled from the current settings. The page itself is
    // laid out below once all its controls exist.
    warning_->setChecked(current.sizeWarning);
    gmt_->setChecked(current.useGmt);
    file_->setMinimumWidth(320);
    auto* browse = new QPushButton(QStringLiteral("Pa&rcourir..."));
    connect(browse, &QPushButton::clicked, this, &glogSettingsDialog::browseLogFile);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(file_, 1);
    fileRow->addWidget(browse);

    auto* logPage = new QWidget;
    auto* form = new QFormLayout(logPage);
    auto* fileLabel = new QLabel(QStringLiteral("&Fichier de journal :"));
    // The buddy makes the label's &F mnemonic move the focus to the file box.
    fileLabel->setBuddy(file_);
    form->addRow(fileLabel, fileRow);
    form->addRow(QStringLiteral("&Capacité du fichier (k) :"), size_);
    form->addRow(warning_);
    form->addRow(gmt_);
    form->addRow(QStringLiteral("&Lignes de la fenêtre de journal :"), windowSize_);

    auto* tabs = new QTabWidget;
    tabs->addTab(logPage, QStringLiteral("Fichier"));
    // The printer and sounds pages create the rest of the member controls, so settings() can read
    // them only after this constructor has run.
    tabs->addTab(printerPage(serialDevices), QStringLiteral("Imprimante"));
    tabs->addTab(soundsPage(), QStringLiteral("Sons"));
    addWide(tabs);
}

QWidget* glogSettingsDialog::printerPage(const std::vector<std::string>& serialDevices) {
    // The printer controls are filled from initial_, the settings as they were when the dialog
    // opened.
    const glogPrinterSettings& p = initial_.printer;
    printer_ = new QGroupBox(QStringLiteral("&Imprimer les alarmes sur un port série"));
    // The group box is checkable: unchecking it disables every printer control, and settings reads
    // the checked state as enabled.
    printer_->setCheckable(true);
    printer_->setChecked(p.enabled);
    port_ = new QComboBox;
    // The port box is editable, so a path that is not among the offered serial devices can still
    // be typed.
    port_->setEditable(true);
    for (const std::string& device : serialDevices) port_->addItem(QString::fromStdString(device));
    // On an editable box this shows the saved path even when it is not in the list.
    port_->setCurrentText(QString::fromStdString(p.devicePath));
    baud_ = new QComboBox;
    baud_->setEditable(false);
    // Each item carries its rate as data, so settings reads the number rather than the text.
    for (int rate : baudRates) baud_->addItem(QString::number(rate), rate);
    const int baudAt = baud_->findData(static_cast<int>(p.line.baudRate));
    // A saved rate that is not in the list is appended and selected. For example, 14400 becomes
    // the last item.
    if (baudAt < 0) baud_->addItem(QString::number(p.line.baudRate), static_cast<int>(p.line.baudRate));
    baud_->setCurrentIndex(baudAt >= 0 ? baudAt : baud_->count() - 1);
    // Index = bits − 5, so 7 data bits select index 2. The value is clamped to 5..8 first, so a
    // stored 9 shows as 8.
    dataBits_ = choices({"5", "6", "7", "8"}, std::clamp(p.line.dataBits, 5, 8) - 5);
    parity_ = choices({QStringLiteral("Aucune"), QStringLiteral("Paire"), QStringLiteral("Impaire")},
                      static_cast<int>(p.line.parity));
    // Any stop bit count other than 2 shows as 1.
    stopBits_ = choices({"1", "2"}, p.line.stopBits == 2 ? 1 : 0);
    flow_ = choices({QStringLiteral("Aucun"), QStringLiteral("RTS/CTS"), QStringLiteral("XON/XOFF"),
                     QStringLiteral("DTR/DSR")},
                    static_cast<int>(p.line.flowControl));
    lineTerm_ = choices({QStringLiteral("Rien"), QStringLiteral("Retour de chariot"), QStringLiteral("Saut de ligne"),
                         QStringLiteral("Retour de chariot et saut de ligne")},
                        static_cast<int>(p.lineTerm));
    loadDelay_ = new QSpinBox;
    loadDelay_->setRange(0, maxDelayMs);
    loadDelay_->setSuffix(QStringLiteral(" ms"));
    loadDelay_->setValue(p.loadDelayMs);
    dummy_ = new QSpinBox;
    dummy_->setRange(0, maxDelayMs);  // 0 stands for none
    dummy_->setSuffix(QStringLiteral(" ms"));
    dummy_->setSpecialValueText(QStringLiteral("Jamais"));
    // noDummyLines is shown as 0, which displays as "Jamais"; settings maps 0 back to
    // noDummyLines.
    dummy_->setValue(p.dummyIntervalMs == noDummyLines ? 0 : p.dummyIntervalMs);

    auto* form = new QFormLayout(printer_);
    form->addRow(QStringLiteral("&Port :"), port_);
    form->addRow(QStringLiteral("&Vitesse :"), baud_);
    form->addRow(QStringLiteral("&Bits de données :"), dataBits_);
    form->addRow(QStringLiteral("Pa&rité :"), parity_);
    form->addRow(QStringLiteral("Bits d'arrê&t :"), stopBits_);
    form->addRow(QStringLiteral("&Contrôle de flux :"), flow_);
    form->addRow(QStringLiteral("&Fin de ligne :"), lineTerm_);
    form->addRow(QStringLiteral("&Délai avant impression :"), loadDelay_);
    form->addRow(QStringLiteral("&Heure imprimée toutes les :"), dummy_);
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(printer_);
    layout->addWidget(new QLabel(QStringLiteral("Le port de l'imprimante est ouvert au prochain démarrage.")));
    layout->addStretch();
    return page;
}

QWidget* glogSettingsDialog::soundsPage() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    for (int i = 0; i < soundEventCount; ++i) {
        // Each sound event gets a row with a label, a path box and a browse button. The event
        // number i is captured, so each button browses its own event.
        sounds_[size_t(i)] = new QLineEdit(QString::fromStdString(initial_.sounds[size_t(i)]));
        sounds_[size_t(i)]->setPlaceholderText(QStringLiteral("(aucun son)"));
        auto* browse = new QPushButton(QStringLiteral("Parcourir..."));
        connect(browse, &QPushButton::clicked, this, [this, i] { browseSound(i); });
        grid->addWidget(new QLabel(fromStd(soundEventLabel(gsoundEvent(i)))), i, 0);
        grid->addWidget(sounds_[size_t(i)], i, 1);
        grid->addWidget(browse, i, 2);
    }
    // A stretching row after the last one keeps the rows packed at the top.
    grid->setRowStretch(soundEventCount, 1);
    return page;
}

glogSettingsChange glogSettingsDialog::settings() const {
    // The result starts from initial_, so any field the dialog has no control for keeps its
    // opening value.
    glogSettingsChange c = initial_;
    c.logFile = file_->text().trimmed().toStdString();
    // A box that is not a number gives -1 here; the operations judge the range.
    c.logFileSizeKb = typedNumber(size_);
    c.sizeWarning = warning_->isChecked();
    c.useGmt = gmt_->isChecked();
    c.logWindowSize = typedNumber(windowSize_);
    glogPrinterSettings& p = c.printer;
    p.enabled = printer_->isChecked();
    p.devicePath = port_->currentText().trimmed().toStdString();
    p.line.baudRate = static_cast<uint32_t>(baud_->currentData().toInt());
    // These reverse the index mappings of printerPage: data bits index 2 gives 7, and stop bits
    // index 1 gives 2.
    p.line.dataBits = dataBits_->currentIndex() + 5;
    p.line.parity = static_cast<gparity>(parity_->currentIndex());
    p.line.stopBits = stopBits_->currentIndex() + 1;
    p.line.flowControl = static_cast<gflowControl>(flow_->currentIndex());
    p.lineTerm = static_cast<glineTerm>(lineTerm_->currentIndex());
    p.loadDelayMs = loadDelay_->value();
    // A spin box at 0 means no dummy lines.
    p.dummyIntervalMs = dummy_->value() == 0 ? noDummyLines : dummy_->value();
    // Paths are trimmed; an empty box means no sound for that event.
    for (size_t i = 0; i < sounds_.size(); ++i) c.sounds[i] = sounds_[i]->text().trimmed().toStdString();
    return c;
}

bool glogSettingsDialog::apply() {
    const glogSettingsChange change = settings();
    const glogChangeAnswer answer = operations_.apply(goperationSource::local(), change);
    if (answer.outcome == glogChangeOutcome::done) {
        // applied_ changes only on success, so a refused attempt leaves applied() holding the
        // opening values.
        applied_ = change;
        return true;
    }
    const std::string message = logChangeMessage(answer).toStdString();
    // A permission refusal shows its message and then closes the dialog with reject, instead of
    // leaving it open for another try.
    if (answer.outcome == glogChangeOutcome::notPermitted) {
        refuse(message);
        reject();
        return false;
    }
    // The control at fault is found by comparing the message text with the known messages. Any
    // other message, including a file that cannot be opened, selects the file box.
    QLineEdit* atFault = answer.message == logFileSizeMessage     ? size_
                         : answer.message == logWindowSizeMessage ? windowSize_
                         : answer.message == logPrinterPortMessage ? port_->lineEdit()
                                                                   : file_;
    return refuse(message, atFault, faultMark::selected);
}

void glogSettingsDialog::browseLogFile() {
    const QString chosen = QFileDialog::getSaveFileName(this, QStringLiteral("Choisir le fichier de journal"),
                                                        file_->text(), logFilter, nullptr,
                                                        QFileDialog::DontConfirmOverwrite);
    // Cancelling returns an empty string and leaves the box unchanged.
    if (!chosen.isEmpty()) file_->setText(chosen);
}

void glogSettingsDialog::browseSound(int event) {
    // The event's label serves as the dialog title, and the dialog starts from that event's
    // current path.
    const QString chosen = QFileDialog::getOpenFileName(this, fromStd(soundEventLabel(gsoundEvent(event))),
                                                        sounds_[size_t(event)]->text(), soundFilter);
    if (!chosen.isEmpty()) sounds_[size_t(event)]->setText(chosen);
}

}  // namespace korval
