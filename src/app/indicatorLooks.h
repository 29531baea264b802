// What an indicator shows at this moment: the look of a state indicator's shape
// and the text and text style of a value indicator, from its register's state and
// value and the blink phase; and the text of a LABEL. Read on the drawing thread
// while the processing queue changes the registers (their state is atomic).
#pragma once

#include <optional>
#include <string>

#include "station/screenValues.h"

namespace korval {

class gindObjectInfo;
class gstateIndicator;
class gstringIndicator;
class gtextShape;
class gregister;

// The blink phase: on shows the indicator's look for its state, off its blink look.
enum class gblinkPhase { on, off };

// The state block to draw, or null to draw nothing: MASKED_STATE while the register
// is masked, ERROR_STATE while it is otherwise unavailable (each when declared);
// while it blinks in the off phase BLINK_STATE (nothing without one); else a
// BISTATE_IND's ON_STATE or OFF_STATE by its alarm condition, a MULTISTATE_IND's
// STATE block of the register's value.
const gindObjectInfo* stateLook(const gstateIndicator& indicator, gblinkPhase phase);

struct gvalueShown {
    gtextStyle style;
    std::string text;  // prefix, value and suffix; empty when nothing is drawn
};

// The same choice among the text styles of a value indicator (ON_STYLE for an
// abnormal value, OFF_STYLE for a normal one, ON_STYLE standing in for any look
// not declared); PREFIX2 and SUFFIX2 replace PREFIX and SUFFIX for an abnormal
// value when given. Without a register nothing is shown.
std::optional<gvalueShown> valueLook(const gstringIndicator& indicator, gblinkPhase phase);

// The value as its indicator writes it: a digital one in its BASE and WIDTH, or
// its declared text for that value; an analog one times FACTOR plus OFFSET with
// PRECISION decimals (the register's own by default) and PLUS_SIGN; empty while
// the register has no value.
std::string indicatorValueText(const gstringIndicator& indicator);

// A LABEL's TEXT, else its register's display name, then its SUFFIX.
std::string labelText(const gtextShape& label);

}  // namespace korval
