// ganalogSupplement: a real-valued register. The value is abnormal outside the band
// between its low and high limits (MINIMUM and MAXIMUM; absent limits are the
// extreme finite doubles). It carries units and decimals for display, and the
// calibration that turns readings from equipment into values. Calibration and
// limits come from the declaration, then from what a user stored (Register Data).
//
// Threads: values, calibration and limits change on the processing queue (and
// while the station loads); units and decimals on the user-interface thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <vector>

#include "foundation/glightMutex.h"
#include "registers/calibration.h"
#include "registers/registerCondition.h"
#include "registers/registerSupplement.h"

namespace korval {

// The CALIBRATION block: POINT raw, calibrated lines, at least one.
class gcalibrationBlock final : public gkeywordReceiver {
public:
    explicit gcalibrationBlock(class ganalogSupplement& analog) : analog_(analog) {}
    greceiveResult receiveKeyword(int32_t id, const gstr& value) override;
    bool isComplete() const override { return points_ > 0; }

private:
    ganalogSupplement& analog_;
    int32_t points_ = 0;
};

class ganalogSupplement final : public gregisterSupplement {
public:
    static constexpr double noLowLimit = -std::numeric_limits<double>::max();
    static constexpr double noHighLimit = std::numeric_limits<double>::max();

    explicit ganalogSupplement(gregister& owner);

    greceiveResult receiveClassKeyword(int32_t id, const gstr& value, gkeywordReceiver*& block) override;
    // Replaces the declared calibration and limits by the stored ones, where a
    // user stored some; a stored calibration that does not read whole is ignored.
    void finish() override;
    gregisterClassCode classCode() const override { return classAnalog; }
    bool canAlarm() const override { return low_ != noLowLimit || high_ != noHighLimit; }
    void writeDeclaration(fbyteStream& stream) const override;
    void readDeclaration(fbyteStream& stream) override;

    // Units and decimals change on the user interface thread and are carried to
    // remote computers with opcodes 79 and 80.
    gstr getUnits() const override;
    void setUnits(const gstr& units) override;
    void deleteUnits() override;
    int32_t getDecimals() const override { return decimals_; }
    void setDecimals(int32_t decimals) override;

    void transmitValue(fbyteStream& stream) const override;
    void receiveValue(fbyteStream& stream) override;
    void transmitState(fbyteStream& stream, uint8_t opcode) const override;
    void receiveState(fbyteStream& stream, uint8_t opcode) override;
    void transmitFull(fbyteStream& stream) const override;
    void receiveFull(fbyteStream& stream) override;

    // A value from a script or a parameter, followed by the limit evaluation.
    void store(double value);
    // A reading from equipment: stored calibrated, and kept so that a change of the
    // calibration applies to it at once.
    void storeReading(double reading);
    // Condition from the limits: a value equal to a limit is inside.
    void evaluateLimits(gstateChange change);

    double value() const { return value_; }
    double lowLimit() const { return low_; }
    double highLimit() const { return high_; }
    bool belowLimit() const { return below_; }
    bool aboveLimit() const { return above_; }
    bool userMaySetLimits() const { return setLimits_.value_or(false); }
    bool userMaySetUnits() const { return setUnits_.value_or(false); }
    bool userMaySetDecimals() const { return setDecimals_.value_or(false); }
    const gcalibration& calibration() const { return calibration_; }
    // The last reading from equipment, before calibration; none before the first.
    std::optional<double> lastReading() const { return reading_; }
    // A point of CALIBRATE or a CALIBRATION block; a raw value given twice is refused.
    greceiveResult insertDeclaredPoint(double x, double y);
    // A user's change: stored at once, and the last reading calibrated again.
    void setCalibration(gcalibration calibration);
    // A user's limits (the absent values for none): stored at once and evaluated.
    // False, with nothing changed, when low is above high.
    bool setLimits(double low, double high);

private:
    greceiveResult receiveLimit(const gstr& value, std::optional<double>& limit);
    greceiveResult receiveCalibrate(const gstr& value);
    greceiveResult receiveUnits(const gstr& value);
    greceiveResult receiveDecimals(const gstr& value);
    // The stored limit of that name; declared when none is stored or it does not read.
    double loadLimit(std::string_view name, double declared, double absent) const;
    void saveLimit(std::string_view name, double limit, double absent) const;

    std::atomic<double> value_{0};
    // Written on the processing queue; programs read them (ANAMIN, ANAMAX).
    std::atomic<double> low_{noLowLimit}, high_{noHighLimit};
    bool below_ = false, above_ = false;
    std::optional<double> declaredLow_, declaredHigh_;
    std::optional<bool> setLimits_, setUnits_, setDecimals_;
    mutable glightMutex unitsLock_;
    gstr units_;  // under unitsLock_
    std::atomic<int32_t> decimals_{2};
    bool calibrateGiven_ = false, calibrationGiven_ = false;
    gcalibration calibration_;
    std::optional<double> reading_;  // the last reading from equipment, before calibration
    gcalibrationBlock calibrationBlock_;
};

}  // namespace korval
