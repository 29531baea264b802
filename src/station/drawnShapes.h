// The drawn objects that show no register state: ELLIPSE and RECTANGLE (a box),
// LINE and SPLINE (points), TEXT, LABEL and BITMAP, each with its own keywords.
// Every style keyword is accepted once; a style not given is drawn by default.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "station/graphicObject.h"

namespace korval {

// ELLIPSE or RECTANGLE: BOUNDS, FILL_STYLE, LINE_STYLE.
class gboxShape final : public ggraphicObject {
public:
    gboxShape(gscreen& screen, gdrawnKind kind) : ggraphicObject(screen), kind_(kind) {}

    gdrawnKind kind() const override { return kind_; }
    const std::optional<gfillStyle>& fill() const { return fill_; }
    const std::optional<glineStyle>& line() const { return line_; }

    greceiveResult receiveKeyword(int32_t id, const gstr& value) override;
    void transmitRecord(fbyteStream& stream) const override;
    void receiveRecord(fbyteStream& stream) override;

private:
    gdrawnKind kind_;
    std::optional<gfillStyle> fill_;
    std::optional<glineStyle> line_;
};

// LINE (two points, x1, y1, x2, y2) or SPLINE (four points): LINE_STYLE, POINTS.
// The points stay as written; the bounds are the box around them.
class gpointsShape final : public ggraphicObject {
public:
    gpointsShape(gscreen& screen, gdrawnKind kind) : ggraphicObject(screen), kind_(kind) {}

    gdrawnKind kind() const override { return kind_; }
    // x and y of each point in turn; empty until POINTS.
    const std::vector<int32_t>& points() const { return points_; }
    const std::optional<glineStyle>& line() const { return line_; }

    greceiveResult receiveKeyword(int32_t id, const gstr& value) override;
    void transmitRecord(fbyteStream& stream) const override;
    void receiveRecord(fbyteStream& stream) override;

private:
    greceiveResult pointsOnce(const gstr& value);

    gdrawnKind kind_;
    std::vector<int32_t> points_;
    std::optional<glineStyle> line_;
};

// TEXT (BOUNDS, STYLE, TEXT) and LABEL, which adds REGISTER and SUFFIX.
class gtextShape final : public ggraphicObject {
public:
    gtextShape(gscreen& screen, gdrawnKind kind) : ggraphicObject(screen), kind_(kind) {}

    gdrawnKind kind() const override { return kind_; }
    const std::optional<gtextStyle>& style() const { return style_; }
    const gstr& text() const { return text_; }      // null until TEXT
    const gstr& suffix() const { return suffix_; }  // LABEL only
    gregister* shownRegister() const { return register_; }  // LABEL only

    greceiveResult receiveKeyword(int32_t id, const gstr& value) override;
    void transmitRecord(fbyteStream& stream) const override;
    void receiveRecord(fbyteStream& stream) override;

private:
    greceiveResult labelKeyword(int32_t id, const gstr& value);

    gdrawnKind kind_;
    std::optional<gtextStyle> style_;
    gstr text_, suffix_;
    gregister* register_ = nullptr;
};

// BITMAP: IMAGE and POSITION, both required. Its bounds are the position and the
// image's size.
class gbitmapShape final : public ggraphicObject {
public:
    using ggraphicObject::ggraphicObject;

    gdrawnKind kind() const override { return gdrawnKind::bitmap; }
    gbitmap* image() const { return image_; }

    greceiveResult receiveKeyword(int32_t id, const gstr& value) override;
    void transmitRecord(fbyteStream& stream) const override;
    void receiveRecord(fbyteStream& stream) override;
    void finish() override;
    bool isComplete() const override { return image_ && position_; }

private:
    gbitmap* image_ = nullptr;
    std::optional<std::array<int32_t, 2>> position_;
};

}  // namespace korval
