// gindObjectInfo: the look of a state indicator's shape in one state. It takes the
// keywords of that shape's look: FILL_STYLE and LINE_STYLE for ELLIPSE and
// RECTANGLE, LINE_STYLE for LINE and SPLINE, STYLE and TEXT for TEXT, IMAGE for BITMAP.
#pragma once

#include <optional>

#include "station/graphicObject.h"

namespace korval {

class gindObjectInfo final : public gkeywordReceiver {
public:
    gindObjectInfo(ggraphicObject& owner, gdrawnKind shape) : owner_(owner), shape_(shape) {}

    greceiveResult receiveKeyword(int32_t id, const gstr& value) override;

    // The look in a state indicator's record: the parts its shape takes, each a
    // flag then the part when given (the text alone has no flag).
    void transmitRecord(fbyteStream& stream) const;
    void receiveRecord(fbyteStream& stream);

    // Each is empty (null) when the shape has no such part or the block gave none.
    gbitmap* image() const { return image_; }
    const std::optional<gfillStyle>& fill() const { return fill_; }
    const std::optional<glineStyle>& line() const { return line_; }
    const gstr& text() const { return text_; }
    const std::optional<gtextStyle>& textStyle() const { return textStyle_; }

private:
    bool takes(int32_t id) const;

    ggraphicObject& owner_;
    gdrawnKind shape_;
    gbitmap* image_ = nullptr;
    std::optional<gfillStyle> fill_;
    std::optional<glineStyle> line_;
    gstr text_;
    std::optional<gtextStyle> textStyle_;
};

}  // namespace korval
