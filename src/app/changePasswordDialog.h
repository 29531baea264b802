// CChangePasswordDialog: "Change de mot de passe": the user signed on at the local
// keyboard gives the old password and the new one twice. After a failed check the
// boxes from the one at fault on are emptied and the focus returns to it.
#pragma once

#include "app/formDialog.h"

namespace korval {

class guserAdministration;

class CChangePasswordDialog final : public CFormDialog {
    Q_OBJECT
public:
    CChangePasswordDialog(guserAdministration& users, goperatorInterface& ui, QWidget* parent = nullptr);

protected:
    bool apply() override;

private:
    guserAdministration& users_;
    QLineEdit* old_;
    QLineEdit* password_;
    QLineEdit* verification_;
};

}  // namespace korval
