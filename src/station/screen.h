// gscreen: a graphic page of the station: its drawn objects in drawing order, its
// indicators (a second list, newest first), its controls and acknowledge control,
// its bounds, background and flags. Each object keyword opens the object's block.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "station/graphicObject.h"
#include "station/screenControl.h"
#include "station/screenValues.h"
#include "stationfile/declaredObject.h"

namespace korval {

class gstation;
class gindicator;

// Whoever shows a screen and must hear of its indicators' changes (a register's
// value or alarm state, its blinking). Called on the thread that changed the
// register (the processing queue), under the screen's watcher lock: it may only
// note the change and post work to its own thread, never call the screen back.
class gscreenWatcher {
public:
    virtual ~gscreenWatcher() = default;
    virtual void indicatorChanged(const gindicator& indicator) = 0;
};

// How far a view of the screen is scrolled: pixels from the screen's left and top.
struct gscrollPosition {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const gscrollPosition&) const = default;
};

class gscreen final : public gdeclaredIn<gstation> {
public:
    using gdeclaredIn::gdeclaredIn;
    using gdeclaredIn::station;

    const grecordType* recordType() const override { return &grecordType::of(grecordKind::screen); }
    greceiveResult receiveKeyword(int32_t id, const gstr& value) override;

    // In declaration order, which is the drawing order.
    const std::vector<std::unique_ptr<ggraphicObject>>& objects() const { return objects_; }
    // The indicators among the objects, the last declared first.
    const std::vector<ggraphicObject*>& indicators() const { return indicators_; }

    // In declaration order.
    const std::vector<std::unique_ptr<gscreenControl>>& controls() const { return controls_; }
    // Null without ACK_CONTROL.
    const gackControl* ackControl() const { return ackControl_.get(); }

    // Unset coordinates until BOUNDS.
    const grectangle& bounds() const { return bounds_; }
    const std::optional<gcolour>& background() const { return background_; }
    bool inMenu() const { return inMenu_.value_or(false); }
    bool isLocal() const { return local_.value_or(false); }
    bool shows() const { return show_.value_or(false); }

    // The scroll position of the view shown last: every view stores its own here as
    // it scrolls or resizes, and a new view of the screen opens where it is. Only the
    // user-interface thread reads and writes it.
    gscrollPosition scrollPosition() const { return scroll_; }
    void setScrollPosition(gscrollPosition position) { scroll_ = position; }

    // Watchers are not owned; one removed is never called again once removeWatcher
    // returned, so that it may then go away.
    void addWatcher(gscreenWatcher& watcher);
    void removeWatcher(gscreenWatcher& watcher);
    // Tells every watcher; the indicators call it from their register's thread.
    void tellWatchers(const gindicator& indicator) const;

    // The screen record (screenRecord.h): a LOCAL screen writes nothing. The
    // receiver reads from the title on, the name having named the screen, into a
    // screen not yet defined (else fsocketBadData); it changes nothing unless the
    // whole record is well formed, and then attaches the indicators to their registers.
    void transmitDeclaration(fbyteStream& stream) const;
    void receiveDeclaration(fbyteStream& stream);

private:
    struct receivedObjects;

    // A new object of a drawn kind; a state indicator is drawn as shape.
    std::unique_ptr<ggraphicObject> makeObject(gdrawnKind kind, gdrawnKind shape);
    void transmitObjects(fbyteStream& stream) const;
    void readIndicators(fbyteStream& stream, receivedObjects& received);
    void readOverlays(fbyteStream& stream, receivedObjects& received);
    void placeIndicator(receivedObjects& received);
    void adoptReceived(receivedObjects&& received);
    greceiveResult openObject(int32_t id, const gstr& value);
    greceiveResult openStateIndicator(int32_t id, const gstr& value);
    greceiveResult openAckControl(const gstr& value);
    greceiveResult openControl(const gstr& value);
    // Opens object's block and keeps it, among the indicators too when it is one.
    void adopt(std::unique_ptr<ggraphicObject> object, bool indicator);
    greceiveResult closeGroup(const gstr& value);
    greceiveResult screenKeyword(int32_t id, const gstr& value);

    std::vector<std::unique_ptr<ggraphicObject>> objects_;
    std::vector<ggraphicObject*> indicators_;
    std::vector<std::unique_ptr<gscreenControl>> controls_;
    std::unique_ptr<gackControl> ackControl_;
    std::optional<grectangle> boundsGiven_;
    grectangle bounds_{unsetCoordinate, unsetCoordinate, unsetCoordinate, unsetCoordinate};
    std::optional<gcolour> background_;
    std::optional<bool> inMenu_, local_, show_;
    int32_t groupDepth_ = 0;  // only while the file is read
    gscrollPosition scroll_;
    mutable std::mutex watcherLock_;
    std::vector<gscreenWatcher*> watchers_;  // under watcherLock_
};

// The screen a station opens on: the first in table order that says SHOW YES, else
// the first in table order; null when the station has none.
gscreen* firstScreen(gstation& station);

}  // namespace korval
