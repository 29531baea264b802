// Laying a screen's image out on printed pages, and the page setup's settings.
#include "app/printLayout.h"

#include <algorithm>

#include "platform/settingsFlag.h"
#include "platform/settingsStore.h"

namespace korval {

namespace {

constexpr const char* pageSetupKey = "Settings\\PageSetup";

// Millimetres to thousandths of an inch, as the paper size is measured.
int64_t thousandths(int32_t mm) { return static_cast<int64_t>(mm) * 10000 / 254; }

int32_t toPixels(int64_t thou, int32_t dpi) { return static_cast<int32_t>(thou * dpi / 1000); }

// The smallest count of tiles of size tile that holds length (at least one).
int32_t tilesFor(int32_t length, int32_t tile) { return tile > 0 ? std::max(1, (length + tile - 1) / tile) : 1; }

}  // namespace

gprintLayout layOutPrint(int32_t width, int32_t height, const gprintDevice& device, const gpageSetup& setup) {
    gprintLayout layout;
    // Worked example, an A4 sheet of 210 × 297 mm: 2100000 / 254 gives 8267 thousandths wide and
    // 2970000 / 254 gives 11692 high. The fractions are dropped.
    const int64_t paperW = thousandths(device.paperWidthMm);
    const int64_t paperH = thousandths(device.paperHeightMm);
    // At 600 dpi a 500-thousandths margin gives 500 × 600 / 1000 = 300 px. Right and bottom are
    // measured from the paper's far edge, so on A4 right = 7767 × 0.6 = 4660 and bottom = 6715,
    // which gives pw 4360 and ph 6415.
    const int32_t left = toPixels(setup.marginLeft, device.printerDpiX);
    const int32_t top = toPixels(setup.marginTop, device.printerDpiY);
    const int32_t right = toPixels(paperW - setup.marginRight, device.printerDpiX);
    const int32_t bottom = toPixels(paperH - setup.marginBottom, device.printerDpiY);
    // Margins wider than the paper would make a negative size. The floor of 1 keeps the rectangle
    // positive and keeps tilesFor from dividing by zero.
    layout.printable = {left, top, std::max(1, right - left), std::max(1, bottom - top)};
    const int32_t pw = layout.printable.width;
    const int32_t ph = layout.printable.height;

    // Fit example: a 1280 × 1024 image on A4 gives 4360 × 1024 ≤ 6415 × 1280, so the width
    // decides: 4360 wide and 1024 × 4360 / 1280 = 3488 high. An image with a zero or negative side
    // never takes the fit branch.
    if (setup.fitToPage && width > 0 && height > 0) {
        // The aspect ratio kept: whichever side reaches the rectangle first decides.
        if (static_cast<int64_t>(pw) * height <= static_cast<int64_t>(ph) * width) {
            layout.imageWidth = pw;
            layout.imageHeight = static_cast<int32_t>(static_cast<int64_t>(height) * pw / width);
        } else {
            layout.imageHeight = ph;
            layout.imageWidth = static_cast<int32_t>(static_cast<int64_t>(width) * ph / height);
        }
    } else {
        // Without fitting, the image is scaled from display dpi to printer dpi: 1280 × 600 / 96 =
        // 8000 and 1024 × 600 / 96 = 6400. A display dpi of zero is treated as 1.
        layout.imageWidth = static_cast<int32_t>(static_cast<int64_t>(width) * device.printerDpiX /
                                                 std::max(1, device.displayDpiX));
        layout.imageHeight = static_cast<int32_t>(static_cast<int64_t>(height) * device.printerDpiY /
                                                  std::max(1, device.displayDpiY));
    }
    // With 8000 px across 4360-px tiles, (8000 + 4359) / 4360 gives 2 pages across, and 6400 px in
    // 6415 gives 1 page down. An empty image still gets one page.
    layout.across = tilesFor(layout.imageWidth, pw);
    layout.down = tilesFor(layout.imageHeight, ph);
    // Centring spreads the unused part of the strip of tiles evenly: (2 × 4360 − 8000) / 2 = 360
    // and (6415 − 6400) / 2 = 7.
    if (setup.centreHorizontally) layout.offsetX = (layout.across * pw - layout.imageWidth) / 2;
    if (setup.centreVertically) layout.offsetY = (layout.down * ph - layout.imageHeight) / 2;
    return layout;
}

gwindowRect gprintLayout::imageOnPage(int32_t page) const {
    // Pages are numbered from 1, row by row. With across = 2, page 2 is column 1 of row 0, so x =
    // 300 + 360 − 4360 = −3700, which brings the image's right part under the printable rectangle.
    const int32_t column = (page - 1) % across;
    const int32_t row = (page - 1) / across;
    return {printable.x + offsetX - column * printable.width, printable.y + offsetY - row * printable.height,
            imageWidth, imageHeight};
}

gpageSetup gpageSetup::read(const gsettingsStore& user) {
    gpageSetup s;
    // A missing key keeps the default of 500, and a negative stored margin is raised to 0.
    s.marginLeft = std::max(0, user.readNumber(pageSetupKey, "MarginLeft", s.marginLeft));
    s.marginTop = std::max(0, user.readNumber(pageSetupKey, "MarginTop", s.marginTop));
    s.marginRight = std::max(0, user.readNumber(pageSetupKey, "MarginRight", s.marginRight));
    s.marginBottom = std::max(0, user.readNumber(pageSetupKey, "MarginBottom", s.marginBottom));
    s.fitToPage = readSettingsFlag(user, pageSetupKey, "FitToPage", s.fitToPage);
    s.centreHorizontally = readSettingsFlag(user, pageSetupKey, "CenterHorizontally", s.centreHorizontally);
    s.centreVertically = readSettingsFlag(user, pageSetupKey, "CenterVertically", s.centreVertically);
    s.landscape = readSettingsFlag(user, pageSetupKey, "Landscape", s.landscape);
    // The paper size is read as stored, with no range applied.
    s.paperSize = user.readNumber(pageSetupKey, "PaperSize", s.paperSize);
    return s;
}

void gpageSetup::write(gsettingsStore& user) const {
    // The defaults are given to writeSettingsFlag with each flag. The margins and the paper size
    // are written as plain numbers.
    const gpageSetup defaults;
    user.writeNumber(pageSetupKey, "MarginLeft", marginLeft);
    user.writeNumber(pageSetupKey, "MarginTop", marginTop);
    user.writeNumber(pageSetupKey, "MarginRight", marginRight);
    user.writeNumber(pageSetupKey, "MarginBottom", marginBottom);
    writeSettingsFlag(user, pageSetupKey, "FitToPage", fitToPage, defaults.fitToPage);
    writeSettingsFlag(user, pageSetupKey, "CenterHorizontally", centreHorizontally, defaults.centreHorizontally);
    writeSettingsFlag(user, pageSetupKey, "CenterVertically", centreVertically, defaults.centreVertically);
    writeSettingsFlag(user, pageSetupKey, "Landscape", landscape, defaults.landscape);
    user.writeNumber(pageSetupKey, "PaperSize", paperSize);
}

}  // namespace korval
