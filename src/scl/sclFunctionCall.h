// What the handlers of the computing built-in functions share: their signature, to
// declare them by, and the hand-over of a computed sclResult to the call, which
// turns a fault into the script error positioned on the argument at fault.
#pragma once

#include <type_traits>
#include <utility>

#include "scl/sclFunction.h"
#include "scl/sclResult.h"
#include "scl/sclTask.h"

namespace korval {

// Declares a handler: `sclFunctionBody sclLenFunction;`.
using sclFunctionBody = std::remove_pointer_t<sclFunctionHandler>;

template <class T>
T sclValueOrFault(sclTask& task, sclResult<T>&& result, const uint32_t* positions) {
    if (result.failed()) task.failAt(result.fault().number, positions[result.fault().argument]);
    return std::move(result.value());
}

}  // namespace korval
