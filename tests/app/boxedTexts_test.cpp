// Texts drawn from kept layouts against the painter's own drawText in the same
// box: pixel for pixel, whatever the face, size, alignment, a box too small for
// the text, or a second drawing of the same text from the kept layout.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "app/boxedTexts.h"
#include "app/drawingStyles.h"

namespace korval {
namespace {

QImage canvas() {
    // Every image starts from the same 90 × 50 grey fill, so any difference comes from the text
    // alone.
    QImage image(90, 50, QImage::Format_RGB32);
    image.fill(QColor(0x33, 0x33, 0x33));
    return image;
}

// The reference: a painter's own drawText with the style's font, colour and flags, and text
// antialiasing on.
QImage drawnByThePainter(const QRect& box, const gtextStyle& style, const QString& text) {
    QImage image = canvas();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(textFont(style));
    painter.setPen(screenColour(style.colour));
    painter.drawText(box, textFlags(style), text);
    return image;
}

// Here the painter gets no font, pen or hint. For the images to match, drawBoxedText must set all
// of these itself.
QImage drawnFromAKeptLayout(const QRect& box, const gtextStyle& style, const QString& text) {
    QImage image = canvas();
    QPainter painter(&image);
    drawBoxedText(painter, box, style, text);
    return image;
}

TEST(boxedTexts, aKeptLayoutIsPlacedAsThePainterPlacesTheText) {
    // The cases include an empty text and boxes too small for the text, such as 80 × 9 and 20 ×
    // 30.
    const QString texts[] = {"Overview", "T123 kV", "", "12.5"};
    const QRect boxes[] = {QRect(3, 2, 70, 24), QRect(5, 7, 61, 13), QRect(1, 1, 80, 9), QRect(4, 3, 20, 30)};
    int cases = 0;
    for (int32_t font : {0, 1, 2, 3}) {
        for (int32_t size : {7, 8, 10, 13}) {
            for (int32_t alignment : {0, 1, 2}) {
                // The second field is derived from size and alignment, so it too varies over 0 to
                // 3 across the loops.
                const gtextStyle style{font, (size + alignment) % 4, size, alignment, {0xFF, 0xFF, 0xFF}};
                for (const QRect& box : boxes) {
                    // The texts rotate on a running count, so the 4 × 4 × 3 × 4 = 192 cases pair
                    // the combinations with different texts.
                    const QString& text = texts[cases++ % 4];
                    const QImage expected = drawnByThePainter(box, style, text);
                    ASSERT_EQ(drawnFromAKeptLayout(box, style, text), expected)
                        << "font " << font << " size " << size << " alignment " << alignment << " box "
                        << box.width() << "x" << box.height() << " " << text.toStdString();
                    // A second drawing of the same text goes through the layout kept from the
                    // first, and must still match.
                    ASSERT_EQ(drawnFromAKeptLayout(box, style, text), expected) << "drawn again from the kept layout";
                }
            }
        }
    }
}

TEST(boxedTexts, oneTextInBoxesOfTheSameSizeElsewhereKeepsItsPlaceInEach) {
    const gtextStyle style{1, 0, 8, 1, {0xFF, 0xFF, 0}};
    // The same text in boxes of one size at three different corners must land in each box just as
    // the painter would place it.
    for (const QPoint& corner : {QPoint(0, 0), QPoint(11, 17), QPoint(30, 5)}) {
        const QRect box(corner, QSize(50, 20));
        EXPECT_EQ(drawnFromAKeptLayout(box, style, "Pompe"), drawnByThePainter(box, style, "Pompe")) << corner.x();
    }
}

}  // namespace
}  // namespace korval
