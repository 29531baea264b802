// The buttons of a screen (CONTROL and CONTROL2) as the operator clicks them: the
// control under a point, and what it does: a SCREEN control shows its screen, a
// PROGRAM control runs its program. A NETWORK control, and a SCREEN control that
// names another station, do nothing here: the desktop shows no remote station.
#pragma once

#include <QPoint>

#include "app/screenPainter.h"

namespace korval {

class gprogram;
class gscreen;
class gscreenControl;

// The topmost control at point (screen coordinates) that the level in force sees;
// null when none is there.
const gscreenControl* controlAt(const gscreen& screen, QPoint point, const gpaintState& state);

// What a click on the control asks for; both null when it does nothing (its screen
// is not one of the station's, its program was never declared).
struct gcontrolTarget {
    gscreen* screen = nullptr;
    gprogram* program = nullptr;
};
gcontrolTarget targetOf(const gscreenControl& control);

}  // namespace korval
