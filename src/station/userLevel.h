// guserLevel: who may act on a graphic object. Levels 1 to 4 are fixed; level 5
// means the level the security settings require for one operation, named by its
// operation index.
#pragma once

#include <cstdint>
#include <optional>

#include "foundation/gstr.h"
#include "stationfile/keywordReceiver.h"

namespace korval {

struct guserLevel {
    static constexpr uint8_t byOperation = 5;
    static constexpr uint8_t operationCount = 9;

    uint8_t level = 1;
    uint8_t operation = 0;  // only for byOperation
};

// USER_LEVEL: one station keyword, once.
greceiveResult userLevelOnce(const gstr& value, std::optional<guserLevel>& out);

}  // namespace korval
