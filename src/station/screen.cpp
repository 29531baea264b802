// gscreen: the SCREEN keywords, groups, and the objects its keywords open.
#include "station/screen.h"

#include "station/declarationValues.h"
#include "station/drawnShapes.h"
#include "station/screenIndicators.h"
#include "station/stationKeywordIds.h"
#include "station/valueFields.h"

namespace korval {

namespace {

// The object a keyword opens, or null when the keyword opens none.
std::unique_ptr<ggraphicObject> makeObject(gscreen& screen, int32_t id) {
    switch (id) {
        case kwELLIPSE: return std::make_unique<gboxShape>(screen, gdrawnKind::ellipse);
        case kwRECTANGLE: return std::make_unique<gboxShape>(screen, gdrawnKind::rectangle);
        case kwLINE: return std::make_unique<gpointsShape>(screen, gdrawnKind::line);
        case kwSPLINE: return std::make_unique<gpointsShape>(screen, gdrawnKind::spline);
        case kwTEXT: return std::make_unique<gtextShape>(screen, gdrawnKind::text);
        case kwLABEL: return std::make_unique<gtextShape>(screen, gdrawnKind::label);
        case kwBITMAP: return std::make_unique<gbitmapShape>(screen);
        case kwSTRING_IND: return std::make_unique<gstringIndicator>(screen, gdrawnKind::stringIndicator);
        case kwDIGITAL_IND: return std::make_unique<gdigitalIndicator>(screen);
        case kwANALOG_IND: return std::make_unique<ganalogIndicator>(screen);
        default: return nullptr;
    }
}

// The shape a state indicator is drawn as, by its value.
std::optional<gdrawnKind> shapeOf(const gstr& value) {
    int32_t id = 0;
    if (firstField(lookupValueKeyword, value, id) != fieldLast) return std::nullopt;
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
            if (!value.isEmpty()) return greceiveResult::badValue;
            ++groupDepth_;
            return greceiveResult::accepted;
        case kwEND: return groupDepth_ > 0 ? closeGroup(value) : gdeclaredObject::receiveKeyword(id, value);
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
            greceiveResult result = formOnce(value, boundsGiven_, rectangleValue);
            if (result == greceiveResult::accepted) bounds_ = *boundsGiven_;
            return result;
        }
        case kwBACKGROUND: return formOnce(value, background_, colourValue);
        case kwIN_MENU: return yesNoOnce(value, inMenu_);
        case kwLOCAL: return yesNoOnce(value, local_);
        case kwSHOW: return yesNoOnce(value, show_);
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
    if (value.isEmpty()) {
        openBlock(*control);
    } else if (greceiveResult result = control->nameProgram(value); result != greceiveResult::accepted) {
        return result;
    }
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

greceiveResult gscreen::openObject(int32_t id, const gstr& value) {
    if (id == kwBISTATE_IND || id == kwMULTISTATE_IND) return openStateIndicator(id, value);
    std::unique_ptr<ggraphicObject> object = makeObject(*this, id);
    if (!object) return gdeclaredObject::receiveKeyword(id, value);
    if (!value.isEmpty()) return greceiveResult::badValue;
    bool indicator = dynamic_cast<gindicator*>(object.get()) != nullptr;
    adopt(std::move(object), indicator);
    return greceiveResult::accepted;
}

greceiveResult gscreen::openStateIndicator(int32_t id, const gstr& value) {
    std::optional<gdrawnKind> shape = shapeOf(value);
    if (!shape) return greceiveResult::badValue;
    auto kind = id == kwBISTATE_IND ? gdrawnKind::bistateIndicator : gdrawnKind::multistateIndicator;
    adopt(std::make_unique<gstateIndicator>(*this, kind, *shape), true);
    return greceiveResult::accepted;
}

void gscreen::adopt(std::unique_ptr<ggraphicObject> object, bool indicator) {
    openBlock(*object);
    if (indicator) indicators_.insert(indicators_.begin(), object.get());
    objects_.push_back(std::move(object));
}

}  // namespace korval
