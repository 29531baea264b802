// gdeclaredObject: the base of every object a station file declares. It has its
// name (the key of its table), its defined flag, its title, and receives the
// keyword lines of its declaration; TITLE and END are handled here. gdeclaredIn
// gives a kind of object its station as the context of its own layer.
#pragma once

#include <cstdint>

#include "foundation/jhashDatabaseTable.h"
#include "stationfile/declarationContext.h"
#include "stationfile/keywordReceiver.h"
#include "stationfile/recordType.h"

namespace korval {

class gdeclaredObject : public gnamedObject, public gkeywordReceiver {
public:
    explicit gdeclaredObject(gdeclarationContext& station) : station_(station) {}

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
    gdeclarationContext& station() const { return station_; }

    gstr title_;  // classes that guard their title take this same storage under their lock

private:
    gdeclarationContext& station_;
    int32_t defined_ = 0;
};

// A declared object whose layer reaches its station through Context, a
// gdeclarationContext of that layer. The constructor takes only a Context, so the
// cast back is always to the object's real station.
template <class Context>
class gdeclaredIn : public gdeclaredObject {
public:
    explicit gdeclaredIn(Context& station) : gdeclaredObject(station) {}

protected:
    Context& station() const { return static_cast<Context&>(gdeclaredObject::station()); }
};

}  // namespace korval
