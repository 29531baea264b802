// guplinkCommands: what the station answers to a RERoz request addressed to one of
// its uplink lines: 'U' (the sign-on session, sign-on, sign-off), 'A' (acknowledge
// the alarms) and the commands the station's REQUEST declarations define.
//
// Threads: every line's thread calls answer. The station at work is attached and
// detached by the thread that owns it, under this object's lock ("the programs'
// lock"), which a command holds while it looks up and starts its handler, while
// a fixed reply reads its registers (their atomics, as programs read them: the
// processing queue is never waited for) and while the acknowledgement it posted
// runs on the processing queue; a program's answer is waited for after the lock
// is released. The lock comes before the security
// lock: nothing under the security lock calls in here.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/gguarded.h"
#include "uplink/frameReader.h"
#include "uplink/replyFrame.h"

namespace korval {

class geventSink;
class goperatorOperations;
class gsecurity;
class gstation;
class sclThreadConsole;

// The station at work that commands reach; all three outlive the attachment.
struct guplinkStation {
    gstation& station;
    goperatorOperations& operations;
    sclThreadConsole& programConsole;  // given to the request tasks (their errors come back here)
};

// Which line asks: its port (the sign-on source) and its user level.
struct guplinkLineIdentity {
    std::string port;
    int32_t userLevel = 1;
};

class guplinkCommands {
public:
    // security: null when the station has no users (nobody can sign on); events:
    // where the errors of command programs are logged.
    guplinkCommands(gsecurity* security, geventSink& events) : security_(security), events_(events) {}

    // Null detaches; waits for a command that holds the station to let go of it.
    void attach(const guplinkStation* station);

    // The reply to request from line. A program-defined command waits for its
    // program's answer, giving up (nothing) once stopping() holds.
    std::optional<guplinkReply> answer(const guplinkLineIdentity& line, const guplinkRequest& request,
                                       const std::function<bool()>& stopping);

    // A line closing signs off the user signed on through it, if any.
    void signOffLine(const std::string& port);

    // 'U' alone: the session as the line sees it ("-", 'L', 'R', 'N' or
    // "U<name>:<level>").
    std::string sessionText(const guplinkLineIdentity& line) const;

private:
    guplinkReply userCommand(const guplinkLineIdentity& line, std::string_view data);
    guplinkReply signOn(const guplinkLineIdentity& line, std::string_view text);
    guplinkReply acknowledge(const guplinkLineIdentity& line, std::string_view data);
    std::optional<guplinkReply> declaredCommand(std::string_view data, const std::function<bool()>& stopping);

    gsecurity* const security_;
    geventSink& events_;
    gguarded<const guplinkStation*> station_{nullptr};
};

}  // namespace korval
