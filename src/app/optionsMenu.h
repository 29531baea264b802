// The "Options" menu of the main window: the preferences, which take effect at once
// and are kept, and the event log's settings, refused below LogFileLevel.
#pragma once

namespace korval {

class gmainWindow;
struct gpreferences;
struct glogSettingsChange;

void addOptionsMenu(gmainWindow& window);
// "Préférences..." and "Journal...": the dialog, then what it changed applied.
void editPreferences(gmainWindow& window);
void editLogSettings(gmainWindow& window);
// Keeps the preferences and applies them to the running window.
void applyPreferences(gmainWindow& window, const gpreferences& preferences);
// The window's part of new log settings (the log window's size).
void applyLogSettings(gmainWindow& window, const glogSettingsChange& applied);

}  // namespace korval
