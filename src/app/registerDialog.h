// CRegisterDialog: the frame of the dialogs that change one register (calibration,
// limits, response delay, name and log strings): the operator's values are checked
// with the register's messages, the change confirmed with "Appliquer les
// modifications à %s ?", then posted through the operator operations as the local
// keyboard. The outcomes are the caller's to await: the window never waits on the
// processing queue.
#pragma once

#include <QString>
#include <vector>

#include "app/formDialog.h"
#include "runtime/operatorOperations.h"

namespace korval {

class gregister;

inline constexpr const char* newValueNotANumber = "Veuillez spécifier un nombre dans la case « Nouvelle valeur ».";

class CRegisterDialog : public CFormDialog {
    Q_OBJECT
public:
    // What OK posted; empty until then.
    std::vector<goperatorOperations::outcome>& outcomes() { return outcomes_; }

protected:
    CRegisterDialog(const QString& title, goperatorOperations& operations, gregister& target, goperatorInterface& ui,
                    QWidget* parent);

    // The register as messages name it.
    QString registerName() const;
    // "Appliquer les modifications à %s ?" answered Yes.
    bool confirmChanges();
    void posted(goperatorOperations::outcome outcome) { outcomes_.push_back(std::move(outcome)); }

    goperatorOperations& operations_;
    gregister& target_;

private:
    std::vector<goperatorOperations::outcome> outcomes_;
};

// A text of the register (its title, a log string) as the dialogs show it.
QString registerText(const gstr& text);

}  // namespace korval
