// The security menu's commands.
#include "app/securityMenu.h"

#include <QMenu>
#include <memory>

#include "app/changePasswordDialog.h"
#include "app/mainWindow.h"
#include "app/networkOptionsDialog.h"
#include "app/privilegeLevelsDialog.h"
#include "app/userAdministrationDialog.h"
#include "platform/operatorInterface.h"
#include "users/userAdministration.h"

namespace korval {

// Maps each command to its menu text, where the '&' marks the mnemonic letter. A value outside the
// four enumerators falls through the switch and gets an empty string.
QString securityCommandText(CSecurityCommand command) {
    switch (command) {
    case CSecurityCommand::changePassword: return QStringLiteral("Change de &mot de passe...");
    case CSecurityCommand::users: return QStringLiteral("Change les &informations d'usagers...");
    case CSecurityCommand::privileges: return QStringLiteral("Change les &privilèges d'usagers...");
    case CSecurityCommand::networkOptions:
        return QStringLiteral("Change les options de sécurité concernant l'accès par le &réseau...");
    }
    return {};
}

// The separator sets the four commands apart from what the menu already holds. Each action's
// lambda keeps window and context by reference, so both must outlive the menu's actions.
void addSecurityCommands(QMenu& menu, QWidget& window, gdesktopContext& context) {
    menu.addSeparator();
    for (CSecurityCommand command : {CSecurityCommand::changePassword, CSecurityCommand::users,
                                     CSecurityCommand::privileges, CSecurityCommand::networkOptions}) {
        QAction* action = menu.addAction(securityCommandText(command));
        QObject::connect(action, &QAction::triggered, &window,
                         [command, &window, &context] { runSecurityCommand(command, window, context); });
    }
}

bool runSecurityCommand(CSecurityCommand command, QWidget& window, gdesktopContext& context) {
    // With no security object there is nothing to check against, so the command is refused without
    // any message.
    if (!context.security) return false;
    // A fresh administration object is built over the context's security and machine on each run.
    // The modal exec below keeps it alive for as long as the dialog uses it.
    guserAdministration users(*context.security, context.machine);
    // Changing one's own password needs only a user who is signed on. The three administration
    // dialogs need users.permitted() instead.
    const bool mayOpen =
        command == CSecurityCommand::changePassword ? !users.signedOnName().empty() : users.permitted();
    if (!mayOpen) {
        context.ui.messageBox(messageOf(guserOutcome::notPermitted).text, gmessageButtons::Ok, gmessageIcon::Warning);
        return false;
    }
    // Every enumerator sets the dialog in the switch, so dialog is non-null when exec runs.
    std::unique_ptr<QDialog> dialog;
    switch (command) {
    case CSecurityCommand::changePassword: dialog = std::make_unique<CChangePasswordDialog>(users, context.ui, &window); break;
    case CSecurityCommand::users: dialog = std::make_unique<CUserAdministrationDialog>(users, context.ui, &window); break;
    case CSecurityCommand::privileges: dialog = std::make_unique<CPrivilegeLevelsDialog>(users, context.ui, &window); break;
    case CSecurityCommand::networkOptions:
        dialog = std::make_unique<CNetworkOptionsDialog>(users, context.ui, &window);
        break;
    }
    // What the screens show may hang on a privilege's level.
    if (dialog->exec() == QDialog::Accepted && command == CSecurityCommand::privileges) {
        // The signal is emitted only when window really is the main window and the privileges
        // dialog was accepted; a cancelled dialog or any other window emits nothing.
        if (auto* main = qobject_cast<gmainWindow*>(&window)) emit main->securityChanged();
    }
    // True means the dialog opened, even if the operator cancelled it.
    return true;
}

void askSignOff(gsecurity& security, goperatorInterface& ui) {
    const std::optional<gsignedOnUser> user = security.status().signedOn;
    // Only a user signed on from the local source is asked about. No user, or a user from any
    // other source, returns without a question.
    if (!user || user->source != gsignOnSource::local()) return;
    const std::string question = "Êtes-vous sûr que vous voulez sortir " + user->name + " ?";
    if (ui.messageBox(question, gmessageButtons::YesNo, gmessageIcon::Question) != gmessageAnswer::Yes) return;
    // The sign-off happens only on a Yes answer.
    security.signOff(gsignOnSource::local());
}

}  // namespace korval
