// gexchange: one exchange a station program asks of a port (SENDCMD, SENDREPLY,
// SENDSTR, SENDBIN), which the port's own thread runs between its polls, so that
// one sender only ever talks on a line. The program waits for its completion: the
// text received, or the text of what went wrong.
#pragma once

#include <functional>
#include <string>

#include "drivers/portState.h"
#include "foundation/gevent.h"

namespace korval {

class gdriver;
struct gdriverCommand;
class gdriverResponse;

struct gexchangeRequest {
    std::string caller;  // the program's display name, for the capture texts
    // With a command: that request of the driver, run as a poll of it is (its
    // response decoded, its failures counted). Without: bytes sent as they are,
    // and, with a driver and a response, that response of the driver awaited.
    const gdriver* driver = nullptr;
    const gdriverCommand* command = nullptr;
    std::string bytes;
    gdriverResponse* response = nullptr;
};

struct gexchangeResult {
    gtransactionStatus status = gtransactionStatus::portClosed;
    std::string received;  // the response's data, or what came before a failure
    std::string error;     // empty after a success
};

// The error text of an exchange that ended with status; empty for a success.
std::string exchangeErrorText(gtransactionStatus status);

// Shared by the program that waits and the port's thread that completes it, so
// that a program forced to end may leave while its exchange is still queued.
class gexchange {
public:
    explicit gexchange(gexchangeRequest request) : request_(std::move(request)) {}

    const gexchangeRequest& request() const { return request_; }
    // The port's thread, once.
    void complete(gtransactionStatus status, std::string received);
    // Waits for the completion; false when cutShort answered true first (it is
    // asked every few milliseconds). The result is read only after a true.
    bool waitUnless(const std::function<bool()>& cutShort) const;
    const gexchangeResult& result() const { return result_; }

private:
    gexchangeRequest request_;
    gexchangeResult result_;  // written before done_ is set, read after
    gevent done_;
};

}  // namespace korval
