// The table of SOURCE kinds by register class.
#include "registers/sourceKinds.h"

#include <cstdint>

#include "registers/grandSummarySource.h"
#include "registers/sourceMakers.h"
#include "registers/summarySource.h"
#include "stationfile/stationKeywordIds.h"
#include "stationfile/valueFields.h"

namespace korval {

namespace {

using sourceMaker = std::unique_ptr<gregisterSource> (*)(gregister&);

// One row per pair of SOURCE keyword and register class; the maker builds the source for the owner
// register.
struct sourceKind {
    int32_t keyword;
    gregisterClassCode registerClass;
    sourceMaker make;
};

// A kind several classes accept has one entry per class.
const sourceKind kinds[] = {
    {kwBIT_MASK, classBistate, makeBitMaskSource},
    {kwSEARCH_STRING_SPACED, classBistate, makeSearchStringSource},
    {kwTIMEOUT, classBistate, makeTimeoutSource},
    {kwPING, classBistate, makePingSource},
    {kwNETWORK, classBistate, makeNetworkSource},
    {kwDIRECT, classDigital, makeDirectSource},
    {kwTHRESHOLDS, classDigital, makeThresholdsSource},
    {kwSTRINGS, classDigital, makeStringsSource},
    {kwBIT_COLLECTION, classDigital, makeBitCollectionSource},
    {kwLEVEL, classAnalog, makeLevelSource},
    {kwLITERAL, classString, makeLiteralSource},
    {kwFILTER, classString, makeFilterSource},
    {kwPARAMETER, classBistate, makeParameterSource},
    {kwPARAMETER, classDigital, makeParameterSource},
    {kwPARAMETER, classAnalog, makeParameterSource},
    {kwPARAMETER, classString, makeParameterSource},
    {kwPROCESSOR, classBistate, makeProcessorSource},
    {kwPROCESSOR, classDigital, makeProcessorSource},
    {kwPROCESSOR, classAnalog, makeProcessorSource},
    {kwPROCESSOR, classString, makeProcessorSource},
    {kwSUMMARY, classBistate, makeSummarySource},
    {kwGRAND_SUMMARY, classBistate, makeGrandSummarySource},
};

}  // namespace

std::unique_ptr<gregisterSource> makeRegisterSource(gregister& owner, gregisterClassCode registerClass, const gstr& kind) {
    uint32_t position = 0;
    int32_t word = -1;
    // The value must be exactly one known keyword; any other result, such as extra fields after
    // it, yields null.
    if (lookupValueKeyword(kind, position, word) != fieldLast) return nullptr;
    // Linear search for the keyword and class pair: PARAMETER on an analog register matches its
    // analog row, while SUMMARY on a digital register matches none and returns null.
    for (const sourceKind& entry : kinds) {
        if (entry.keyword == word && entry.registerClass == registerClass) return entry.make(owner);
    }
    return nullptr;
}

}  // namespace korval
