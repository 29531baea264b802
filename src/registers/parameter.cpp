// gparameter: DEFAULT, the stored value read when the declaration ends, and the
// value passed on to the registers that follow it.
#include "registers/parameter.h"

#include "platform/settingsStore.h"
#include "registers/registerContext.h"
#include "stationfile/declarationValues.h"
#include "stationfile/stationKeywordIds.h"

namespace korval {

std::string gparameter::settingsKey(const std::string& stationFileName) {
    return "Parameter Data\\" + stationFileName;
}

greceiveResult gparameter::receiveKeyword(int32_t id, const gstr& value) {
    if (id == kwDEFAULT) return singleFieldOnce(value, default_);
    return gdeclaredIn::receiveKeyword(id, value);
}

void gparameter::finish() {
    gsettingsStore& settings = station().services().machineSettings;
    if (auto stored = settings.readText(settingsKey(station().fileName()), std::string(name().view()))) {
        value_ = gstr(*stored);
    } else {
        value_ = default_.isNull() ? gstr("") : default_;
    }
    station().checkAtEndOfFile([this](std::string&) {
        passValue();
        return true;
    });
    gdeclaredIn::finish();
}

void gparameter::passValue() const {
    for (gparameterFollower* follower : followers_) follower->parameterValue(value_);
}

}  // namespace korval
