// goperatorOperations: acknowledging a register, a screen or the whole station,
// finding the next alarm to show, and masking.
#include <vector>

#include "platform/operatorInterface.h"
#include "registers/register.h"
#include "runtime/operatorOperations.h"
#include "station/screen.h"
#include "station/screenIndicators.h"
#include "station/station.h"

namespace korval {

namespace {

// Maps whether any register changed to done or unchanged.
goperationOutcome acknowledged(bool any) { return any ? goperationOutcome::done : goperationOutcome::unchanged; }

}  // namespace

goperatorOperations::outcome goperatorOperations::acknowledge(const goperationSource& source, gregister& target) {
    return run(source, gprivilege::acknowledge, [&target] { return acknowledged(target.acknowledge()); });
}

goperatorOperations::outcome goperatorOperations::acknowledgeScreen(const goperationSource& source,
                                                                    const gscreen& screen) {
    return run(source, gprivilege::acknowledge, [&screen] {
        bool any = false;
        // The call comes before `|| any`, so every register is acknowledged even after one has
        // returned true. With `any || ...`, the shortcut would skip the rest.
        for (gregister* r : registersShownOn(screen)) any = r->acknowledge() || any;
        return acknowledged(any);
    });
}

// In the order of the register table, as one job (the uplink waits for it).
goperatorOperations::outcome goperatorOperations::acknowledgeAll(const goperationSource& source) {
    return run(source, gprivilege::acknowledge, [this] {
        bool any = false;
        services_.station.registers().forEach([&any](gregister& r) { any = r.acknowledge() || any; });
        return acknowledged(any);
    });
}

std::future<gregister*> goperatorOperations::nextAlarm(const gscreen* shown) {
    return post<gregister*>(
        [this, shown]() -> gregister* {
            std::vector<const gscreen*> screens;
            services_.station.screens().forEach([&screens](const gscreen& s) { screens.push_back(&s); });
            // first is the index after the shown screen. For example, with screens A, B, C and B
            // shown, first is 2 and the search order is C, A, B. With nothing shown, or an unknown
            // screen, first stays 0. With the last screen shown, first equals size and the modulo
            // wraps to 0. With no screens, the loop never runs and nullptr is returned.
            size_t first = 0;
            for (size_t i = 0; i < screens.size(); ++i) {
                if (screens[i] == shown) first = i + 1;
            }
            // The screens after the one shown, then the others, then the one shown.
            for (size_t n = 0; n < screens.size(); ++n) {
                for (gregister* r : registersShownOn(*screens[(first + n) % screens.size()])) {
                    if (r->unacknowledgedAlarm()) return r;
                }
            }
            return nullptr;
        },
        nullptr);
}

goperatorOperations::outcome goperatorOperations::mask(const goperationSource& source, gregister& target,
                                                       gmaskChange change) {
    // Both refusals are answered before any question is put to the operator.
    if (!target.maskable()) return answered(goperationOutcome::notOffered);
    if (!permitted(source, gprivilege::mask)) return answered(goperationOutcome::notPermitted);
    // Read here to choose the question; the job applies what the operator agreed to.
    const bool on = change == gmaskChange::toggle ? !target.masked() : change == gmaskChange::mask;
    // Only a local user is asked. Scripts and remote sources are never asked, and neither is a
    // change that would leave the mask as it is.
    const bool asks = source.by == goperationSource::kind::user && source.place.place == gsignOnPlace::local;
    if (asks && target.askMask() && target.masked() != on) {
        const gmessageAnswer answer = services_.station.services().operatorInterface.messageBox(
            target.maskQuestion(), gmessageButtons::YesNo, gmessageIcon::Question);
        if (answer != gmessageAnswer::Yes) return answered(goperationOutcome::declined);
    }
    return run(source, gprivilege::mask, [&target, on] {
        return target.applyUserMask(on) ? goperationOutcome::done : goperationOutcome::unchanged;
    });
}

}  // namespace korval
