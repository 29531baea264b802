// The change of one's own password.
#include "app/changePasswordDialog.h"

#include "users/userAdministration.h"

namespace korval {

CChangePasswordDialog::CChangePasswordDialog(guserAdministration& users, goperatorInterface& ui, QWidget* parent)
    : CFormDialog(QStringLiteral("Change de mot de passe"), ui, parent), users_(users) {
    old_ = addLine(QStringLiteral("Ancien mot de passe :"), QStringLiteral("old"), {}, QLineEdit::Password);
    password_ = addLine(QStringLiteral("Nouveau mot de passe :"), QStringLiteral("password"), {}, QLineEdit::Password);
    verification_ = addLine(QStringLiteral("Vérifier nouveau mot de passe :"), QStringLiteral("verification"), {},
                            QLineEdit::Password);
}

// The user administration does the checks. Each failure empties some boxes and passes done the box
// at fault; other outcomes reach done without a box.
bool CChangePasswordDialog::apply() {
    const guserChange change = users_.changeOwnPassword(old_->text().toStdString(), password_->text().toStdString(),
                                                        verification_->text().toStdString());
    switch (change.outcome) {
    // A wrong old password keeps the old box as typed but empties both new-password boxes.
    case guserOutcome::wrongOldPassword:
        password_->clear();
        verification_->clear();
        return done(change, old_);
    // A password too short empties only the verification; the new password stays for correction.
    case guserOutcome::passwordTooShort:
        verification_->clear();
        return done(change, password_);
    // A differing verification empties nothing; only the focus box is named.
    case guserOutcome::newVerificationDiffers: return done(change, verification_);
    default: return done(change);
    }
}

}  // namespace korval
