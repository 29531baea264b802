// Printing a screen's image to a PDF file: one page when fitted, a page per tile
// when printed at its display size, with the page setup's orientation.
#include "app/screenPrinting.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>

#include "support/temporaryHome.h"

namespace korval {
namespace {

// The pages a PDF file holds: its page objects.
int pdfPages(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return -1;
    return static_cast<int>(file.readAll().count("/Type /Page\n"));
}

struct printed {
    gprintLayout layout;
    int pages;
};

printed printToPdf(const QImage& image, const gpageSetup& setup) {
    const QString path = QString::fromStdString((test::freshFolder() / "screen.pdf").string());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    applyPageSetup(printer, setup);
    const gprintLayout layout = printScreenImage(printer, image, setup, {96, 96});
    return {layout, pdfPages(path)};
}

QImage screenImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(0x20, 0x20, 0x30));
    return image;
}

TEST(screenPrinting, aFittedScreenTakesOnePage) {
    gpageSetup setup;
    setup.fitToPage = true;
    const printed result = printToPdf(screenImage(1920, 1080), setup);
    EXPECT_EQ(result.layout.pages(), 1);
    EXPECT_EQ(result.pages, 1);
    EXPECT_EQ(result.layout.imageWidth, result.layout.printable.width);
}

TEST(screenPrinting, aWideScreenAtDisplaySizeGoesAcrossSeveralPages) {
    gpageSetup setup;
    setup.fitToPage = false;
    // A4 portrait within half-inch margins is 7.27 in wide: 1920 px at 96 dpi is 20 in.
    const printed result = printToPdf(screenImage(1920, 300), setup);
    EXPECT_EQ(result.layout.across, 3);
    EXPECT_EQ(result.layout.down, 1);
    EXPECT_EQ(result.pages, 3);
}

TEST(screenPrinting, landscapeTurnsThePaper) {
    gpageSetup setup;
    setup.fitToPage = false;
    setup.landscape = true;
    const printed result = printToPdf(screenImage(1920, 300), setup);
    EXPECT_GT(result.layout.printable.width, result.layout.printable.height);
    // 10.69 in across.
    EXPECT_EQ(result.layout.across, 2);
    EXPECT_EQ(result.pages, 2);
}

}  // namespace
}  // namespace korval
