// What the main window asks of the views that show screens: a scrolling view made
// for one screen in each child window, and the screen's whole image for printing.
// The painting is the views' own; the main window only hosts them.
#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QSize>
#include <functional>

namespace korval {

class gscreen;
class gstation;

struct gscreenViews {
    // A view of screen; a scroll area, so that its child window can be fitted to
    // the screen by its viewport.
    std::function<QAbstractScrollArea*(gscreen& screen, QWidget* parent)> make;
    // The whole screen at its full size, pixel (0,0) at its left and top.
    std::function<QImage(QAbstractScrollArea* view)> render;
};

// A view that shows each screen's name and size on its background, for a build
// without the screen painter.
gscreenViews plainScreenViews();

// The screen's full size: the absolute difference of its bounds, plus one.
QSize screenSize(const gscreen& screen);
// The screen a station opens on: the first of its table walk; null when it has none.
gscreen* firstScreen(gstation& station);

}  // namespace korval
