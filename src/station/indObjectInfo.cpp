// gindObjectInfo: a state's look, limited to the keywords of its shape.
#include "station/indObjectInfo.h"

#include "stationfile/declarationValues.h"
#include "stationfile/stationKeywordIds.h"

namespace korval {

// Only the shape given at construction decides; a shape outside the six listed takes no keyword at
// all.
bool gindObjectInfo::takes(int32_t id) const {
    switch (shape_) {
        case gdrawnKind::ellipse:
        case gdrawnKind::rectangle: return id == kwFILL_STYLE || id == kwLINE_STYLE;
        case gdrawnKind::line:
        case gdrawnKind::spline: return id == kwLINE_STYLE;
        case gdrawnKind::text: return id == kwSTYLE || id == kwTEXT;
        case gdrawnKind::bitmap: return id == kwIMAGE;
        default: return false;
    }
}

greceiveResult gindObjectInfo::receiveKeyword(int32_t id, const gstr& value) {
    // Keywords outside the shape's set go to the base receiver, which gives the answer for them.
    if (!takes(id)) return gkeywordReceiver::receiveKeyword(id, value);
    switch (id) {
        case kwFILL_STYLE: return formOnce(value, fill_, fillStyleValue);
        case kwLINE_STYLE: return formOnce(value, line_, lineStyleValue);
        case kwSTYLE: return formOnce(value, textStyle_, textStyleValue);
        case kwTEXT: return singleFieldOnce(value, text_);
        // Past the four ids above, takes admits only IMAGE, so this branch hands an IMAGE value to
        // the owner to resolve into image_.
        default: return owner_.imageOf(value, image_);
    }
}

}  // namespace korval
