// The "Options" menu, its dialogs, and what they change in the running window.
#include "app/optionsMenu.h"

#include <QMenu>
#include <QMenuBar>

#include "app/alarmSoundRepeat.h"
#include "app/logBar.h"
#include "app/logSettingsDialog.h"
#include "app/mainWindow.h"
#include "app/preferencesDialog.h"
#include "platform/operatorInterface.h"
#include "runtime/logSettingsOperations.h"

namespace korval {

void addOptionsMenu(gmainWindow& window) {
    QMenu* menu = window.menuBar()->addMenu(QStringLiteral("&Options"));
    // The actions use &window as their context, so they are disconnected when the window is
    // destroyed, and the captured reference is not used after that.
    menu->addAction(QStringLiteral("&Préférences..."), &window, [&window] { editPreferences(window); });
    menu->addAction(QStringLiteral("&Journal..."), &window, [&window] { editLogSettings(window); });
}

void editPreferences(gmainWindow& window) {
    gdesktopContext& context = window.context();
    // The dialog starts from the preferences kept in the settings, the user and the machine. exec
    // is modal and returns only once the dialog is closed.
    gpreferencesDialog dialog(gpreferences::read(context.settings, context.user, context.machine), context.ui,
                              &window);
    // On cancel nothing is written and the running window is left unchanged.
    if (dialog.exec() == QDialog::Accepted) applyPreferences(window, dialog.preferences());
}

void applyPreferences(gmainWindow& window, const gpreferences& preferences) {
    gdesktopContext& context = window.context();
    // The three lines below read context.settings, not preferences, so this write must come first
    // for the window to pick up the new values.
    preferences.write(context.settings, context.user, context.machine);
    window.blinkClock().setInterval(context.settings.speaker.blinkIntervalMs);
    window.blinkClock().setUseSpeaker(context.settings.speaker.useSpeaker);
    // The alarm sound's repetition is switched on or off at once, along with the clock's blinking
    // interval and its use of the speaker.
    window.alarmRepeat()->setEnabled(context.settings.repeatAlarmSound);
}

void editLogSettings(gmainWindow& window) {
    gdesktopContext& context = window.context();
    glogSettingsOperations operations(context.log, context.machine, context.user, context.security);
    // The privilege is checked as the local keyboard before the dialog opens. When it is refused,
    // a warning with the notPermitted text is shown and no dialog appears.
    if (!operations.permitted(goperationSource::local())) {
        context.ui.messageBox(logChangeMessage({glogChangeOutcome::notPermitted, {}, {}}).toStdString(),
                              gmessageButtons::Ok, gmessageIcon::Warning);
        return;
    }
    // The dialog gets the operations object and makes the log change itself. After acceptance,
    // only the window's own part, the log window size, is left for applyLogSettings.
    glogSettingsDialog dialog(operations, glogSettingsChange::read(context.machine, context.user), context.ui,
                              context.offeredSerialDevices(), &window);
    if (dialog.exec() == QDialog::Accepted) applyLogSettings(window, dialog.applied());
}

void applyLogSettings(gmainWindow& window, const glogSettingsChange& applied) {
    // The size is kept in the context for later readers, and the log bar takes it at once.
    window.context().logWindowSize = applied.logWindowSize;
    window.logBar()->setCapacity(applied.logWindowSize);
}

}  // namespace korval
