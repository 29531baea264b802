// gscreen: a graphic page of the station. Declared with its title for now; its
// drawn objects and indicators arrive with the screen declarations.
#pragma once

#include "station/declaredObject.h"

namespace korval {

class gscreen final : public gdeclaredObject {
public:
    using gdeclaredObject::gdeclaredObject;

    const grecordType* recordType() const override { return &grecordType::of(grecordKind::screen); }
};

}  // namespace korval
