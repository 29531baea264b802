// The register menu of a screen view: the view's own items, then for each register
// the object under the pointer shows (the first 10) the operations that register
// allows, each with its command number and the register's display name.
#pragma once

#include <QPoint>
#include <QString>
#include <vector>

namespace korval {

class gregister;
class gscreen;
struct gpaintState;

// The items of the menu's first part, in their order; the view carries out
// acknowledge and capture, and hands the others to its window (commandRequested).
enum class CViewCommand {
    acknowledgeAlarms,
    nextAlarm,
    previousScreen,
    nextScreen,
    signOn,
    signOff,
    newWindow,
    autoSize,
    captureScreen,
    closeOtherWindows,
};
QString viewCommandText(CViewCommand command);
inline constexpr int viewCommandCount = 10;

// The operations of a register, by the first command number of their range.
enum class gregisterOperation {
    calibrate = 32824,
    setLimits = 32834,
    setDelay = 32844,
    mask = 32854,
    unmask = 32864,
    configure = 32874,
};

inline constexpr int registerMenuLimit = 10;

struct gregisterMenuItem {
    int command;  // the operation's first number plus the register's index
    gregisterOperation operation;
    int registerIndex;
    gregister* target;
    QString text;
};

// The register items in the order the menu shows them, the last register's first
// (each register's group follows a separator): mask or unmask, calibrate, limits,
// response delay (with the polarity), configure, each only when the register allows it.
std::vector<gregisterMenuItem> registerMenuItems(const std::vector<gregister*>& registers);

// The registers of the topmost visible object whose area holds point (screen
// coordinates): the register of an indicator or a LABEL.
std::vector<gregister*> registersAt(const gscreen& screen, QPoint point, const gpaintState& state);

}  // namespace korval
