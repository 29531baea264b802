// The keywords of screen controls and of the acknowledge control block.
#include "station/screenControl.h"

#include "scl/program.h"
#include "station/screen.h"
#include "station/station.h"
#include "stationfile/declarationValues.h"
#include "stationfile/stationKeywordIds.h"

namespace korval {

greceiveResult programOnce(gstation& station, const gstr& value, gprogram*& out) {
    // A non-null out means the program was named already, so a second naming is twice.
    if (out) return greceiveResult::twice;
    gstr name;
    greceiveResult result = singleField(value, name);
    // Set only when the value is a single field; crossReference finds the program by name or
    // creates it, with the station's undefinedReferences passed along.
    if (result == greceiveResult::accepted) out = station.programs().crossReference(name, station.undefinedReferences());
    return result;
}

greceiveResult gscreenControl::receiveKeyword(int32_t id, const gstr& value) {
    switch (id) {
        case kwBOUNDS: return boundsOnce(value);
        case kwCAPTION: return singleFieldOnce(value, caption_);
        case kwSCREEN_COLOR: return yesNoOnce(value, screenColour_);
        default: return kindKeyword(id, value);
    }
}

greceiveResult gscreenControl::kindKeyword(int32_t id, const gstr& value) {
    // These keywords count only for their control kind; SCREEN on a PROGRAM control, for instance,
    // goes on to ggraphicObject like any other keyword.
    if (control_ == gcontrolKind::screen && id == kwSCREEN) return nameOnce(value, shownScreen_);
    if (control_ == gcontrolKind::screen && id == kwSTATION) return nameOnce(value, stationName_);
    if (control_ == gcontrolKind::program && id == kwPROGRAM) return programOnce(screen().station(), value, program_);
    return ggraphicObject::receiveKeyword(id, value);
}

greceiveResult gackControl::receiveKeyword(int32_t id, const gstr& value) {
    switch (id) {
        case kwPROGRAM: return nameProgram(value);
        case kwARGUMENT: {
            gstr argument;
            greceiveResult result = singleField(value, argument);
            // ARGUMENT may repeat; each accepted one is appended, so arguments keep file order and
            // duplicates stay.
            if (result == greceiveResult::accepted) arguments_.push_back(std::move(argument));
            return result;
        }
        default: return gkeywordReceiver::receiveKeyword(id, value);
    }
}

}  // namespace korval
