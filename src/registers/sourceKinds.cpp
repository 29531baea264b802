// The table of SOURCE kinds by register class.
#include "registers/sourceKinds.h"

#include <cstdint>

#include "registers/grandSummarySource.h"
#include "registers/summarySource.h"

#include "station/stationKeywordIds.h"
#include "station/valueFields.h"

namespace korval {

namespace {

using sourceMaker = std::unique_ptr<gregisterSource> (*)(gregister&);

struct sourceKind {
    int32_t keyword;
    gregisterClassCode registerClass;
    sourceMaker make;
};

// A kind several classes accept has one entry per class.
const sourceKind kinds[] = {
    {kwSUMMARY, classBistate, makeSummarySource},
    {kwGRAND_SUMMARY, classBistate, makeGrandSummarySource},
};

}  // namespace

std::unique_ptr<gregisterSource> makeRegisterSource(gregister& owner, gregisterClassCode registerClass, const gstr& kind) {
    uint32_t position = 0;
    int32_t word = -1;
    if (lookupValueKeyword(kind, position, word) != fieldLast) return nullptr;
    for (const sourceKind& entry : kinds) {
        if (entry.make && entry.keyword == word && entry.registerClass == registerClass) return entry.make(owner);
    }
    return nullptr;
}

}  // namespace korval
