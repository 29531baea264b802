// The makers of every SOURCE kind, one per kind; sourceKinds.cpp lists which
// register classes take which. Each source stays private to its own file.
#pragma once

#include <memory>

#include "registers/registerSource.h"

namespace korval {

class gregister;

std::unique_ptr<gregisterSource> makeBitMaskSource(gregister& owner);
std::unique_ptr<gregisterSource> makeSearchStringSource(gregister& owner);
std::unique_ptr<gregisterSource> makeLevelSource(gregister& owner);
std::unique_ptr<gregisterSource> makeDirectSource(gregister& owner);
std::unique_ptr<gregisterSource> makeStringsSource(gregister& owner);
std::unique_ptr<gregisterSource> makeThresholdsSource(gregister& owner);
std::unique_ptr<gregisterSource> makeBitCollectionSource(gregister& owner);
std::unique_ptr<gregisterSource> makeLiteralSource(gregister& owner);
std::unique_ptr<gregisterSource> makeFilterSource(gregister& owner);
std::unique_ptr<gregisterSource> makeParameterSource(gregister& owner);
std::unique_ptr<gregisterSource> makeProcessorSource(gregister& owner);
std::unique_ptr<gregisterSource> makeTimeoutSource(gregister& owner);
std::unique_ptr<gregisterSource> makeNetworkSource(gregister& owner);
std::unique_ptr<gregisterSource> makePingSource(gregister& owner);

}  // namespace korval
