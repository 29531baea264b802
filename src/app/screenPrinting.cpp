// Painting a screen's image on the printer's pages.
#include "app/screenPrinting.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <cmath>

namespace korval {

void applyPageSetup(QPrinter& printer, const gpageSetup& setup) {
    // Full-page mode puts the painter's origin at the paper's corner, so the printable rectangle
    // of the layout alone places the margins.
    printer.setFullPage(true);
    // paperSize is taken as a QPageSize::PageSizeId; 0 and values at or past LastPageSize leave
    // the printer's current size.
    if (setup.paperSize > 0 && setup.paperSize < QPageSize::LastPageSize) {
        printer.setPageSize(QPageSize(static_cast<QPageSize::PageSizeId>(setup.paperSize)));
    }
    printer.setPageOrientation(setup.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

gprintLayout printScreenImage(QPrinter& printer, const QImage& image, const gpageSetup& setup, QSize displayDpi) {
    // The paper's size is rounded to whole millimetres before layOutPrint sees it.
    const QRectF paper = printer.pageLayout().fullRect(QPageLayout::Millimeter);
    gprintDevice device;
    device.paperWidthMm = static_cast<int32_t>(std::lround(paper.width()));
    device.paperHeightMm = static_cast<int32_t>(std::lround(paper.height()));
    device.printerDpiX = printer.logicalDpiX();
    device.printerDpiY = printer.logicalDpiY();
    device.displayDpiX = displayDpi.width();
    device.displayDpiY = displayDpi.height();
    const gprintLayout layout = layOutPrint(image.width(), image.height(), device, setup);

    QPainter painter(&printer);
    const gwindowRect& p = layout.printable;
    // Pages count from 1; the painter opened on the printer already stands on page 1, so newPage
    // is called only between pages.
    for (int32_t page = 1; page <= layout.pages(); ++page) {
        if (page > 1) printer.newPage();
        // On each page only the part of the placed image that falls inside the printable rectangle
        // is painted.
        painter.setClipRect(QRect(p.x, p.y, p.width, p.height));
        const gwindowRect placed = layout.imageOnPage(page);
        painter.drawImage(QRect(placed.x, placed.y, placed.width, placed.height), image);
    }
    return layout;
}

}  // namespace korval
