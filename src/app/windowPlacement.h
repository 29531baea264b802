// The main window's placement kept between runs: where it was, whether it and its
// child windows were maximised, and the screen it was saved on; a saved placement
// is scaled to a screen whose size changed since.
#pragma once

#include <cstdint>

namespace korval {

class gsettingsStore;

struct gwindowRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    bool operator==(const gwindowRect&) const = default;
};

struct gscreenSize {
    int32_t width = 0;
    int32_t height = 0;

    bool operator==(const gscreenSize&) const = default;
};

// The saved placement ("General" PosX, PosY, SizeX, SizeY, MaximizeApp,
// MaximizeDoc; "Control Bars\0000-Summary" ScreenCX, ScreenCY; the application
// key's VirtualScreenX, VirtualScreenY). A negative PosX means none was saved.
struct gwindowPlacement {
    gwindowRect frame{-1, -1, -1, -1};
    bool maximizeApp = false;
    bool maximizeDoc = false;
    gscreenSize savedScreen;    // the screen the frame was saved on
    gscreenSize virtualScreen;  // the virtual screen the layout was saved for

    bool isSaved() const { return frame.x >= 0; }

    // Absent sizes of the screen default to current.
    static gwindowPlacement read(const gsettingsStore& user, gscreenSize current);
    // What the frame writes at exit, with the screen it is on now.
    void write(gsettingsStore& user, gscreenSize current) const;
};

// The saved frame on the current screen: in each direction where the screen's size
// differs from the saved one, position and size are scaled by current / saved
// (multiply, then divide, rounded to the nearest). A saved size of 0 scales nothing.
gwindowRect scalePlacement(gwindowRect saved, gscreenSize savedScreen, gscreenSize current);

}  // namespace korval
