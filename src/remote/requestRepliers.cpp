// The repliers of remote requests.
#include "remote/requestRepliers.h"

#include <string>

#include "remote/remoteRequests.h"
#include "scl/sclError.h"
#include "scl/sclTask.h"

namespace korval {

gstr scriptErrorText(const sclTask& task, const sclError& error) {
    const std::string text = "error " + std::to_string(sclErrorNumber(error.number)) + " line " +
                             std::to_string(task.lineOf(error.position)) + ": " + sclErrorText(error.number);
    return gstr(std::string_view(text));
}

grequestReplier::grequestReplier(std::shared_ptr<gpeerLink> link, uint32_t requestId)
    : link_(std::move(link)), requestId_(requestId) {}

grequestReplier::~grequestReplier() {
    // A replier destroyed without a final reply sends ended with empty text, so the requester's
    // loop still receives its last reply.
    if (!answeredLast_) sendLast(greplyKind::ended, {});
}

void grequestReplier::sendLast(greplyKind kind, const gstr& text) {
    // The flag is set before sending, so if the send throws, the destructor does not try a second
    // final reply.
    answeredLast_ = true;
    link_->send([&](fbyteStream& out) { writeRemoteReply(out, {requestId_, kind, text}); });
}

void grequestReplier::refuse(const gstr& why) { sendLast(greplyKind::refused, why); }

void grequestReplier::answer(sclRtsKind kind, const gstr& text) {
    // Any kind other than send becomes errorAnswer. Neither kind is final, and answeredLast_ stays
    // unchanged.
    const greplyKind replyKind = kind == sclRtsKind::send ? greplyKind::answer : greplyKind::errorAnswer;
    link_->send([&](fbyteStream& out) { writeRemoteReply(out, {requestId_, replyKind, text}); });
}

void grequestReplier::reportError(const sclTask& task, const sclError& error) {
    // The failed reply is final and carries the error number, the line and the error text.
    sendLast(greplyKind::failed, scriptErrorText(task, error));
}

}  // namespace korval
