// Finding the control under a click and what it asks for.
#include "app/screenControls.h"

#include "station/screen.h"
#include "station/screenControl.h"
#include "station/station.h"
#include "scl/program.h"

namespace korval {

const gscreenControl* controlAt(const gscreen& screen, QPoint point, const gpaintState& state) {
    const auto& controls = screen.controls();
    // Controls are drawn in declaration order: the last one covers the others.
    for (auto at = controls.rbegin(); at != controls.rend(); ++at) {
        const gscreenControl& control = **at;
        if (!control.isComplete() || !isVisible(control, state)) continue;
        if (objectArea(control).contains(point)) return &control;
    }
    return nullptr;
}

gcontrolTarget targetOf(const gscreenControl& control) {
    switch (control.control()) {
        case gcontrolKind::screen:
            if (!control.stationName().isEmpty()) return {};
            return {control.screen().station().screens().find(control.shownScreen()), nullptr};
        case gcontrolKind::program: {
            gprogram* program = control.program();
            return {nullptr, program && program->isDefined() ? program : nullptr};
        }
        case gcontrolKind::network: return {};
    }
    return {};
}

}  // namespace korval
