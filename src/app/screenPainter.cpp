// Each kind of drawn object with its styles, and the visibility rule.
#include "app/screenPainter.h"

#include <QPainterPath>
#include <algorithm>

#include "app/boxedTexts.h"
#include "app/drawingStyles.h"
#include "app/ellipseImages.h"
#include "app/screenImages.h"
#include "station/drawnShapes.h"
#include "station/indObjectInfo.h"
#include "station/screen.h"
#include "station/screenIndicators.h"
#include "station/station.h"
#include "users/securitySettings.h"

namespace korval {

namespace {

constexpr QRect unboundedScreen(0, 0, 641, 481);

bool isSet(const grectangle& r) {
    return r.left != unsetCoordinate && r.top != unsetCoordinate && r.right != unsetCoordinate &&
           r.bottom != unsetCoordinate;
}

// left..right and top..bottom, both edges included.
QRect inclusiveRect(const grectangle& r) {
    return QRect(QPoint(std::min(r.left, r.right), std::min(r.top, r.bottom)),
                 QPoint(std::max(r.left, r.right), std::max(r.top, r.bottom)));
}

void drawBox(QPainter& painter, const ggraphicObject& object, gdrawnKind shape, const std::optional<gfillStyle>& fill,
             const std::optional<glineStyle>& line) {
    const QRect box = inclusiveRect(object.bounds());
    if (shape == gdrawnKind::ellipse) {
        drawEllipse(painter, box, fill, line);
        return;
    }
    const QPen& pen = linePen(line);
    painter.setPen(pen);
    painter.setBrush(fillBrush(fill));
    painter.drawRect(boxInside(box, pen));
}

void drawPoints(QPainter& painter, gdrawnKind shape, const std::vector<QPointF>& points,
                const std::optional<glineStyle>& line) {
    painter.setPen(linePen(line));
    painter.setBrush(Qt::NoBrush);
    painter.setRenderHint(QPainter::Antialiasing);
    if (shape == gdrawnKind::line && points.size() >= 2) {
        painter.drawLine(points[0], points[1]);
    } else if (shape == gdrawnKind::spline && points.size() >= 4) {
        QPainterPath path(points[0]);
        path.cubicTo(points[1], points[2], points[3]);
        painter.drawPath(path);
    }
}

QString qText(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }
QString qText(const gstr& text) { return QString::fromUtf8(text.view().data(), qsizetype(text.view().size())); }

QRect textBox(const ggraphicObject& object) {
    const QRect box = inclusiveRect(object.bounds());
    return QRect(box.left(), box.top(), box.width() - 1, box.height() - 1);
}

void drawImage(QPainter& painter, const ggraphicObject& object, gbitmap* image) {
    if (!image) return;
    const QImage picture = libraryImage(object.screen().station().images(), *image);
    const QRect box = inclusiveRect(object.bounds());
    painter.drawImage(box.topLeft(), picture);
}

std::vector<QPointF> pointsOf(const gpointsShape& shape) {
    std::vector<QPointF> points;
    const std::vector<int32_t>& xy = shape.points();
    for (size_t i = 0; i + 1 < xy.size(); i += 2) points.emplace_back(xy[i] + 0.5, xy[i + 1] + 0.5);
    return points;
}

// A state indicator's shape in its BOUNDS: a LINE from the top left corner to the
// bottom right one, a SPLINE through the same corners bent by the other two.
std::vector<QPointF> cornersOf(const ggraphicObject& object) {
    const QRect box = inclusiveRect(object.bounds());
    const QPointF topLeft(box.left() + 0.5, box.top() + 0.5), bottomRight(box.right() + 0.5, box.bottom() + 0.5);
    return {topLeft, QPointF(bottomRight.x(), topLeft.y()), QPointF(topLeft.x(), bottomRight.y()), bottomRight};
}

void drawStateLook(QPainter& painter, const gstateIndicator& indicator, const gindObjectInfo& look) {
    switch (indicator.shape()) {
        case gdrawnKind::ellipse:
        case gdrawnKind::rectangle: drawBox(painter, indicator, indicator.shape(), look.fill(), look.line()); break;
        case gdrawnKind::line: {
            const std::vector<QPointF> corners = cornersOf(indicator);
            drawPoints(painter, gdrawnKind::line, {corners[0], corners[3]}, look.line());
            break;
        }
        case gdrawnKind::spline: drawPoints(painter, gdrawnKind::spline, cornersOf(indicator), look.line()); break;
        case gdrawnKind::text:
            drawBoxedText(painter, textBox(indicator), look.textStyle().value_or(defaultTextStyle()),
                          qText(look.text()));
            break;
        case gdrawnKind::bitmap: drawImage(painter, indicator, look.image()); break;
        default: break;
    }
}

void drawValue(QPainter& painter, const gstringIndicator& indicator, gblinkPhase phase) {
    const std::optional<gvalueShown> shown = valueLook(indicator, phase);
    if (!shown) return;
    const QRect box = textBox(indicator).adjusted(indicator.leftMargin(), 0, -indicator.rightMargin(), 0);
    drawBoxedText(painter, box, shown->style, qText(shown->text));
}

// A button face with its caption, raised, in the button colour or the screen's.
void drawControl(QPainter& painter, const gscreenControl& control) {
    const QRect box = textBox(control);
    const QColor face = control.screenColour() ? screenBackground(control.screen()) : QColor(0xC0, 0xC0, 0xC0);
    painter.fillRect(box, face);
    painter.setPen(Qt::white);
    painter.drawLine(box.topLeft(), box.topRight());
    painter.drawLine(box.topLeft(), box.bottomLeft());
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawLine(box.bottomLeft(), box.bottomRight());
    painter.drawLine(box.topRight(), box.bottomRight());
    gtextStyle caption{1, 0, 8, 1, gcolour{}};
    drawBoxedText(painter, box, caption, qText(control.caption()));
}

// Each kind sets the pen, brush, font and smoothing it draws with, from the
// plain state: objects are drawn without a save and restore of the painter each.
void drawObject(QPainter& painter, const ggraphicObject& object, gblinkPhase phase) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    switch (object.kind()) {
        case gdrawnKind::ellipse:
        case gdrawnKind::rectangle: {
            const auto& box = static_cast<const gboxShape&>(object);
            drawBox(painter, box, box.kind(), box.fill(), box.line());
            break;
        }
        case gdrawnKind::line:
        case gdrawnKind::spline: {
            const auto& shape = static_cast<const gpointsShape&>(object);
            drawPoints(painter, shape.kind(), pointsOf(shape), shape.line());
            break;
        }
        case gdrawnKind::text: {
            const auto& text = static_cast<const gtextShape&>(object);
            drawBoxedText(painter, textBox(text), text.style().value_or(defaultTextStyle()), qText(text.text()));
            break;
        }
        case gdrawnKind::label: {
            const auto& label = static_cast<const gtextShape&>(object);
            drawBoxedText(painter, textBox(label), label.style().value_or(defaultTextStyle()), qText(labelText(label)));
            break;
        }
        case gdrawnKind::bitmap: {
            const auto& bitmap = static_cast<const gbitmapShape&>(object);
            drawImage(painter, bitmap, bitmap.image());
            break;
        }
        case gdrawnKind::stringIndicator:
        case gdrawnKind::digitalIndicator:
        case gdrawnKind::analogIndicator:
            drawValue(painter, static_cast<const gstringIndicator&>(object), phase);
            break;
        case gdrawnKind::bistateIndicator:
        case gdrawnKind::multistateIndicator: {
            const auto& indicator = static_cast<const gstateIndicator&>(object);
            if (const gindObjectInfo* look = stateLook(indicator, phase)) drawStateLook(painter, indicator, *look);
            break;
        }
        case gdrawnKind::control: drawControl(painter, static_cast<const gscreenControl&>(object)); break;
    }
}

// An object to draw in one rectangle of an update; order is its place in the
// drawing order.
struct partObject {
    size_t part;
    size_t order;
    const ggraphicObject* object;
};

// The objects to draw in each of parts, grouped by part, each group in drawing
// order. parts are a region's rectangles, in bands from the top down, so that
// their bottoms never decrease: an object is checked only against the bands its
// area spans, not against every rectangle of a blink tick's update.
void objectsMeeting(const gscreen& screen, const gpaintState& state, const std::vector<QRect>& parts,
                    std::vector<partObject>& meeting) {
    meeting.clear();
    auto consider = [&](const ggraphicObject& object) {
        if (!isVisible(object, state) || !object.isComplete() || !isSet(object.bounds())) return;
        const QRect area = objectArea(object);
        auto part = std::lower_bound(parts.begin(), parts.end(), area.top(),
                                     [](const QRect& p, int top) { return p.bottom() < top; });
        for (; part != parts.end() && part->top() <= area.bottom(); ++part) {
            if (part->intersects(area)) meeting.push_back({size_t(part - parts.begin()), meeting.size(), &object});
        }
    };
    for (const auto& object : screen.objects()) consider(*object);
    for (const auto& control : screen.controls()) consider(*control);
    std::sort(meeting.begin(), meeting.end(), [](const partObject& a, const partObject& b) {
        return a.part != b.part ? a.part < b.part : a.order < b.order;
    });
}

int32_t widestPen(const ggraphicObject& object) {
    auto width = [](const std::optional<glineStyle>& line) { return line ? line->width : 1; };
    if (object.kind() == gdrawnKind::line || object.kind() == gdrawnKind::spline) {
        return width(static_cast<const gpointsShape&>(object).line());
    }
    if (object.kind() != gdrawnKind::bistateIndicator && object.kind() != gdrawnKind::multistateIndicator) return 0;
    const auto& indicator = static_cast<const gstateIndicator&>(object);
    if (indicator.shape() != gdrawnKind::line && indicator.shape() != gdrawnKind::spline) return 0;
    int32_t widest = 1;
    for (gnamedState named : {gnamedState::on, gnamedState::off, gnamedState::error, gnamedState::masked,
                              gnamedState::blink}) {
        if (const gindObjectInfo* look = indicator.state(named)) widest = std::max(widest, width(look->line()));
    }
    for (const auto& [value, look] : indicator.valueStates()) widest = std::max(widest, width(look->line()));
    return widest;
}

}  // namespace

