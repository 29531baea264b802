// gkeywordReceiver: everything that receives the keyword lines of a declaration,
// the declared objects and the blocks nested inside them. A receiver with an open
// block hands every line to it until the block's own END closes it.
#pragma once

#include <cstdint>

#include "foundation/gstr.h"

namespace korval {

enum class greceiveResult : int {
    accepted = 0,
    closed = 1,      // END closed this receiver
    unknown = 2,     // not a keyword of this receiver
    badValue = 3,
    twice = 4,       // given twice where only once is allowed
    incomplete = 5,  // END reached while incomplete
};

class gkeywordReceiver {
public:
    virtual ~gkeywordReceiver() = default;

    // Hands the line to the innermost open block, or to receiveKeyword. A block's
    // END counts as an accepted line of the receiver that holds it.
    greceiveResult dispatch(int32_t id, const gstr& value);

    // The base accepts only END: an empty value, then finish() and isComplete().
    virtual greceiveResult receiveKeyword(int32_t id, const gstr& value);
    virtual void finish() {}
    virtual bool isComplete() const { return true; }

protected:
    // Lines go to nested until its END; the holder keeps ownership of nested.
    void openBlock(gkeywordReceiver& nested) { delegate_ = &nested; }

private:
    gkeywordReceiver* delegate_ = nullptr;
};

}  // namespace korval
