// Ellipses as screens draw them: antialiased, filled and outlined inside their
// box. On an image, each look and size is drawn once into a transparent picture
// that later frames copy: filling an antialiased outline with a pattern costs the
// raster engine many times what copying the pixels it made does.
#pragma once

#include <QPainter>
#include <QRect>
#include <optional>

#include "station/screenValues.h"

namespace korval {

// The ellipse inside box (screen coordinates, right and bottom edges included),
// its pattern tiles starting at the painter's brush origin. Drawn from a kept
// picture where the painter maps screen pixels one to one onto an image, else
// drawn out (printing scales the screen and keeps it in curves).
void drawEllipse(QPainter& painter, const QRect& box, const std::optional<gfillStyle>& fill,
                 const std::optional<glineStyle>& line);

}  // namespace korval
