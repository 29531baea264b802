// The requesting side of a remote request (connection kind 4): connect, send one
// request, and hand each reply to the caller until the last one.
#pragma once

#include <chrono>
#include <functional>

#include "net/socketAddress.h"
#include "remote/remoteRequests.h"

namespace korval {

// Throws fsocketError when the station cannot be reached, closes before the last
// reply, or sends none within timeout of the one before.
void sendRemoteRequest(const gsocketAddress& station, const gremoteRequest& request,
                       const std::function<void(const gremoteReply&)>& onReply,
                       std::chrono::milliseconds timeout);

}  // namespace korval
