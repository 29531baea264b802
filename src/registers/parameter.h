// gparameter: a station parameter, a named text that programs read and change.
// Its value survives restarts in the machine settings, per station file; the
// declared DEFAULT applies while nothing is stored.
//
// Threads: the value is read and replaced under its lock from any thread; passing
// it on changes registers, so it runs on the processing queue (or while loading).
#pragma once

#include <string>
#include <vector>

#include "foundation/glightMutex.h"
#include "registers/registerContext.h"
#include "stationfile/declaredObject.h"

namespace korval {

// What takes a parameter's value each time the parameter passes it on: the
// registers whose SOURCE is the parameter.
class gparameterFollower {
public:
    virtual ~gparameterFollower() = default;
    virtual void parameterValue(const gstr& value) = 0;
};

class gparameter final : public gdeclaredIn<gregisterContext> {
public:
    using gdeclaredIn::gdeclaredIn;

    const grecordType* recordType() const override { return &grecordType::of(grecordKind::parameter); }
    greceiveResult receiveKeyword(int32_t id, const gstr& value) override;
    void finish() override;

    gstr value() const;  // a copy taken under the lock
    // A program's new value: replaced and stored in the machine settings at once;
    // the caller then has it passed on. False when the settings could not store it
    // (the value still holds until the station is loaded again).
    bool setValue(const gstr& value);
    const gstr& defaultText() const { return default_; }  // null when not declared

    // Followers are not owned. The value loaded with the station is passed on once
    // the whole file is read; whoever changes the value later passes it on again.
    void addFollower(gparameterFollower& follower) { followers_.push_back(&follower); }
    void passValue() const;

    // Settings key of the stored values of a station's parameters; the value name
    // is the parameter's name.
    static std::string settingsKey(const std::string& stationFileName);

private:
    gstr default_;
    mutable glightMutex valueLock_;
    gstr value_;  // under valueLock_
    std::vector<gparameterFollower*> followers_;
};

}  // namespace korval
