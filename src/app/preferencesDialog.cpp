// The preferences dialog's controls and its check on OK.
#include "app/preferencesDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace korval {

// initial_ keeps the values that have no control here, such as the list of libraries, so that
// preferences() can pass them through unchanged.
gpreferencesDialog::gpreferencesDialog(const gpreferences& current, goperatorInterface& ui, QWidget* parent)
    : CFormDialog(QStringLiteral("Préférences"), ui, parent), initial_(current), blink_(new QLineEdit(QString::number(current.speaker.blinkIntervalMs))),
      speaker_(new QCheckBox(QStringLiteral("Alarmes sur le haut-&parleur de l'ordinateur"))),
      activate_(new QCheckBox(QStringLiteral("Mettre K.O.R.V.A.L. au &premier plan lors d'une alarme"))),
      repeat_(new QCheckBox(QStringLiteral("&Répéter le son d'alarme jusqu'à l'acquittement"))),
      resize_(new QCheckBox(QStringLiteral("&Ajuster la fenêtre à la taille de l'écran affiché"))),
      library_(new QComboBox) {
    speaker_->setChecked(current.speaker.useSpeaker);
    activate_->setChecked(current.activateOnAlarm);
    repeat_->setChecked(current.repeatAlarmSound);
    resize_->setChecked(current.resizeWindow);
    // Six characters let through values such as 999999. check() then refuses them, not the field.
    blink_->setMaxLength(6);

    auto* alarms = new QGroupBox(QStringLiteral("Alarmes et écrans"));
    auto* form = new QFormLayout(alarms);
    form->addRow(QStringLiteral("&Intervalle de clignotement (ms) :"), blink_);
    form->addRow(speaker_);
    form->addRow(repeat_);
    form->addRow(activate_);
    form->addRow(resize_);

    library_->setEditable(true);
    // The combo box is editable, so setCurrentText shows the current library even when it is not
    // one of the libraries offered.
    library_->addItems(current.libraries);
    library_->setCurrentText(current.imageLibrary);
    library_->setMinimumContentsLength(40);
    auto* browse = new QPushButton(QStringLiteral("Pa&rcourir..."));
    connect(browse, &QPushButton::clicked, this, &gpreferencesDialog::browseLibrary);
    auto* images = new QGroupBox(QStringLiteral("&Bibliothèque d'images"));
    auto* row = new QHBoxLayout(images);
    row->addWidget(library_, 1);
    row->addWidget(browse);
    addWide(alarms);
    addWide(images);
}

gpreferences gpreferencesDialog::preferences() const {
    // The copy starts from initial_, which carries libraries into the result unchanged.
    gpreferences p = initial_;
    bool number = false;
    const int blink = blink_->text().trimmed().toInt(&number);
    // Text that is not a number becomes -1, which check() refuses as below 100, so "abc" gets the
    // same message as "50". The text is trimmed first, so " 500 " is accepted.
    p.speaker.blinkIntervalMs = number ? blink : -1;
    p.speaker.useSpeaker = speaker_->isChecked();
    p.activateOnAlarm = activate_->isChecked();
    p.repeatAlarmSound = repeat_->isChecked();
    p.resizeWindow = resize_->isChecked();
    // An empty or all-space entry becomes an empty library, which means none.
    p.imageLibrary = library_->currentText().trimmed();
    return p;
}

bool gpreferencesDialog::apply() {
    const QString problem = preferences().check();
    // Only the blink interval is checked, so a refusal always marks that field. When there is no
    // problem, the apply goes ahead without calling refuse.
    return problem.isEmpty() || refuse(problem.toStdString(), blink_, faultMark::selected);
}

void gpreferencesDialog::browseLibrary() {
    const QString chosen = QFileDialog::getOpenFileName(
        this, QStringLiteral("Bibliothèque d'images"), library_->currentText(),
        QStringLiteral("Bibliothèques d'images (*.uil *.korval-images);;Tous (*)"));
    // A cancelled file dialog returns an empty string and leaves the typed text unchanged.
    if (!chosen.isEmpty()) library_->setCurrentText(chosen);
}

}  // namespace korval
