// The "Sécurité" menu's commands beyond sign-on: the change of one's own password
// and the three administration dialogs (users, privilege levels, network options),
// and the sign-off's question. Each dialog opens only when the local keyboard's
// user may use it; otherwise the refusal is told and nothing opens.
#pragma once

#include <QString>

class QMenu;
class QWidget;

namespace korval {

class goperatorInterface;
class gsecurity;
class gsettingsStore;
struct gdesktopContext;

enum class CSecurityCommand { changePassword, users, privileges, networkOptions };
QString securityCommandText(CSecurityCommand command);

// Appends the four commands to menu, run over window with the context's users.
void addSecurityCommands(QMenu& menu, QWidget& window, gdesktopContext& context);
// Opens the command's dialog (modal) unless it is refused; true when it opened.
bool runSecurityCommand(CSecurityCommand command, QWidget& window, gdesktopContext& context);

// "Sortir...": signs the local user off once the operator confirmed it.
void askSignOff(gsecurity& security, goperatorInterface& ui);

}  // namespace korval
