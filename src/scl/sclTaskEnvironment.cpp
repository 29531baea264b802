// The base behaviour of a task's environment: the operations a kind does not
// provide are internal errors.
#include "scl/sclTaskEnvironment.h"

namespace korval {

namespace {

// Throws the message as a bare const char*, not an sclError, so script error handling does not
// take it; the thread task's runner catches const char* on its own and prints it as an internal
// error. [[noreturn]] lets the overrides below that return a value end without a return statement.
[[noreturn]] void notProvided(const char* message) { throw message; }

}  // namespace

bool sclTaskEnvironment::wait(uint32_t) { notProvided("sclTaskEnvironment::wait() was called"); }

bool sclTaskEnvironment::waitUnlessAsked(uint32_t) {
    notProvided("sclTaskEnvironment::waitUnlessAsked() was called");
}

void sclTaskEnvironment::doPrint(sclPrintKind, const gstr&) { notProvided("sclTaskEnvironment::doPrint() was called"); }

bool sclTaskEnvironment::doConfirm(sclQuestionStyle, const gstr&) {
    notProvided("sclTaskEnvironment::doConfirm() was called");
}

bool sclTaskEnvironment::doInput(const gstr&, gstr&) { notProvided("sclTaskEnvironment::doInput() was called"); }

int32_t sclTaskEnvironment::doDialog(gdialogForm&) { notProvided("sclTaskEnvironment::doDialog() was called"); }

void sclTaskEnvironment::writeRerozData(sclBusAnswer, const gstr&) { notProvided("sclTaskEnvironment::writeRerozData() was called"); }

void sclTaskEnvironment::doRtsMessage(sclRtsKind, const gstr&) {
    notProvided("sclTaskEnvironment::doRtsMessage() was called");
}

// A reference can be returned without any object to refer to, since notProvided never returns.
const gstr& sclTaskEnvironment::getBuffer() { notProvided("sclTaskEnvironment::getBuffer() was called"); }

gstr sclTaskEnvironment::getTriggerName() { notProvided("sclTaskEnvironment::getTriggerName() was called"); }

gstr sclTaskEnvironment::getTriggerDriverName() {
    notProvided("sclTaskEnvironment::getTriggerDriverName() was called");
}

gstr sclTaskEnvironment::getTriggerMessageName() {
    notProvided("sclTaskEnvironment::getTriggerMessageName() was called");
}

// Kinds that start programs from a remote request override this together with the other trigger
// queries; every other kind reaches this throw.
gstr sclTaskEnvironment::getRtsParameter(uint32_t) { notProvided("sclTaskEnvironment::getRtsParameter() was called"); }

}  // namespace korval
