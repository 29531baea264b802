// The kept layouts of texts, one per text, style and box size: a frame draws
// their line without shaping or breaking it again.
#include "app/boxedTexts.h"

#include <QTextLayout>
#include <map>
#include <memory>
#include <tuple>

#include "app/drawingStyles.h"

namespace korval {

namespace {

// A few hundred bytes each; values that keep changing make new ones, and the
// whole set is dropped once that many were made.
constexpr size_t keptLayouts = 8192;

// One laid-out text: its line, where it starts from the box's top left corner,
// and whether it spills out of the box (drawn then under a clip, as the painter
// does).
struct laidOutText {
    std::unique_ptr<QTextLayout> layout;
    QPointF offset;
    bool spills = false;
};

// The painter's own placement of a single line in a box: the line as high as
// the font's ascent and descent, moved down by half what the box leaves over,
// and across by the alignment from its advance.
laidOutText layOut(const QPainter& painter, const QSize& box, int flags, const QFont& font, const QString& text) {
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    laidOutText laid;
    laid.layout = std::make_unique<QTextLayout>(line, font, painter.device());
    laid.layout->setCacheEnabled(true);
    laid.layout->beginLayout();
    QTextLine only = laid.layout->createLine();
    only.setLineWidth(0x01000000);
    only.setPosition(QPointF(0, 0));
    laid.layout->endLayout();
    const qreal height = only.ascent() + only.descent(), width = only.naturalTextWidth();
    const qreal advance = only.horizontalAdvance();
    auto across = [&](qreal extent) {
        if (flags & Qt::AlignRight) return box.width() - extent;
        if (flags & Qt::AlignHCenter) return (box.width() - extent) / 2;
        return qreal(0);
    };
    const qreal top = (box.height() - height) / 2;
    laid.offset = QPointF(across(advance), top);
    laid.spills = !QRectF(QPointF(0, 0), QSizeF(box)).contains(QRectF(across(width), top, width, height));
    return laid;
}

}  // namespace

void drawBoxedText(QPainter& painter, const QRect& box, const gtextStyle& style, const QString& text) {
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(textFont(style));
    painter.setPen(screenColour(style.colour));
    const int flags = textFlags(style);
    if (!drawsPixelForPixel(painter)) {
        painter.drawText(box, flags, text);
        return;
    }
    using layoutKey = std::tuple<int32_t, int32_t, int32_t, int32_t, int, int, QString>;
    thread_local std::map<layoutKey, laidOutText> layouts;
    const layoutKey key{style.font, style.weight, style.size, style.alignment, box.width(), box.height(), text};
    auto found = layouts.find(key);
    if (found == layouts.end()) {
        if (layouts.size() >= keptLayouts) layouts.clear();
        found = layouts.emplace(key, layOut(painter, box.size(), flags, textFont(style), text)).first;
    }
    const laidOutText& laid = found->second;
    if (laid.spills) {
        painter.save();
        painter.setClipRect(box, Qt::IntersectClip);
    }
    const QPointF origin = QPointF(box.topLeft()) + laid.offset;
    laid.layout->lineAt(0).draw(&painter, origin);
    if (laid.spills) painter.restore();
}

}  // namespace korval
