// The Qt pens, brushes, fonts and colours of the styles a station file declares:
// colours taken to the nearest entry of the 216-colour palette, the five pen
// kinds, the fill kinds with their patterns, and the font table's faces mapped to
// metric-compatible free faces.
#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPen>
#include <QRect>
#include <optional>

#include "station/screenValues.h"

namespace korval {

// The palette entry nearest to colour, as screens show every declared colour.
QColor screenColour(const gcolour& colour);

// The colour as one number, for keys of the tools and pictures kept per style.
uint32_t packedColour(const gcolour& colour);

// The tools are made once per style and thread, and live as long as the thread.
// A line not given is drawn as a solid black line of one pixel.
const QPen& linePen(const std::optional<glineStyle>& line);
// The area a box (right and bottom edges included) covers as the station files'
// home system drew it, right and bottom edges excluded: the outline drawn with
// pen stays inside.
QRectF boxInside(const QRect& box, const QPen& pen);
// A fill not given is empty.
const QBrush& fillBrush(const std::optional<gfillStyle>& fill);

// A text style not given: the DEFAULT font, normal, size 10, left, black.
gtextStyle defaultTextStyle();
// The style's face, weight and size; a size in points of a 96-dot inch, as
// pixels, so that a screen is drawn alike on every device.
const QFont& textFont(const gtextStyle& style);
// The alignment flags of the style, single line and centred vertically.
int textFlags(const gtextStyle& style);

// Whether the painter draws screen pixels one to one onto whole pixels of an
// image: where pictures and glyphs kept from an earlier frame may be copied as
// they are (printing scales the screen and keeps it in curves).
bool drawsPixelForPixel(const QPainter& painter);

// The system's default faces and the faces of the font table, mapped to free
// faces of the same metrics. Called once, before the first font is made.
void installFontSubstitutions();

}  // namespace korval
