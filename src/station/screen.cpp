// gscreen: the SCREEN keywords, groups, and the objects its keywords open.
#include "station/screen.h"

#include <algorithm>

#include "station/drawnShapes.h"
#include "station/screenIndicators.h"
#include "station/station.h"
#include "stationfile/declarationValues.h"
#include "stationfile/stationKeywordIds.h"
#include "stationfile/valueFields.h"

namespace korval {

namespace {

// The kind of object a keyword opens, when it opens one.
std::optional<gdrawnKind> drawnKindOfKeyword(int32_t id) {
    // BISTATE_IND and MULTISTATE_IND are absent: openObject sends them to openStateIndicator
    // first, as their value names a shape. Unlisted keywords yield nullopt and go on to
    // gdeclaredIn.
    switch (id) {
        case kwELLIPSE: return gdrawnKind::ellipse;
        case kwRECTANGLE: return gdrawnKind::rectangle;
        case kwLINE: return gdrawnKind::line;
        case kwSPLINE: return gdrawnKind::spline;
        case kwTEXT: return gdrawnKind::text;
        case kwLABEL: return gdrawnKind::label;
        case kwBITMAP: return gdrawnKind::bitmap;
        case kwSTRING_IND: return gdrawnKind::stringIndicator;
        case kwDIGITAL_IND: return gdrawnKind::digitalIndicator;
        case kwANALOG_IND: return gdrawnKind::analogIndicator;
        default: return std::nullopt;
    }
}

// The shape a state indicator is drawn as, by its value.
std::optional<gdrawnKind> shapeOf(const gstr& value) {
    int32_t id = 0;
    // The value must be one keyword and nothing more; if firstField does not report fieldLast, the
    // result is nullopt, which openStateIndicator turns into badValue.
    if (firstField(lookupValueKeyword, value, id) != fieldLast) return std::nullopt;
    // Only these six kinds can be a state indicator's shape; LABEL or an indicator keyword as the
    // value also gives nullopt.
    switch (id) {
        case kwBITMAP: return gdrawnKind::bitmap;
        case kwELLIPSE: return gdrawnKind::ellipse;
        case kwLINE: return gdrawnKind::line;
        case kwRECTANGLE: return gdrawnKind::rectangle;
        case kwSPLINE: return gdrawnKind::spline;
        case kwTEXT: return gdrawnKind::text;
        default: return std::nullopt;
    }
}

}  // namespace

greceiveResult gscreen::receiveKeyword(int32_t id, const gstr& value) {
    switch (id) {
        case kwGROUP:
            // GROUP takes no value; it only deepens the nesting that END and the CONTROL and
            // ACK_CONTROL rules below look at.
            if (!value.isEmpty()) return greceiveResult::badValue;
            ++groupDepth_;
            return greceiveResult::accepted;
        // END closes the innermost open group first and reaches gdeclaredIn only at depth zero:
        // GROUP, GROUP, END, END, END goes 2, 1, 0 and passes on the third END alone.
        case kwEND: return groupDepth_ > 0 ? closeGroup(value) : gdeclaredIn::receiveKeyword(id, value);
        case kwGRID: return greceiveResult::accepted;
        default: return screenKeyword(id, value);
    }
}

greceiveResult gscreen::closeGroup(const gstr& value) {
    if (!value.isEmpty()) return greceiveResult::badValue;
    --groupDepth_;
    return greceiveResult::accepted;
}

greceiveResult gscreen::screenKeyword(int32_t id, const gstr& value) {
    switch (id) {
        case kwBOUNDS: {
            // boundsGiven_ is the once-only slot that formOnce checks; bounds_ takes a copy only
            // on success, so bounds() keeps the unset coordinates until a BOUNDS is accepted.
            greceiveResult result = formOnce(value, boundsGiven_, rectangleValue);
            if (result == greceiveResult::accepted) bounds_ = *boundsGiven_;
            return result;
        }
        case kwBACKGROUND: return formOnce(value, background_, colourValue);
        case kwIN_MENU: return yesNoOnce(value, inMenu_);
        case kwLOCAL: return yesNoOnce(value, local_);
        case kwSHOW: return yesNoOnce(value, show_);
        // CONTROL2 opens a control at any group depth, while CONTROL and ACK_CONTROL inside a
        // group are answered unknown.
        case kwCONTROL2: return openControl(value);
        case kwCONTROL:
            if (groupDepth_ > 0) return greceiveResult::unknown;
            return openControl(value);
        case kwACK_CONTROL:
            if (groupDepth_ > 0) return greceiveResult::unknown;
            return openAckControl(value);
        default: return openObject(id, value);
    }
}

greceiveResult gscreen::openAckControl(const gstr& value) {
    if (ackControl_) return greceiveResult::twice;
    auto control = std::make_unique<gackControl>(station());
    // An empty value opens a block for PROGRAM and ARGUMENT lines; a value instead names the
    // program at once, with no block and so no arguments.
    if (value.isEmpty()) {
        openBlock(*control);
    } else if (greceiveResult result = control->nameProgram(value); result != greceiveResult::accepted) {
        return result;
    }
    // Kept only now, so a failed program name leaves ackControl_ null and a later ACK_CONTROL may
    // still try.
    ackControl_ = std::move(control);
    return greceiveResult::accepted;
}

greceiveResult gscreen::openControl(const gstr& value) {
    int32_t id = 0;
    if (firstField(lookupValueKeyword, value, id) != fieldLast) return greceiveResult::badValue;
    gcontrolKind kind;
    switch (id) {
        case kwNETWORK: kind = gcontrolKind::network; break;
        case kwPROGRAM: kind = gcontrolKind::program; break;
        case kwSCREEN: kind = gcontrolKind::screen; break;
        default: return greceiveResult::badValue;
    }
    controls_.push_back(std::make_unique<gscreenControl>(*this, kind));
    openBlock(*controls_.back());
    return greceiveResult::accepted;
}

std::unique_ptr<ggraphicObject> gscreen::makeObject(gdrawnKind kind, gdrawnKind shape) {
    switch (kind) {
        case gdrawnKind::bitmap: return std::make_unique<gbitmapShape>(*this);
        case gdrawnKind::ellipse:
        case gdrawnKind::rectangle: return std::make_unique<gboxShape>(*this, kind);
        case gdrawnKind::line:
        case gdrawnKind::spline: return std::make_unique<gpointsShape>(*this, kind);
        case gdrawnKind::text:
        case gdrawnKind::label: return std::make_unique<gtextShape>(*this, kind);
        case gdrawnKind::stringIndicator: return std::make_unique<gstringIndicator>(*this, kind);
        case gdrawnKind::digitalIndicator: return std::make_unique<gdigitalIndicator>(*this);
        case gdrawnKind::analogIndicator: return std::make_unique<ganalogIndicator>(*this);
        case gdrawnKind::bistateIndicator:
        case gdrawnKind::multistateIndicator: return std::make_unique<gstateIndicator>(*this, kind, shape);
        case gdrawnKind::control: break;
    }
    // Reached only for gdrawnKind::control: buttons are built by openControl and readOverlays,
    // never here.
    throw "buttons are not drawn objects in gscreen::makeObject()";
}

greceiveResult gscreen::openObject(int32_t id, const gstr& value) {
    if (id == kwBISTATE_IND || id == kwMULTISTATE_IND) return openStateIndicator(id, value);
    std::optional<gdrawnKind> kind = drawnKindOfKeyword(id);
    if (!kind) return gdeclaredIn::receiveKeyword(id, value);
    if (!value.isEmpty()) return greceiveResult::badValue;
    // isIndicatorKind decides whether the object also joins indicators_; a drawn shape goes to
    // objects_ only.
    adopt(makeObject(*kind, *kind), isIndicatorKind(*kind));
    return greceiveResult::accepted;
}

greceiveResult gscreen::openStateIndicator(int32_t id, const gstr& value) {
    // For example BISTATE_IND ELLIPSE builds a bistate gstateIndicator drawn as an ellipse; an
    // empty or unknown shape is badValue.
    std::optional<gdrawnKind> shape = shapeOf(value);
    if (!shape) return greceiveResult::badValue;
    auto kind = id == kwBISTATE_IND ? gdrawnKind::bistateIndicator : gdrawnKind::multistateIndicator;
    adopt(makeObject(kind, *shape), true);
    return greceiveResult::accepted;
}

void gscreen::adopt(std::unique_ptr<ggraphicObject> object, bool indicator) {
    openBlock(*object);
    // Front insertion keeps indicators_ newest first while objects_ keeps declaration order:
    // indicators A, B, C give objects_ A, B, C and indicators_ C, B, A, the order transmitObjects
    // writes and placeIndicator undoes.
    if (indicator) indicators_.insert(indicators_.begin(), object.get());
    objects_.push_back(std::move(object));
}

void gscreen::addWatcher(gscreenWatcher& watcher) {
    std::lock_guard lock(watcherLock_);
    watchers_.push_back(&watcher);
}

void gscreen::removeWatcher(gscreenWatcher& watcher) {
    std::lock_guard lock(watcherLock_);
    std::erase(watchers_, &watcher);
}

void gscreen::tellWatchers(const gindicator& indicator) const {
    std::lock_guard lock(watcherLock_);
    // The lock is held through every call, so removeWatcher waits out a notification in progress;
    // calling addWatcher or removeWatcher from indicatorChanged would block on this non-recursive
    // mutex.
    for (gscreenWatcher* watcher : watchers_) watcher->indicatorChanged(indicator);
}

gscreen* firstScreen(gstation& station) {
    gscreen* first = nullptr;
    gscreen* shown = nullptr;
    // One pass finds both candidates: screens A, B and C with SHOW YES on B and C give B; with no
    // shown screen, A.
    station.screens().forEach([&](gscreen& screen) {
        if (!first) first = &screen;
        if (!shown && screen.shows()) shown = &screen;
    });
    return shown ? shown : first;
}

}  // namespace korval
