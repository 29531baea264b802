// The message of each outcome of user administration.
#include "users/userMessages.h"

namespace korval {

// Each outcome returns its own constant from userMessage. Done alone gets an empty text. A number
// of 0 does not mark done by itself, because unknownUser, notSaved and the other texts of our own
// also carry 0.
gnumberedMessage messageOf(guserOutcome outcome) {
    using namespace userMessage;
    switch (outcome) {
    case guserOutcome::done: return {0, {}};
    case guserOutcome::notPermitted: return notPermitted;
    case guserOutcome::notSaved: return notSaved;
    case guserOutcome::unknownUser: return unknownUser;
    case guserOutcome::invalidName: return invalidName;
    case guserOutcome::nameTaken: return nameTaken;
    case guserOutcome::verificationDiffers: return verificationDiffers;
    case guserOutcome::newVerificationDiffers: return newVerificationDiffers;
    case guserOutcome::passwordTooShort: return passwordTooShort;
    case guserOutcome::wrongOldPassword: return wrongOldPassword;
    case guserOutcome::builtInNotRemovable: return builtInNotRemovable;
    case guserOutcome::cannotRemoveYourself: return cannotRemoveYourself;
    case guserOutcome::builtInLevelFixed: return builtInLevelFixed;
    case guserOutcome::ownLevelFixed: return ownLevelFixed;
    case guserOutcome::levelOutOfRange: return levelOutOfRange;
    case guserOutcome::periodOutOfRange: return periodOutOfRange;
    }
    // The switch has a case for each of the 16 enumerators, so this line is reached only for a
    // value outside them, such as one cast from an integer. It gives the same empty message as
    // done.
    return {0, {}};
}

}  // namespace korval
