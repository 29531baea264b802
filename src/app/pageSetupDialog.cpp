// The page setup dialog: margins shown in millimetres, kept in thousandths of an inch.
#include "app/pageSetupDialog.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <cmath>

namespace korval {

namespace {

// One thousandth of an inch is 0.0254 mm, so 1000 thou (one inch) shows as 25.4 mm.
constexpr double mmPerThou = 0.0254;

QDoubleSpinBox* marginBox(int32_t thou, QWidget* parent) {
    auto* box = new QDoubleSpinBox(parent);
    // The spin box clamps setValue to 0–100 mm. A stored margin above about 3937 thou is therefore
    // shown as 100 mm, and is saved back clamped if the operator confirms.
    box->setRange(0, 100);
    // With one decimal, a stored value can shift after a round trip: 501 thou is 12.7254 mm, shown
    // as 12.7, and read back as 500.
    box->setDecimals(1);
    box->setSuffix(QStringLiteral(" mm"));
    box->setValue(thou * mmPerThou);
    return box;
}

// The millimetres are rounded to the nearest thou: 12.7 mm / 0.0254 = 500 thou.
int32_t thouOf(const QDoubleSpinBox* box) { return static_cast<int32_t>(std::lround(box->value() / mmPerThou)); }

QCheckBox* choiceBox(const QString& label, bool on, QWidget* parent) {
    auto* box = new QCheckBox(label, parent);
    box->setChecked(on);
    return box;
}

}  // namespace

bool editPageSetup(QWidget* parent, gpageSetup& setup) {
    // The dialog lives on the stack, and every widget below has it as parent. They are all deleted
    // on return, so their values are read before the function ends.
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Mise en page"));
    // Giving the dialog as parent installs the form as the dialog's layout.
    auto* form = new QFormLayout(&dialog);
    auto* left = marginBox(setup.marginLeft, &dialog);
    auto* top = marginBox(setup.marginTop, &dialog);
    auto* right = marginBox(setup.marginRight, &dialog);
    auto* bottom = marginBox(setup.marginBottom, &dialog);
    form->addRow(QStringLiteral("Marge gauche"), left);
    form->addRow(QStringLiteral("Marge haute"), top);
    form->addRow(QStringLiteral("Marge droite"), right);
    form->addRow(QStringLiteral("Marge basse"), bottom);
    auto* fit = choiceBox(QStringLiteral("Ajuster à la page"), setup.fitToPage, &dialog);
    auto* centreH = choiceBox(QStringLiteral("Centrer horizontalement"), setup.centreHorizontally, &dialog);
    auto* centreV = choiceBox(QStringLiteral("Centrer verticalement"), setup.centreVertically, &dialog);
    auto* landscape = choiceBox(QStringLiteral("Paysage"), setup.landscape, &dialog);
    for (QCheckBox* box : {fit, centreH, centreV, landscape}) form->addRow(box);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    // On cancel, setup is left exactly as it came in.
    if (dialog.exec() != QDialog::Accepted) return false;
    setup.marginLeft = thouOf(left);
    setup.marginTop = thouOf(top);
    setup.marginRight = thouOf(right);
    setup.marginBottom = thouOf(bottom);
    setup.fitToPage = fit->isChecked();
    setup.centreHorizontally = centreH->isChecked();
    setup.centreVertically = centreV->isChecked();
    setup.landscape = landscape->isChecked();
    return true;
}

}  // namespace korval
