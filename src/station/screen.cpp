// gscreen: the SCREEN keywords, groups, and the objects its keywords open.
#include "station/screen.h"

#include "station/declarationValues.h"
#include "station/drawnShapes.h"
#include "station/stationKeywordIds.h"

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
        default: return nullptr;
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
        default: return openObject(id, value);
    }
}

greceiveResult gscreen::openObject(int32_t id, const gstr& value) {
    std::unique_ptr<ggraphicObject> object = makeObject(*this, id);
    if (!object) return gdeclaredObject::receiveKeyword(id, value);
    if (!value.isEmpty()) return greceiveResult::badValue;
    openBlock(*object);
    objects_.push_back(std::move(object));
    return greceiveResult::accepted;
}

}  // namespace korval
