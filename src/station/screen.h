// gscreen: a graphic page of the station: its drawn objects in drawing order, its
// indicators (a second list, newest first), its controls and acknowledge control,
// its bounds, background and flags. Each object keyword opens the object's block.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "station/graphicObject.h"
#include "station/screenControl.h"
#include "station/screenValues.h"
#include "stationfile/declaredObject.h"

namespace korval {

class gstation;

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
};

}  // namespace korval
