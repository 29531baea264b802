// CResponseDelayDialog: how a bistate register reacts: its response delay in
// milliseconds under SET_DELAY YES (the "Nouvelle valeur" box must hold a whole
// number of 0 or more) and its polarity under SET_POLARITY YES. The change is
// confirmed, then posted; only what changed is posted.
#pragma once

#include "app/registerDialog.h"

class QCheckBox;

namespace korval {

class CResponseDelayDialog final : public CRegisterDialog {
    Q_OBJECT
public:
    CResponseDelayDialog(goperatorOperations& operations, gregister& target, goperatorInterface& ui,
                         QWidget* parent = nullptr);

protected:
    bool apply() override;

private:
    int32_t delayNow_;
    bool invertedNow_;
    QLineEdit* delay_ = nullptr;     // under SET_DELAY YES
    QCheckBox* inverted_ = nullptr;  // under SET_POLARITY YES
};

}  // namespace korval