int32_t requiredLevel(const ggraphicObject& object, const gprivilegeLevels& levels) {
    const guserLevel level = object.userLevel();
    if (level.level != guserLevel::byOperation) return level.level;
    // Operation indexes follow the privileges from acknowledge on (ORDER PRIVILEGES).
    return levels.levelOf(static_cast<gprivilege>(level.operation + 1));
}

bool isVisible(const ggraphicObject& object, const gpaintState& state) {
    return requiredLevel(object, state.levels) <= state.levelInForce;
}

QRect screenArea(const gscreen& screen) {
    if (!isSet(screen.bounds())) return unboundedScreen;
    return inclusiveRect(screen.bounds());
}

QColor screenBackground(const gscreen& screen) {
    return screen.background() ? screenColour(*screen.background()) : QColor(Qt::white);
}

QRect objectArea(const ggraphicObject& object) {
    const int32_t pen = widestPen(object);
    return inclusiveRect(object.bounds()).adjusted(-pen, -pen, pen, pen);
}

// Each rectangle of the update is painted under a plain rectangular clip, with
// the objects that meet it: a clip of many rectangles at once costs the raster
// engine far more than the few objects drawn twice where rectangles share one.
// The lists are kept from one paint to the next: a blink tick allocates nothing.
void paintScreen(QPainter& painter, const gscreen& screen, const gpaintState& state, const QRegion& update) {
    const QRegion area = update & screenArea(screen);
    if (area.isEmpty()) return;
    thread_local std::vector<QRect> parts;
    thread_local std::vector<partObject> meeting;
    parts.assign(area.begin(), area.end());
    objectsMeeting(screen, state, parts, meeting);
    const QColor background = screenBackground(screen);
    auto next = meeting.begin();
    for (size_t part = 0; part < parts.size(); ++part) {
        painter.save();
        painter.setClipRect(parts[part], Qt::IntersectClip);
        // Pattern tiles start at the screen's origin, wherever it is scrolled to.
        painter.setBrushOrigin(screenArea(screen).topLeft());
        painter.fillRect(parts[part], background);
        for (; next != meeting.end() && next->part == part; ++next) drawObject(painter, *next->object, state.phase);
        painter.restore();
    }
}

QImage renderScreen(const gscreen& screen, const gpaintState& state) {
    const QRect area = screenArea(screen);
    QImage image(area.size(), QImage::Format_RGB32);
    image.fill(screenBackground(screen));
    QPainter painter(&image);
    painter.translate(-area.topLeft());
    paintScreen(painter, screen, state, area);
    return image;
}

std::vector<QRect> blinkingAreas(const gscreen& screen, const gpaintState& state) {
    std::vector<QRect> areas;
    for (const ggraphicObject* object : screen.indicators()) {
        const auto* indicator = static_cast<const gindicator*>(object);
        if (indicator->isBlinking() && isVisible(*indicator, state)) areas.push_back(objectArea(*indicator));
    }
    return areas;
}

}  // namespace korval
