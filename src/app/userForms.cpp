// The forms of one user in the user administration.
#include "app/userForms.h"

#include <QComboBox>
#include <QSpinBox>
#include <chrono>

#include "users/userAdministration.h"

namespace korval {

namespace {

constexpr int minutesPerHour = 60;
// The longest period a 32-bit count of milliseconds holds, in whole hours.
constexpr int mostHours = 596;

// The password boxes after a refusal: the one at fault emptied and focused, and
// the verification too when the password itself was refused.
QLineEdit* faultyBox(guserOutcome outcome, QLineEdit* password, QLineEdit* verification) {
    // A password that is too short also empties the verification, since it must be typed again to
    // match. A differing verification points only at the verification box. Any other outcome gives
    // null, meaning no password box is at fault.
    if (outcome == guserOutcome::passwordTooShort) {
        verification->clear();
        return password;
    }
    if (outcome == guserOutcome::verificationDiffers || outcome == guserOutcome::newVerificationDiffers) {
        return verification;
    }
    return nullptr;
}

}  // namespace

CNewUserDialog::CNewUserDialog(guserAdministration& users, goperatorInterface& ui, QWidget* parent)
    : CFormDialog(QStringLiteral("Nouvel usager"), ui, parent), users_(users) {
    name_ = addLine(QStringLiteral("Nom d'usager :"), QStringLiteral("name"));
    password_ = addLine(QStringLiteral("Mot de passe :"), QStringLiteral("password"), {}, QLineEdit::Password);
    verification_ = addLine(QStringLiteral("Vérifier mot de passe :"), QStringLiteral("verification"), {},
                            QLineEdit::Password);
}

bool CNewUserDialog::apply() {
    const guserChange change = users_.addUser(name_->text().toStdString(), password_->text().toStdString(),
                                              verification_->text().toStdString());
    QLineEdit* fault = faultyBox(change.outcome, password_, verification_);
    // A refusal that is not about the passwords, such as a problem with the name, puts the focus
    // on the name.
    if (!fault && change.outcome != guserOutcome::done) name_->setFocus();
    return done(change, fault);
}

CUserEditDialog::CUserEditDialog(guserAdministration& users, const guserListing& user, goperatorInterface& ui,
                                 QWidget* parent)
    : CFormDialog(QStringLiteral("Usager"), ui, parent), users_(users), user_(user) {
    name_ = addLine(QStringLiteral("Nom d'usager :"), QStringLiteral("name"), QString::fromStdString(user.name));
    level_ = new QComboBox(this);
    level_->setObjectName(QStringLiteral("level"));
    // Items run from lowestUserLevel to highestUserLevel, so an item's index is its level minus
    // lowestUserLevel. If the lowest is 1, level 3 sits at index 2.
    for (int level = lowestUserLevel; level <= highestUserLevel; ++level) level_->addItem(QString::number(level));
    level_->setCurrentIndex(user.level - lowestUserLevel);
    // The level cannot be changed for the built-in user or for the user who is signed on now.
    level_->setEnabled(!user.builtIn && user.name != users.signedOnName());
    addRow(QStringLiteral("Niveau :"), level_);
    // The stored period is split into hours and minutes, dropping seconds: 5,430,000 ms → 90 min →
    // 1 h 30 min.
    const int totalMinutes = user.signOnPeriodMs / 60000;
    hours_ = new QSpinBox(this);
    hours_->setObjectName(QStringLiteral("hours"));
    hours_->setRange(0, mostHours);
    hours_->setValue(totalMinutes / minutesPerHour);
    addRow(QStringLiteral("Durée du poste (heures) :"), hours_);
    minutes_ = new QSpinBox(this);
    minutes_->setObjectName(QStringLiteral("minutes"));
    minutes_->setRange(0, minutesPerHour - 1);
    minutes_->setValue(totalMinutes % minutesPerHour);
    addRow(QStringLiteral("Durée du poste (minutes) :"), minutes_);
    addNote(QStringLiteral("Une durée de 0 : le poste ne se termine pas de lui-même."));
}

bool CUserEditDialog::apply() {
    const std::string name = name_->text().toStdString();
    // Back to one count: 1 h 30 min → 90 min, which becomes 5,400,000 ms below.
    const std::chrono::minutes period(hours_->value() * minutesPerHour + minutes_->value());
    // A disabled level list sends 0 in place of a level.
    guserEdit edit{name, level_->isEnabled() ? level_->currentIndex() + lowestUserLevel : 0,
                   std::chrono::duration_cast<std::chrono::milliseconds>(period)};
    // The change is keyed by the name the form opened with, so a renamed user is still found.
    const guserChange change = users_.editUser(user_.name, edit);
    // Only the two name refusals move the focus. Other refusals are left to done().
    if (change.outcome == guserOutcome::nameTaken || change.outcome == guserOutcome::invalidName) name_->setFocus();
    return done(change);
}

CPasswordResetDialog::CPasswordResetDialog(guserAdministration& users, std::string name, goperatorInterface& ui,
                                           QWidget* parent)
    : CFormDialog(QStringLiteral("Nouveau mot de passe de %1").arg(QString::fromStdString(name)), ui, parent),
      users_(users), name_(std::move(name)) {
    password_ = addLine(QStringLiteral("Nouveau mot de passe :"), QStringLiteral("password"), {}, QLineEdit::Password);
    verification_ = addLine(QStringLiteral("Vérifier nouveau mot de passe :"), QStringLiteral("verification"), {},
                            QLineEdit::Password);
}

bool CPasswordResetDialog::apply() {
    const guserChange change =
        users_.resetPassword(name_, password_->text().toStdString(), verification_->text().toStdString());
    // The same fault rules as the new-user form apply, but there is no name box to fall back on.
    return done(change, faultyBox(change.outcome, password_, verification_));
}

}  // namespace korval
