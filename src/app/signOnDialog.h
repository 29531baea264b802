// CSignOnDialog: "Entrer": a user name and password signed on at the local
// keyboard. A wrong pair is told by the users themselves (59006); the dialog then
// stays open with the password emptied.
#pragma once

#include "app/formDialog.h"

namespace korval {

class gsecurity;

class CSignOnDialog final : public CFormDialog {
    Q_OBJECT
public:
    CSignOnDialog(gsecurity& security, goperatorInterface& ui, QWidget* parent = nullptr);

protected:
    bool apply() override;

private:
    gsecurity& security_;
    QLineEdit* name_;
    QLineEdit* password_;
};

}  // namespace korval
