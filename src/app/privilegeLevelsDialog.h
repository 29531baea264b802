// CPrivilegeLevelsDialog: "Change les privilèges d'usagers": the level each
// operator action needs, each offered as a list of the levels 1 to 4 (position
// plus one). OK stores the changed ones; they apply at once.
#pragma once

#include <array>

#include "app/formDialog.h"
#include "users/securitySettings.h"

class QComboBox;

namespace korval {

class guserAdministration;

class CPrivilegeLevelsDialog final : public CFormDialog {
    Q_OBJECT
public:
    CPrivilegeLevelsDialog(guserAdministration& users, goperatorInterface& ui, QWidget* parent = nullptr);

protected:
    bool apply() override;

private:
    guserAdministration& users_;
    std::array<QComboBox*, privilegeCount> lists_{};
};

// What a privilege guards, as the dialog names it.
QString privilegeText(gprivilege privilege);

}  // namespace korval
