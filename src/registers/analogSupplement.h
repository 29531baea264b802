// ganalogSupplement: a real-valued register. The value is abnormal outside the band
// between its low and high limits (MINIMUM and MAXIMUM; absent limits are the
// extreme finite doubles). It carries units and decimals for display, and the
// declared calibration points.
#pragma once

#include <atomic>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <vector>

#include "foundation/glightMutex.h"
#include "registers/registerCondition.h"
#include "registers/registerSupplement.h"

namespace korval {

// A declared calibration point: raw value x gives calibrated value y.
struct gregisterCalibrationPoint {
    double x = 0;
    double y = 0;
};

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

    // A value from the source or a script, followed by the limit evaluation.
    void store(double value);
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
    // Sorted by raw value; two points never share one.
    const std::vector<gregisterCalibrationPoint>& calibration() const { return calibration_; }
    // False when a point with the same raw value exists, or 4096 points do.
    bool insertPoint(gregisterCalibrationPoint point);

private:
    greceiveResult receiveLimit(const gstr& value, std::optional<double>& limit);
    greceiveResult receiveCalibrate(const gstr& value);
    greceiveResult receiveUnits(const gstr& value);
    greceiveResult receiveDecimals(const gstr& value);

    std::atomic<double> value_{0};
    double low_ = noLowLimit, high_ = noHighLimit;
    bool below_ = false, above_ = false;
    std::optional<double> declaredLow_, declaredHigh_;
    std::optional<bool> setLimits_, setUnits_, setDecimals_;
    mutable glightMutex unitsLock_;
    gstr units_;  // under unitsLock_
    std::atomic<int32_t> decimals_{2};
    bool calibrateGiven_ = false, calibrationGiven_ = false;
    std::vector<gregisterCalibrationPoint> calibration_;
    gcalibrationBlock calibrationBlock_;
};

}  // namespace korval
