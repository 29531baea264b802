// gcalibration: inserting, removing and replacing points, the lines between them,
// the calibrated value, and the persisted points.
#include "registers/calibration.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "registers/registerSettings.h"

namespace korval {

namespace {

// The persisted point texts are read into at most this many bytes.
constexpr size_t pointTextLimit = 100;

// Settings key of a point by index: CalPoint0, CalPoint1, and so on.
std::string pointName(uint32_t index) { return "CalPoint" + std::to_string(index); }

}  // namespace

std::optional<double> readDecimal(std::string_view text) {
    double value = 0;
    const char* end = text.data() + text.size();
    // from_chars accepts fixed and scientific forms, but no leading space or '+'. The stop check
    // refuses trailing characters, so "1.5x" gives nothing.
    const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::general);
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

std::string decimalText(double value) {
    char text[32];
    // "%g" keeps six significant digits. A value such as 1234567 is written as 1.23457e+06 and
    // reads back rounded.
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

gpointChange gcalibration::insert(double x, double y) {
    // NaN and infinity are refused before anything changes.
    if (!std::isfinite(x) || !std::isfinite(y)) return gpointChange::notFinite;
    if (points_.size() == maximumPoints) return gpointChange::full;
    // lower_bound finds the first point with x not below the new one. Inserting there keeps the
    // order, and an equal x found there is refused.
    auto at = std::lower_bound(points_.begin(), points_.end(), x,
                               [](const gregisterCalibrationPoint& p, double raw) { return p.x < raw; });
    if (at != points_.end() && at->x == x) return gpointChange::sameRawValue;
    points_.insert(at, {x, y});
    computeLines();
    return gpointChange::done;
}

gpointChange gcalibration::remove(double x) {
    // Exact equality on the raw value; no tolerance.
    auto at = std::find_if(points_.begin(), points_.end(), [x](const gregisterCalibrationPoint& p) { return p.x == x; });
    if (at == points_.end()) return gpointChange::noSuchPoint;
    points_.erase(at);
    computeLines();
    return gpointChange::done;
}

gpointChange gcalibration::replace(double oldX, double x, double y) {
    // Works on a copy, so a refused insert (a taken x, a non-finite value) leaves this calibration
    // unchanged, including the point at oldX. Moving a point to its own x works because oldX is
    // removed first.
    gcalibration changed = *this;
    if (gpointChange removed = changed.remove(oldX); removed != gpointChange::done) return removed;
    if (gpointChange inserted = changed.insert(x, y); inserted != gpointChange::done) return inserted;
    *this = std::move(changed);
    return gpointChange::done;
}

// Each point takes the line to its successor; the last one extends the last
// segment; a single point maps every raw value to its y.
void gcalibration::computeLines() {
    // With no points the loop below does nothing, so removing the last point leaves nothing to
    // compute.
    if (points_.size() == 1) {
        points_[0].slope = 0;
        points_[0].intercept = points_[0].y;
        return;
    }
    for (size_t i = 0; i < points_.size(); ++i) {
        // For the points (0,0), (10,20) and (20,30), point 0 gets slope 2 and intercept 0. Point 1
        // gets slope 1 and intercept 10, and point 2 repeats the line of point 1.
        const gregisterCalibrationPoint& from = i + 1 < points_.size() ? points_[i] : points_[i - 1];
        const gregisterCalibrationPoint& to = i + 1 < points_.size() ? points_[i + 1] : points_[i];
        points_[i].slope = (to.y - from.y) / (to.x - from.x);  // raw values differ: never vertical
        points_[i].intercept = from.y - points_[i].slope * from.x;
    }
}

double gcalibration::calibrate(double raw) const {
    if (points_.empty()) return raw;
    // The last point whose raw value is strictly below raw, else the first.
    auto after = std::lower_bound(points_.begin(), points_.end(), raw,
                                  [](const gregisterCalibrationPoint& p, double x) { return p.x < x; });
    // With the points above: raw 10 finds point 1 and uses point 0's line, giving 20. Raw 25 runs
    // past the end and uses point 2's line, giving 35. Raw -5 is at the beginning and uses point
    // 0's line, giving -10.
    const gregisterCalibrationPoint& line = after == points_.begin() ? points_.front() : *(after - 1);
    return line.slope * raw + line.intercept;
}

std::string gcalibration::pointText(const gregisterCalibrationPoint& point) {
    return "(" + decimalText(point.x) + "; " + decimalText(point.y) + ")";
}

std::optional<gregisterCalibrationPoint> gcalibration::parsePoint(const std::string& text) {
    // The text must fit the limit and be wrapped in parentheses.
    if (text.size() > pointTextLimit || text.size() < 2 || text.front() != '(' || text.back() != ')') {
        return std::nullopt;
    }
    const std::string_view inner = std::string_view(text).substr(1, text.size() - 2);
    // The separator is a semicolon and one space, as pointText writes it; the first one found
    // splits the text.
    const size_t separator = inner.find("; ");
    if (separator == std::string_view::npos) return std::nullopt;
    const std::optional<double> x = readDecimal(inner.substr(0, separator));
    const std::optional<double> y = readDecimal(inner.substr(separator + 2));
    if (!x || !y) return std::nullopt;
    return gregisterCalibrationPoint{*x, *y};
}

std::optional<gcalibration> gcalibration::load(const gregisterSettings& stored) {
    const std::optional<int32_t> count = stored.readNumber(settingCalPoints);
    // A missing count, a negative one or one above maximumPoints loads nothing.
    if (!count || *count < 0 || static_cast<uint32_t>(*count) > maximumPoints) return std::nullopt;
    gcalibration loaded;
    for (int32_t i = 0; i < *count; ++i) {
        const std::optional<gstr> text = stored.readText(pointName(static_cast<uint32_t>(i)));
        if (!text) return std::nullopt;
        const std::optional<gregisterCalibrationPoint> point = parsePoint(std::string(text->view()));
        // insert sorts again and refuses a repeated raw value, so points stored out of order still
        // load, but a duplicate fails the whole load.
        if (!point || loaded.insert(point->x, point->y) != gpointChange::done) return std::nullopt;
    }
    return loaded;
}

void gcalibration::save(gregisterSettings& stored) const {
    // -1 when there is no stored count, so the removal loop below does nothing.
    const int32_t oldCount = stored.currentNumber(settingCalPoints).value_or(-1);
    const auto count = static_cast<int32_t>(points_.size());
    for (int32_t i = 0; i < count; ++i) {
        stored.writeText(pointName(static_cast<uint32_t>(i)), pointText(points_[static_cast<size_t>(i)]));
    }
    stored.writeNumber(settingCalPoints, count);
    // Drops the entries the new count no longer covers. For example, going from 5 points to 3
    // removes CalPoint3 and CalPoint4.
    for (int32_t i = count; i < oldCount; ++i) stored.remove(pointName(static_cast<uint32_t>(i)));
}

}  // namespace korval
