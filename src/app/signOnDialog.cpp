// The sign-on dialog.
#include "app/signOnDialog.h"

#include "users/security.h"

namespace korval {

CSignOnDialog::CSignOnDialog(gsecurity& security, goperatorInterface& ui, QWidget* parent)
    : CFormDialog(QStringLiteral("Entrer"), ui, parent), security_(security) {
    name_ = addLine(QStringLiteral("Nom d'usager :"), QStringLiteral("name"));
    password_ = addLine(QStringLiteral("Mot de passe :"), QStringLiteral("password"), {}, QLineEdit::Password);
}

// Any outcome other than invalid returns true and closes the dialog. On invalid the name is kept
// while the password is emptied and focused for a new try.
bool CSignOnDialog::apply() {
    const gsignOnOutcome outcome =
        security_.signOn(name_->text().toStdString(), password_->text().toStdString(), gsignOnSource::local());
    if (outcome != gsignOnOutcome::invalid) return true;  // signed on, or the user present kept the place
    password_->clear();
    password_->setFocus();
    return false;
}

}  // namespace korval
