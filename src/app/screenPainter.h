// Drawing a screen of a loaded station with Qt, in the screen's own coordinates:
// its background, then its drawn objects in declaration order (later ones cover
// earlier ones), then its controls, each only when the level in force reaches the
// object's level; the view, the capture, printing and `korval render` all draw
// through it.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRegion>
#include <cstdint>
#include <vector>

#include "app/indicatorLooks.h"

namespace korval {

class ggraphicObject;
class gprivilegeLevels;
class gscreen;

// Who looks and when: the level in force (1 when nobody is signed on), the levels
// the security settings give each operation (for objects of level 5), and the
// blink phase.
struct gpaintState {
    int32_t levelInForce = 1;
    const gprivilegeLevels& levels;
    gblinkPhase phase = gblinkPhase::on;
};

// The level an object asks for: its USER_LEVEL, or for an operation's level the
// level the security settings require for that operation.
int32_t requiredLevel(const ggraphicObject& object, const gprivilegeLevels& levels);
bool isVisible(const ggraphicObject& object, const gpaintState& state);

// The screen's extent: from its left and top, the absolute differences of its
// sides plus one (640 x 480 when BOUNDS was not given).
QRect screenArea(const gscreen& screen);
// The colour the screen is filled with: its BACKGROUND, else the window colour.
QColor screenBackground(const gscreen& screen);
// What an object may paint, in screen coordinates, its right and bottom edges
// included.
QRect objectArea(const ggraphicObject& object);

// Fills update (screen coordinates) with the background and draws the objects
// that meet it, in one walk however many rectangles it has. The painter's
// coordinates are the screen's: a caller that paints onto a device whose (0, 0)
// is the screen's left and top translates first.
void paintScreen(QPainter& painter, const gscreen& screen, const gpaintState& state, const QRegion& update);
// The whole screen on an image of its full size, pixel (0, 0) its left and top.
QImage renderScreen(const gscreen& screen, const gpaintState& state);

// The areas of the visible indicators that blink now: what a blink tick repaints.
std::vector<QRect> blinkingAreas(const gscreen& screen, const gpaintState& state);

}  // namespace korval
