// Where a screen's image falls on printed pages: fitted to the printable rectangle
// or at its size on the display, centred or at the top-left corner, and tiled
// across as many pages as it needs, numbered row by row.
#pragma once

#include <cstdint>

#include "app/windowPlacement.h"

namespace korval {

// The page setup kept in the user's settings ("Settings\PageSetup"): margins in
// thousandths of an inch and the placement choices.
struct gpageSetup {
    int32_t marginLeft = 500;
    int32_t marginTop = 500;
    int32_t marginRight = 500;
    int32_t marginBottom = 500;
    bool fitToPage = true;
    bool centreHorizontally = true;
    bool centreVertically = true;
    bool landscape = false;
    int32_t paperSize = 0;  // the printer's paper size id; 0 keeps the printer's own

    bool operator==(const gpageSetup&) const = default;

    static gpageSetup read(const gsettingsStore& user);
    void write(gsettingsStore& user) const;
};

// What the printer and the display tell.
struct gprintDevice {
    int32_t paperWidthMm = 0;
    int32_t paperHeightMm = 0;
    int32_t printerDpiX = 0;
    int32_t printerDpiY = 0;
    int32_t displayDpiX = 96;
    int32_t displayDpiY = 96;
};

// All in printer pixels, from the paper's top-left corner.
struct gprintLayout {
    gwindowRect printable;   // the paper within its margins
    int32_t imageWidth = 0;  // the image as printed, before tiling
    int32_t imageHeight = 0;
    int32_t offsetX = 0;     // the image's corner in the strip of tiles, for centring
    int32_t offsetY = 0;
    int32_t across = 1;
    int32_t down = 1;

    int32_t pages() const { return across * down; }
    // Where the whole image goes on page (from 1) so that its tile falls in the
    // printable rectangle; the page clips to that rectangle.
    gwindowRect imageOnPage(int32_t page) const;
};

// The layout of an image of width × height display pixels.
gprintLayout layOutPrint(int32_t width, int32_t height, const gprintDevice& device, const gpageSetup& setup);

}  // namespace korval
