// gparameter: DEFAULT, the stored value read when the declaration ends, a
// program's new value, and the value passed on to the registers that follow it.
#include "registers/parameter.h"

#include "platform/settingsStore.h"
#include "registers/registerContext.h"
#include "stationfile/declarationValues.h"
#include "stationfile/stationKeywordIds.h"

namespace korval {

// One settings key per station file, so two station files keep separate values for parameters of
// the same name.
std::string gparameter::settingsKey(const std::string& stationFileName) {
    return "Parameter Data\\" + stationFileName;
}

greceiveResult gparameter::receiveKeyword(int32_t id, const gstr& value) {
    if (id == kwDEFAULT) return singleFieldOnce(value, default_);
    return gdeclaredIn::receiveKeyword(id, value);
}

// The stored value wins over DEFAULT, and with neither the value is empty text. Passing it on
// waits for the end-of-file checks, so registers declared after this parameter, which join as
// followers in their own finish, also take the loaded value.
void gparameter::finish() {
    gsettingsStore& settings = station().services().machineSettings;
    gstr loaded = default_.isNull() ? gstr("") : default_;
    if (auto stored = settings.readText(settingsKey(station().fileName()), std::string(name().view()))) {
        loaded = gstr(*stored);
    }
    {
        std::lock_guard lock(valueLock_);
        value_ = std::move(loaded);
    }
    station().checkAtEndOfFile([this](std::string&) {
        passValue();
        return true;
    });
    gdeclaredIn::finish();
}

gstr gparameter::value() const {
    std::lock_guard lock(valueLock_);
    return value_;
}

// The value in memory changes before the write, so a failed write still leaves it in place;
// followers are not told here.
bool gparameter::setValue(const gstr& value) {
    {
        std::lock_guard lock(valueLock_);
        value_ = value;
    }
    return station().services().machineSettings.writeText(settingsKey(station().fileName()), std::string(name().view()),
                                                   value.view());
}

// The copy is taken under the lock, and the followers are called without it.
void gparameter::passValue() const {
    const gstr passed = value();
    for (gparameterFollower* follower : followers_) follower->parameterValue(passed);
}

}  // namespace korval
