// CConfigureDialog: "Configurer": a register's name (under SET_TITLE YES) and its
// on and off log strings (under SET_LOG_STRINGS YES); an empty box gives the
// declared text back. What changed is confirmed, then posted.
#pragma once

#include "app/registerDialog.h"

namespace korval {

class CConfigureDialog final : public CRegisterDialog {
    Q_OBJECT
public:
    CConfigureDialog(goperatorOperations& operations, gregister& target, goperatorInterface& ui,
                     QWidget* parent = nullptr);

protected:
    bool apply() override;

private:
    QString title_, on_, off_;  // as the dialog opened
    QLineEdit* titleBox_;
    QLineEdit* onBox_;
    QLineEdit* offBox_;
};

}  // namespace korval
