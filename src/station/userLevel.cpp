// USER_LEVEL values: four fixed levels, then the nine operations in the order of
// their operation index.
#include "station/userLevel.h"

#include <array>

#include "stationfile/declarationValues.h"
#include "stationfile/stationKeywordIds.h"
#include "stationfile/valueFields.h"

namespace korval {

namespace {

// Position gives the fixed level: NONE is level 1 and ADMINISTRATOR level 4.
constexpr std::array<int32_t, 4> fixedLevels{kwNONE, kwOPERATOR, kwSUPERVISOR, kwADMINISTRATOR};
// Position is the operation index stored with level 5. For example, MASK at index 4 reads as {5,
// 4}. The array size is operationCount, so the keywords and the count must match.
constexpr std::array<int32_t, guserLevel::operationCount> operations{kwACKNOWLEDGE, kwCONTROL,    kwPORT_DIAGNOSTICS,
                                            kwDISABLE_DRIVERS, kwMASK,   kwCALIBRATE,
                                            kwSET_LIMITS_SPACED, kwSET_DELAY_SPACED, kwSET_TITLE_SPACED};

}  // namespace

greceiveResult userLevelOnce(const gstr& value, std::optional<guserLevel>& out) {
    return valueOnce(out, [&](guserLevel& level) {
        int32_t id = 0;
        // Anything but exactly one value keyword is badValue. No form is named, so the refusal
        // message carries no "expected" part.
        if (firstField(lookupValueKeyword, value, id) != fieldLast) return greceiveResult::badValue;
        for (size_t i = 0; i < fixedLevels.size(); ++i) {
            if (fixedLevels[i] == id) {
                level = {static_cast<uint8_t>(i + 1), 0};
                return greceiveResult::accepted;
            }
        }
        for (size_t i = 0; i < operations.size(); ++i) {
            if (operations[i] == id) {
                level = {guserLevel::byOperation, static_cast<uint8_t>(i)};
                return greceiveResult::accepted;
            }
        }
        return greceiveResult::badValue;
    });
}

}  // namespace korval
