// gpreferencesDialog: the "Préférences" dialog: the blink period, the speaker
// alarm, the window brought to the front on an alarm, the repeated alarm sound, the
// child window fitted to a new screen, and the image library. OK keeps the dialog
// open on a value out of range, with its message and the focus on it.
#pragma once

#include "app/formDialog.h"
#include "app/preferences.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace korval {

class gpreferencesDialog final : public CFormDialog {
    Q_OBJECT
public:
    gpreferencesDialog(const gpreferences& current, goperatorInterface& ui, QWidget* parent = nullptr);

    // The values of the controls.
    gpreferences preferences() const;

    QLineEdit* blinkInterval() { return blink_; }
    QCheckBox* useSpeaker() { return speaker_; }
    QCheckBox* activateOnAlarm() { return activate_; }
    QCheckBox* repeatAlarmSound() { return repeat_; }
    QCheckBox* resizeWindow() { return resize_; }
    QComboBox* imageLibrary() { return library_; }

private:
    bool apply() override;
    void browseLibrary();

    gpreferences initial_;
    QLineEdit* blink_;
    QCheckBox* speaker_;
    QCheckBox* activate_;
    QCheckBox* repeat_;
    QCheckBox* resize_;
    QComboBox* library_;
};

}  // namespace korval
