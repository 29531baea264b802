// The forms the user administration opens for one user: a new user (name and
// password twice), a user's name, level and sign-on period, and a new password set
// by the administrator. Each applies through the users' administration on OK and
// stays open on a refusal, with the focus on the box at fault.
#pragma once

#include "app/formDialog.h"
#include "users/security.h"

class QComboBox;
class QSpinBox;

namespace korval {

class guserAdministration;

class CNewUserDialog final : public CFormDialog {
    Q_OBJECT
public:
    CNewUserDialog(guserAdministration& users, goperatorInterface& ui, QWidget* parent = nullptr);

protected:
    bool apply() override;

private:
    guserAdministration& users_;
    QLineEdit* name_;
    QLineEdit* password_;
    QLineEdit* verification_;
};

// The level list offers 1 to 4 (position plus one); it is disabled for the built-in
// user and the user signed on. The period is hours and minutes.
class CUserEditDialog final : public CFormDialog {
    Q_OBJECT
public:
    CUserEditDialog(guserAdministration& users, const guserListing& user, goperatorInterface& ui,
                    QWidget* parent = nullptr);

protected:
    bool apply() override;

private:
    guserAdministration& users_;
    guserListing user_;
    QLineEdit* name_;
    QComboBox* level_;
    QSpinBox* hours_;
    QSpinBox* minutes_;
};

class CPasswordResetDialog final : public CFormDialog {
    Q_OBJECT
public:
    CPasswordResetDialog(guserAdministration& users, std::string name, goperatorInterface& ui,
                         QWidget* parent = nullptr);

protected:
    bool apply() override;

private:
    guserAdministration& users_;
    std::string name_;
    QLineEdit* password_;
    QLineEdit* verification_;
};

}  // namespace korval
