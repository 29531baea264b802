// gdeclaredObject: the base of every object a station file declares. It has its
// name (the key of its table), its defined flag, its title, and receives the
// keyword lines of its declaration; TITLE and END are handled here.
#pragma once

#include <cstdint>

#include "foundation/jhashDatabaseTable.h"
#include "station/keywordReceiver.h"
#include "station/recordType.h"

namespace korval {

class gstation;

class gdeclaredObject : public gnamedObject, public gkeywordReceiver {
public:
    explicit gdeclaredObject(gstation& station) : station_(station) {}

    // A declaration of this object begins. Objects of one kind ignore the type; a
    // register takes it as its class unless a reference already gave it one.
    virtual void define(const grecordType& type) { (void)type; }
    // Null only for a register referred to but not yet given a class.
    virtual const grecordType* recordType() const = 0;

    bool isDefined() const { return defined_ != 0; }
    // Null until a TITLE line sets it.
    const gstr& title() const { return title_; }

    greceiveResult receiveKeyword(int32_t id, const gstr& value) override;
    void finish() override { defined_ = 1; }

protected:
    gstation& station() const { return station_; }

    gstr title_;  // classes that guard their title take this same storage under their lock

private:
    gstation& station_;
    int32_t defined_ = 0;
};

}  // namespace korval
