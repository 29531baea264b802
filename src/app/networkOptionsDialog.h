// CNetworkOptionsDialog: "Change les options de sécurité concernant l'accès par le
// réseau": the four network options as stored. The station's network service
// reads them when it starts, so a change applies from the next start (as the
// dialog says).
#pragma once

#include <array>

#include "app/formDialog.h"

class QCheckBox;

namespace korval {

class guserAdministration;

class CNetworkOptionsDialog final : public CFormDialog {
    Q_OBJECT
public:
    CNetworkOptionsDialog(guserAdministration& users, goperatorInterface& ui, QWidget* parent = nullptr);

protected:
    bool apply() override;

private:
    guserAdministration& users_;
    std::array<QCheckBox*, 4> boxes_{};
};

}  // namespace korval
