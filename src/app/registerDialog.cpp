// The frame of the register dialogs.
#include "app/registerDialog.h"

#include "registers/register.h"

namespace korval {

// The text is converted from UTF-8 with the view's explicit size, so it need not end with a null
// character.
QString registerText(const gstr& text) {
    return QString::fromUtf8(text.view().data(), qsizetype(text.view().size()));
}

CRegisterDialog::CRegisterDialog(const QString& title, goperatorOperations& operations, gregister& target,
                                 goperatorInterface& ui, QWidget* parent)
    : CFormDialog(title, ui, parent), operations_(operations), target_(target) {}

// Messages name the register by its log title.
QString CRegisterDialog::registerName() const { return registerText(target_.logTitle()); }

bool CRegisterDialog::confirmChanges() {
    // The register's name replaces %1, and the operator's answer is returned.
    return confirm(QStringLiteral("Appliquer les modifications à %1 ?").arg(registerName()));
}

}  // namespace korval
