// Printing a screen's image: the page setup applied to the printer, then each page
// painted with its tile of the image, as the print layout places it.
#pragma once

#include <QImage>
#include <QSize>

#include "app/printLayout.h"

class QPrinter;

namespace korval {

// The paper's size and orientation of setup given to printer, which then prints
// from the paper's corner (its margins are the setup's own).
void applyPageSetup(QPrinter& printer, const gpageSetup& setup);

// Paints image (of a display with displayDpi) on printer, page after page; the
// layout it used.
gprintLayout printScreenImage(QPrinter& printer, const QImage& image, const gpageSetup& setup, QSize displayDpi);

}  // namespace korval
