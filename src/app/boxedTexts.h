// Texts in their box as screens draw them: one line, aligned by the style and
// centred vertically, cut at the box. On an image, each text, style and box size
// is laid out once and later frames draw the line it made, without shaping it
// again.
#pragma once

#include <QPainter>
#include <QRect>
#include <QString>

#include "station/screenValues.h"

namespace korval {

// text in box (screen coordinates, right and bottom edges excluded) in style's
// font, colour and alignment, placed as QPainter::drawText(box, textFlags(style),
// text) places it.
void drawBoxedText(QPainter& painter, const QRect& box, const gtextStyle& style, const QString& text);

}  // namespace korval
