// BUFFER, BUFFER$, TRIGGER$, TRIGGERDRV$, TRIGGERMSG$ and RTSPRM$: answers of the
// task's environment.
#include "scl/sclTriggerFunctions.h"

namespace korval {

// Byte i (from 1) of the received buffer, -1 beyond its end.
void sclBufferFunction(sclTask& task, sclValue& result, sclValue* a, const uint32_t*) {
    const gstr& buffer = task.environment().getBuffer();
    const uint32_t index = a[0].unsignedValue();
    result.setNumber(index <= buffer.length() ? static_cast<uint8_t>(buffer[index - 1]) : -1.0);
}

void sclBufferStringFunction(sclTask& task, sclValue& result, sclValue*, const uint32_t*) {
    result.setString(task.environment().getBuffer().view());
}

void sclTriggerFunction(sclTask& task, sclValue& result, sclValue*, const uint32_t*) {
    result.setString(task.environment().getTriggerName());
}

void sclTriggerDriverFunction(sclTask& task, sclValue& result, sclValue*, const uint32_t*) {
    result.setString(task.environment().getTriggerDriverName());
}

void sclTriggerMessageFunction(sclTask& task, sclValue& result, sclValue*, const uint32_t*) {
    result.setString(task.environment().getTriggerMessageName());
}

void sclRtsParameterFunction(sclTask& task, sclValue& result, sclValue* a, const uint32_t*) {
    result.setString(task.environment().getRtsParameter(a[0].unsignedValue()));
}

}  // namespace korval
