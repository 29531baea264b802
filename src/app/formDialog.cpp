// The shared frame of the desktop's small dialogs.
#include "app/formDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "platform/operatorInterface.h"
#include "users/userMessages.h"

namespace korval {

namespace {
// Room for a register's name or a log string in a box without scrolling it.
constexpr int formWidth = 380;
}  // namespace

// The form layout starts unparented and is added to the vertical layout, which takes it; the
// buttons come after, so every row added later appears above OK and Cancel.
CFormDialog::CFormDialog(const QString& title, goperatorInterface& ui, QWidget* parent)
    : QDialog(parent), ui_(ui), form_(new QFormLayout) {
    setWindowTitle(title);
    setMinimumWidth(formWidth);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Only Cancel is relabelled; OK keeps Qt's text.
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    // The pointer to QDialog::accept dispatches virtually, so OK reaches the override and apply()
    // first.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CFormDialog::accept() {
    // A false apply() leaves the dialog open with the operator's entries in place for correction.
    if (apply()) QDialog::accept();
}

QLineEdit* CFormDialog::addLine(const QString& label, const QString& objectName, const QString& text,
                                QLineEdit::EchoMode mode) {
    auto* line = new QLineEdit(text, this);
    line->setObjectName(objectName);
    line->setEchoMode(mode);
    addRow(label, line);
    return line;
}

void CFormDialog::addRow(const QString& label, QWidget* field) { form_->addRow(label, field); }

void CFormDialog::addWide(QWidget* widget) { form_->addRow(widget); }

void CFormDialog::addNote(const QString& text) {
    auto* note = new QLabel(text, this);
    note->setWordWrap(true);
    addWide(note);
}

// The message shows before the focus moves, so the field has focus once the box closes; with
// faultMark::selected the text stays, selected for overtyping.
bool CFormDialog::refuse(std::string_view text, QLineEdit* field, faultMark mark) {
    ui_.messageBox(text, gmessageButtons::Ok, gmessageIcon::Warning);
    if (field) {
        if (mark == faultMark::cleared) field->clear();
        field->setFocus();
        if (mark == faultMark::selected) field->selectAll();
    }
    return false;
}

bool CFormDialog::confirm(const QString& question) {
    return ui_.messageBox(question.toStdString(), gmessageButtons::YesNo, gmessageIcon::Question) ==
           gmessageAnswer::Yes;
}

bool CFormDialog::done(const guserChange& change, QLineEdit* field) {
    // Any other outcome shows its message and, by refuse's default, clears the field given.
    if (change.outcome == guserOutcome::done) return true;
    return refuse(messageOf(change.outcome).text, field);
}

std::optional<double> typedNumber(const QString& text) {
    QString plain = text.trimmed();
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double number = plain.toDouble(&ok);
    // Texts that parse to an infinity or NaN are refused along with those that do not parse.
    if (!ok || !std::isfinite(number)) return std::nullopt;
    return number;
}

}  // namespace korval
