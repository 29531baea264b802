// The plain screen views and the screens' sizes.
#include "app/screenViews.h"

#include <QLabel>
#include <QScrollArea>
#include <cstdlib>

#include "station/screen.h"
#include "station/station.h"

namespace korval {

// The bounds are inclusive and may come in either order: left 10 and right 0 give a width of 11,
// as do left 0 and right 10.
QSize screenSize(const gscreen& screen) {
    const grectangle& b = screen.bounds();
    // An unset left or right bound gives an empty, invalid QSize, which the plain view replaces by
    // 640 x 480 below.
    if (b.left == unsetCoordinate || b.right == unsetCoordinate) return {};
    return {std::abs(b.right - b.left) + 1, std::abs(b.bottom - b.top) + 1};
}

gscreen* firstScreen(gstation& station) {
    gscreen* first = nullptr;
    station.screens().forEach([&first](gscreen& screen) {
        // The walk visits every screen, but only the first one it reaches is kept.
        if (!first) first = &screen;
    });
    return first;
}

gscreenViews plainScreenViews() {
    gscreenViews views;
    views.make = [](gscreen& screen, QWidget* parent) -> QAbstractScrollArea* {
        auto* area = new QScrollArea(parent);
        const QSize size = screenSize(screen);
        auto* page = new QLabel(QStringLiteral("%1\n%2 x %3")
                                    .arg(QString::fromUtf8(screen.name().c_str()))
                                    .arg(size.width())
                                    .arg(size.height()));
        page->setAlignment(Qt::AlignCenter);
        page->setAutoFillBackground(true);
        page->setPalette(QPalette(Qt::white));
        // Without valid bounds the page still gets a usable size, so the scroll area has something
        // to show.
        page->setFixedSize(size.isValid() ? size : QSize(640, 480));
        area->setWidget(page);
        return area;
    };
    views.render = [](QAbstractScrollArea* view) {
        auto* area = qobject_cast<QScrollArea*>(view);
        // Only the plain views' QScrollArea pages can be grabbed; any other view, or one without a
        // page, renders as a null image.
        return area && area->widget() ? area->widget()->grab().toImage() : QImage();
    };
    return views;
}

}  // namespace korval
