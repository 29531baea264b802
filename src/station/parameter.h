// gparameter: a station parameter, a named text that programs read and change.
// Its value survives restarts in the machine settings, per station file; the
// declared DEFAULT applies while nothing is stored.
#pragma once

#include <string>

#include "station/declaredObject.h"

namespace korval {

class gparameter final : public gdeclaredObject {
public:
    using gdeclaredObject::gdeclaredObject;

    const grecordType* recordType() const override { return &grecordType::of(grecordKind::parameter); }
    greceiveResult receiveKeyword(int32_t id, const gstr& value) override;
    void finish() override;

    const gstr& value() const { return value_; }
    const gstr& defaultText() const { return default_; }  // null when not declared

    // Settings key of the stored values of a station's parameters; the value name
    // is the parameter's name.
    static std::string settingsKey(const std::string& stationFileName);

private:
    gstr default_;
    gstr value_;
};

}  // namespace korval
