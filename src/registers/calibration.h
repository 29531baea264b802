// gcalibration: the calibration points of an analog register, sorted by raw value,
// each with the line used from it on, that turn a raw value into a calibrated one;
// and their persisted form, "nCalPoints" and "CalPoint%d" in the register's settings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korval {

class gregisterSettings;

// A whole text read as a decimal floating-point number (the persisted points and
// limits): nothing before or after it.
std::optional<double> readDecimal(std::string_view text);
// "%g", as the persisted points and limits are written.
std::string decimalText(double value);

// Raw value x gives calibrated value y; slope and intercept are the line used from
// this point on (computeLines keeps them).
struct gregisterCalibrationPoint {
    double x = 0;
    double y = 0;
    double slope = 0;
    double intercept = 0;
};

// Why a point was not taken.
enum class gpointChange { done, sameRawValue, noSuchPoint, notFinite, full };

class gcalibration {
public:
    static constexpr uint32_t maximumPoints = 4096;

    bool empty() const { return points_.empty(); }
    // Sorted by raw value; two points never share one.
    const std::vector<gregisterCalibrationPoint>& points() const { return points_; }

    gpointChange insert(double x, double y);
    gpointChange remove(double x);
    // The point at oldX becomes (x, y); refused when another point has raw value x.
    gpointChange replace(double oldX, double x, double y);
    void clear() { points_.clear(); }

    // Without points the raw value is returned unchanged; below the first point the
    // first segment applies, above the last the last one, and a raw value equal to
    // an interior point's uses the segment that ends there.
    double calibrate(double raw) const;

    // The stored points, or nothing when the key, the count or any point is missing
    // or malformed, or two points share a raw value.
    static std::optional<gcalibration> load(const gregisterSettings& stored);
    // Writes every point and the count, then deletes the points numbered from the
    // new count up to the old one.
    void save(gregisterSettings& stored) const;

    // "(%g; %g)", and its strict reader.
    static std::string pointText(const gregisterCalibrationPoint& point);
    static std::optional<gregisterCalibrationPoint> parsePoint(const std::string& text);

private:
    void computeLines();

    std::vector<gregisterCalibrationPoint> points_;
};

}  // namespace korval
