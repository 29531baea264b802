// gregister: the mask commands of the operator (privilege, MASK, the ASK_MASK
// question) and of scripts (MASK, UNMASK, INTMASK, INTUNMASK). The state change
// itself runs on the processing queue.
#include <string>

#include "platform/operatorInterface.h"
#include "registers/register.h"
#include "registers/registerContext.h"

namespace korval {

namespace {

// The mask questions name the register in place of their %s.
std::string question(std::string_view pattern, std::string_view name) {
    std::string text(pattern);
    text.replace(text.find("%s"), 2, name);
    return text;
}

}  // namespace

bool gregister::toggleMaskByOperator(int32_t levelInForce, int32_t maskLevel) {
    if (maskLevel > levelInForce || !maskable()) return false;
    // Read here to choose the question; the job applies what the operator agreed to.
    const bool mask = !masked();
    if (askMask()) {
        const gstr logName = logTitle();
        const std::string text = question(mask ? "Voulez-vous masquer %s ?" : "%s est masqué. Voulez-vous le démasquer ?",
                                          logName.view());
        const gmessageAnswer answer = station().services().operatorInterface.messageBox(
            text, gmessageButtons::YesNo, gmessageIcon::Question);
        if (answer != gmessageAnswer::Yes) return false;
    }
    station().registerObserver().post([this, mask] { applyMask(mask); });
    return true;
}

void gregister::maskByScript(bool on) {
    station().registerObserver().post([this, on] { applyMask(on); });
}

void gregister::internalMaskByScript(bool on) {
    station().registerObserver().post([this, on] { setInternalMask(on); });
}

void gregister::applyMask(bool on) {
    if (!maskable() || masked_ == on) return;
    setMasked(on, gflagChange::announced);
    startControl(on ? controlEvent::mask : controlEvent::unmask);
}

}  // namespace korval
