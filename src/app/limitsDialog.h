// CLimitsDialog: "Limites": an analog register's low and high limits, an empty box
// meaning no limit on that side. Each box must hold a number (its own message),
// the change is confirmed, and both limits are posted at once.
#pragma once

#include "app/registerDialog.h"

namespace korval {

class CLimitsDialog final : public CRegisterDialog {
    Q_OBJECT
public:
    CLimitsDialog(goperatorOperations& operations, gregister& target, goperatorInterface& ui,
                  QWidget* parent = nullptr);

protected:
    bool apply() override;

private:
    QLineEdit* low_;
    QLineEdit* high_;
};

inline constexpr const char* lowLimitNotANumber = "La limite inférieure que vous avez entrée n'est pas un nombre valide.";
inline constexpr const char* highLimitNotANumber = "La limite supérieure que vous avez entrée n'est pas un nombre valide.";

}  // namespace korval
