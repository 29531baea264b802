// The kept pictures of ellipses, one per look, size and pattern phase.
#include "app/ellipseImages.h"

#include <QImage>
#include <map>
#include <tuple>

#include "app/drawingStyles.h"

namespace korval {

namespace {

// Antialiasing spills at most a pixel past the box: the picture keeps that much
// on every side.
constexpr int spill = 1;
constexpr int tileSize = 8;
// Pictures of a few hundred pixels each; a screen uses far fewer looks, and the
// whole set is dropped when a long session of scrolling screens made more.
constexpr size_t keptPictures = 4096;

void paintEllipse(QPainter& painter, const QRect& box, const QPen& pen, const QBrush& brush) {
    painter.setPen(pen);
    painter.setBrush(brush);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawEllipse(boxInside(box, pen));
}

int phase(int offset) { return ((offset % tileSize) + tileSize) % tileSize; }

using lineKey = std::tuple<bool, int32_t, int32_t, uint32_t>;
using fillKey = std::tuple<bool, gfillKind, int32_t, uint32_t, uint32_t>;
using pictureKey = std::tuple<lineKey, fillKey, int, int, int, int>;

lineKey keyOf(const std::optional<glineStyle>& line) {
    if (!line) return {};
    return {true, line->pen, line->width, packedColour(line->colour)};
}

fillKey keyOf(const std::optional<gfillStyle>& fill) {
    if (!fill) return {};
    return {true, fill->kind, fill->pattern, packedColour(fill->foreground), packedColour(fill->background)};
}

bool tiled(const std::optional<gfillStyle>& fill) {
    return fill && (fill->kind == gfillKind::pattern || fill->kind == gfillKind::fixedBrush);
}

}  // namespace

void drawEllipse(QPainter& painter, const QRect& box, const std::optional<gfillStyle>& fill,
                 const std::optional<glineStyle>& line) {
    const QPen& pen = linePen(line);
    const QBrush& brush = fillBrush(fill);
    if (!drawsPixelForPixel(painter)) {
        paintEllipse(painter, box, pen, brush);
        return;
    }
    const QPoint corner = box.topLeft() - QPoint(spill, spill);
    // Where the picture's first pixel falls in the pattern's tile.
    const QPoint tileStart = tiled(fill) ? painter.brushOrigin() - corner : QPoint();
    const pictureKey key{keyOf(line), keyOf(fill), box.width(), box.height(), phase(tileStart.x()),
                         phase(tileStart.y())};
    thread_local std::map<pictureKey, QImage> pictures;
    auto found = pictures.find(key);
    if (found == pictures.end()) {
        if (pictures.size() >= keptPictures) pictures.clear();
        QImage picture(box.size() + QSize(2 * spill, 2 * spill), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter onPicture(&picture);
        onPicture.setBrushOrigin(tileStart);
        paintEllipse(onPicture, box.translated(-corner), pen, brush);
        found = pictures.emplace(key, std::move(picture)).first;
    }
    painter.drawImage(corner, found->second);
}

}  // namespace korval
