// Ellipses drawn from kept pictures against the same ellipses drawn out: equal
// within the rounding of antialiased edges, whatever their place, pattern phase,
// outline or the painter's shift.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "app/drawingStyles.h"
#include "app/ellipseImages.h"

namespace korval {
namespace {

constexpr QSize canvas(120, 80);

// The largest difference of a colour channel between two images of one size.
int largestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

struct ellipseCase {
    const char* what;
    std::optional<gfillStyle> fill;
    std::optional<glineStyle> line;
    QPoint shift;        // the painter's translation
    QPoint brushOrigin;  // where pattern tiles start
};

QImage blank() {
    QImage image(canvas, QImage::Format_RGB32);
    image.fill(QColor(0x33, 0x66, 0x99));
    return image;
}

// One look and size at places whose pattern phases differ: a picture kept for
// one place must not serve another phase.
const QRect boxes[] = {QRect(3, 4, 30, 21), QRect(37, 5, 30, 21), QRect(70, 9, 30, 21), QRect(6, 40, 30, 21),
                       QRect(43, 44, 30, 21), QRect(75, 40, 30, 21)};

TEST(ellipseImages, keptPicturesMatchTheEllipseDrawnOut) {
    const gfillStyle pattern{gfillKind::pattern, 4, {0xFF, 0xFF, 0}, {0, 0, 0x80}};
    const gfillStyle fixed{gfillKind::fixedBrush, 3, {}, {}};
    const gfillStyle solid{gfillKind::solid, 0, {0xFF, 0, 0}, {}};
    const ellipseCase cases[] = {
        {"two-colour pattern, thin outline", pattern, glineStyle{1, 1, {0xFF, 0xFF, 0xFF}}, {}, {}},
        {"fixed pattern, no line given", fixed, std::nullopt, {}, {}},
        {"solid fill, wide dashed outline", solid, glineStyle{2, 4, {0, 0xFF, 0}}, {}, {}},
        {"outline only", std::nullopt, glineStyle{1, 3, {0xFF, 0, 0xFF}}, {}, {}},
        {"scrolled view, tiles from a shifted origin", pattern, glineStyle{1, 1, {0, 0, 0}}, {-5, 3}, {-5 + 11, 3 - 6}},
    };
    for (const ellipseCase& c : cases) {
        QImage kept = blank(), drawnOut = blank();
        {
            QPainter painter(&kept);
            painter.translate(c.shift);
            painter.setBrushOrigin(c.brushOrigin);
            for (const QRect& box : boxes) drawEllipse(painter, box, c.fill, c.line);
        }
        {
            QPainter painter(&drawnOut);
            painter.translate(c.shift);
            painter.setBrushOrigin(c.brushOrigin);
            for (const QRect& box : boxes) {
                painter.setPen(linePen(c.line));
                painter.setBrush(fillBrush(c.fill));
                painter.setRenderHint(QPainter::Antialiasing);
                painter.drawEllipse(boxInside(box, linePen(c.line)));
            }
        }
        // Blending the picture rounds once more where edges of the fill and the
        // outline overlap; a wrong pattern phase or place differs by far more.
        EXPECT_LE(largestDifference(kept, drawnOut), 2) << c.what;
        EXPECT_NE(kept, blank()) << c.what;
    }
}

}  // namespace
}  // namespace korval
