// CResponseDelayDialog: a bistate register's response delay, in milliseconds: the
// "Nouvelle valeur" box must hold a whole number of 0 or more; the change is
// confirmed, then posted.
#pragma once

#include "app/registerDialog.h"

namespace korval {

class CResponseDelayDialog final : public CRegisterDialog {
    Q_OBJECT
public:
    CResponseDelayDialog(goperatorOperations& operations, gregister& target, goperatorInterface& ui,
                         QWidget* parent = nullptr);

protected:
    bool apply() override;

private:
    QLineEdit* delay_;
};

}  // namespace korval
