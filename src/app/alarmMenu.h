// The "Alarmes" menu of the main window: acknowledge the alarms of the active
// window's screen or of the whole station, show the next alarm, and show or hide
// the alarm list. Acknowledging goes through the operator operations as the local
// keyboard; a refusal is shown once the operation answered.
#pragma once

class QToolBar;

namespace korval {

class gmainWindow;

void addAlarmMenu(gmainWindow& window);
// "Acquitter alarmes" and "Afficher alarme suivante" on the toolbar (after the menu).
void addAlarmTools(gmainWindow& window, QToolBar& bar);
// "Acquitter toutes les alarmes".
void acknowledgeAllAlarms(gmainWindow& window);

}  // namespace korval
