// gregister: the user mask as operators and scripts change it (MASK, the ASK_MASK
// question, MASK_CONTROL and UNMASK_CONTROL); the operator-operations layer decides
// who may, and runs the change on the processing queue.
#include <string>

#include "registers/register.h"

namespace korval {

std::string gregister::maskQuestion() const {
    const bool mask = !masked();
    std::string text = mask ? "Voulez-vous masquer %s ?" : "%s est masqué. Voulez-vous le démasquer ?";
    text.replace(text.find("%s"), 2, logTitle().view());
    return text;
}

bool gregister::applyUserMask(bool on) {
    if (!maskable() || masked_ == on) return false;
    setMasked(on, gflagChange::announced);
    startControl(on ? controlEvent::mask : controlEvent::unmask);
    return true;
}

}  // namespace korval
