// The SOURCE kinds each register class accepts, and the source each one makes.
#pragma once

#include <memory>

#include "foundation/gstr.h"
#include "registers/registerSource.h"
#include "registers/registerSupplement.h"

namespace korval {

class gregister;

// The source named by a SOURCE line's value for a register of that class; null
// when the class has no such kind (a bad value).
std::unique_ptr<gregisterSource> makeRegisterSource(gregister& owner, gregisterClassCode registerClass, const gstr& kind);

}  // namespace korval
