// The configure dialog.
#include "app/configureDialog.h"

#include "registers/register.h"

namespace korval {

namespace {

// The text is trimmed, so a box of spaces counts as empty, which gives the declared text back.
gstr typedText(const QLineEdit& box) { return gstr(box.text().trimmed().toStdString()); }

}  // namespace

CConfigureDialog::CConfigureDialog(goperatorOperations& operations, gregister& target, goperatorInterface& ui,
                                   QWidget* parent)
    : CRegisterDialog(QStringLiteral("Configurer"), operations, target, ui, parent),
      title_(registerText(target.userTitle())),
      on_(registerText(target.userLogString(gregister::logEvent::on))),
      off_(registerText(target.userLogString(gregister::logEvent::off))) {
    addNote(registerName());
    // The boxes start on the texts captured in the initialiser list, and apply compares against
    // these captured texts.
    titleBox_ = addLine(QStringLiteral("Nom :"), QStringLiteral("title"), title_);
    onBox_ = addLine(QStringLiteral("Texte à l'activation :"), QStringLiteral("onText"), on_);
    offBox_ = addLine(QStringLiteral("Texte à la désactivation :"), QStringLiteral("offText"), off_);
    // A box whose change the register forbids is disabled, and apply then ignores it.
    titleBox_->setEnabled(target.userMaySetTitle());
    onBox_->setEnabled(target.userMaySetLogStrings());
    offBox_->setEnabled(target.userMaySetLogStrings());
    addNote(QStringLiteral("Une case vide rend le texte déclaré dans la station."));
}

bool CConfigureDialog::apply() {
    // The trimmed text is compared with the text at opening, so added spaces alone change nothing.
    // The on and off texts are posted together when either differs.
    const bool titleChanged = titleBox_->isEnabled() && titleBox_->text().trimmed() != title_;
    const bool stringsChanged =
        onBox_->isEnabled() && (onBox_->text().trimmed() != on_ || offBox_->text().trimmed() != off_);
    if (!titleChanged && !stringsChanged) return true;
    if (!confirmChanges()) return false;
    const goperationSource local = goperationSource::local();
    // The name and the log strings go as separate operations, each handed to posted.
    if (titleChanged) posted(operations_.rename(local, target_, typedText(*titleBox_)));
    if (stringsChanged) posted(operations_.setLogStrings(local, target_, typedText(*onBox_), typedText(*offBox_)));
    return true;
}

}  // namespace korval
