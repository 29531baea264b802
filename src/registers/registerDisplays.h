// What shows a register on screens: its indicators, told its alarm state and
// blinking on every change, and the display of its name, told when the title
// changes. Screens (later) implement them and attach themselves to the register.
#pragma once

namespace korval {

class gregisterIndicator {
public:
    virtual ~gregisterIndicator() = default;
    // The register changed; flag is its unacknowledged-alarm predicate (false while
    // it is unavailable).
    virtual void showState(bool flag) = 0;
    virtual void setBlinking(bool on) = 0;
};

class gregisterNameDisplay {
public:
    virtual ~gregisterNameDisplay() = default;
    virtual void showTitle() = 0;
};

}  // namespace korval
