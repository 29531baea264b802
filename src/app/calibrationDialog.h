// CCalibrationDialog: "Calibrer": an analog register's calibration points ("brut"
// and "calibré"), the last reading with the value it calibrates to, and the
// "Nouvelle valeur" the reading should show, which makes (or moves) the point at
// that raw value. Points may be deleted. The changes are confirmed, then posted:
// the deletions first, then the new point.
#pragma once

#include <vector>

#include "app/registerDialog.h"

class QTableWidget;

namespace korval {

inline constexpr const char* rawValueNotANumber = "Veuillez spécifier un nombre dans la case « Valeur brute ».";

class CCalibrationDialog final : public CRegisterDialog {
    Q_OBJECT
public:
    // now: the register's calibration and reading as the processing queue had them.
    CCalibrationDialog(goperatorOperations& operations, gregister& target,
                       const goperatorOperations::calibrationView& now, goperatorInterface& ui,
                       QWidget* parent = nullptr);

    // "Supprimer le point": the selected point goes when OK is confirmed.
    void removeSelectedPoint();

protected:
    bool apply() override;

private:
    std::vector<double> kept_;     // raw values of the points shown
    std::vector<double> removed_;  // raw values of the points deleted
    QTableWidget* points_;
    QLineEdit* raw_;
    QLineEdit* value_;
};

}  // namespace korval
