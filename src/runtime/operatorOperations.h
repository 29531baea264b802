// goperatorOperations: every operator action on a running station, the one door
// that front ends (desktop, remote protocol, uplink, scripts, command line) go
// through: each checks the privilege of its source, then runs on the processing
// queue, where the change is logged and stored as the registers and drivers do.
//
// Threads: any thread calls. The privilege is checked on the caller's thread (and
// the ASK_MASK question asked there, for the local keyboard); the change itself is
// a job on the runtime's processing queue, and the future answers once it ran (at
// once when the caller is the queue's own thread, a data-processor program). A
// refusal answers at once and posts nothing. A job dropped because the queue
// closed answers stopped.
//
// What a declaration offers users (SET_LIMITS, SET_DELAY, SET_POLARITY, SET_TITLE,
// SET_LOG_STRINGS) binds users only: station programs may do all of it. MASK NO
// binds everyone.
#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/gstr.h"
#include "registers/calibration.h"
#include "users/security.h"

namespace korval {

class gcaptureSink;
class gdriver;
class gpollingEngine;
class gport;
class gprocessingQueue;
class gprogram;
class gregister;
class gscreen;
class gstation;

// Who asks: a user from one of the sign-on places, or a station program, which
// may do everything. An uplink line caps the level its user acts with at the
// line's own user level.
struct goperationSource {
    enum class kind { user, script };
    kind by = kind::user;
    gsignOnSource place;
    int32_t levelCap = std::numeric_limits<int32_t>::max();

    static goperationSource local() { return {}; }
    static goperationSource remote(uint64_t connection) { return {kind::user, gsignOnSource::remote(connection)}; }
    static goperationSource uplink(std::string port, int32_t lineLevel = std::numeric_limits<int32_t>::max()) {
        return {kind::user, gsignOnSource::uplink(std::move(port)), lineLevel};
    }
    static goperationSource script() { return {kind::script, {}}; }
};

// ORDER OUTCOMES: operationOutcomeText names each.
enum class goperationOutcome {
    done,
    notPermitted,   // the source's level is below the operation's
    notOffered,     // the declaration does not let users do it (MASK NO, SET_LIMITS NO...)
    wrongClass,     // not an analog register (calibration, limits), not a bistate (delay)
    declined,       // the operator answered no to the ASK_MASK question
    unchanged,      // nothing to do: no alarm to acknowledge, mask already so
    sameRawValue,   // another calibration point has that raw value
    noSuchPoint,    // no calibration point has that raw value
    invalidValue,   // not a finite number, a low limit above the high one, a negative delay
    stopped,        // the station stopped before the change ran
};
std::string_view operationOutcomeText(goperationOutcome outcome);

enum class gmaskChange { mask, unmask, toggle };

// Both limits at once; the absent value of a side means no limit there.
struct glimits {
    double low;
    double high;
};
enum class glimitSide { low, high };

struct goperationsServices {
    gstation& station;
    gprocessingQueue& queue;
    gpollingEngine& engine;
    // Who may do what; null: users may do nothing, station programs everything.
    gsecurity* security = nullptr;
    // Starts a program as a plain thread task; false when the start condition
    // forbids it (programs being stopped). Null: no program starts.
    std::function<bool(const gprogram&)> startProgram = nullptr;
};

class goperatorOperations {
public:
    explicit goperatorOperations(goperationsServices services);

    using outcome = std::future<goperationOutcome>;

    // AcknowledgeLevel. A screen: the registers its indicators show, each once.
    outcome acknowledge(const goperationSource& source, gregister& target);
    outcome acknowledgeScreen(const goperationSource& source, const gscreen& screen);
    outcome acknowledgeAll(const goperationSource& source);
    // The register "next alarm" shows: the first in unacknowledged alarm on a screen
    // after the one shown (screens in table order, wrapping; from the first when
    // none is), then on the screen shown; null when none. Needs no privilege.
    std::future<gregister*> nextAlarm(const gscreen* shown);

    // MaskLevel. With ASK_MASK the local operator is asked first.
    outcome mask(const goperationSource& source, gregister& target, gmaskChange change);

    // An analog register's calibration and last reading as the queue has them, for
    // the calibration dialog; empty for another class. Needs no privilege.
    struct calibrationView {
        gcalibration calibration;
        std::optional<double> reading;
        double value;
    };
    std::future<std::optional<calibrationView>> calibrationOf(gregister& target);

    // CalibrateLevel: an analog register's points by raw value.
    outcome insertPoint(const goperationSource& source, gregister& target, double raw, double calibrated);
    outcome removePoint(const goperationSource& source, gregister& target, double raw);
    outcome replacePoint(const goperationSource& source, gregister& target, double oldRaw, double raw,
                         double calibrated);
    // SetLimitsLevel, under SET_LIMITS YES.
    outcome setLimits(const goperationSource& source, gregister& target, glimits limits);
    // One side, the other kept as it is when the change runs.
    outcome setLimit(const goperationSource& source, gregister& target, glimitSide side, double value);
    // SetResponseTimeLevel: a bistate's response time under SET_DELAY YES, its
    // polarity under SET_POLARITY YES.
    outcome setResponseTime(const goperationSource& source, gregister& target, int32_t ms);
    outcome setPolarity(const goperationSource& source, gregister& target, bool inverted);
    // SetNameLevel: the user title under SET_TITLE YES, the log strings under
    // SET_LOG_STRINGS YES; an empty text gives the declared one back.
    outcome rename(const goperationSource& source, gregister& target, const gstr& title);
    outcome setLogStrings(const goperationSource& source, gregister& target, const gstr& on, const gstr& off);
    // DisableDriverLevel: a user's switching is kept for the next run, on every port
    // of the driver; a program's is not.
    outcome setDriverEnabled(const goperationSource& source, const gdriver& driver, bool enabled);
    outcome setTolerance(const goperationSource& source, const gdriver& driver, int32_t tolerance);
    // ControlLevel: a program the operator's menu offers (IN_MENU), started at
    // once as a thread task (users may start no other); stopped when programs are
    // being stopped. Answers without the queue.
    outcome startProgram(const goperationSource& source, const gprogram& program);
    // DiagnosticsLevel: the port's data capture goes to sink from now on; null stops
    // it, which anyone may do. Answered at once, on the caller's thread; from then
    // on an old sink is called no more.
    outcome setCapture(const goperationSource& source, const gport& port, gcaptureSink* sink);
    // DiagnosticsLevel: "Interrompre l'opération" / "Reprendre l'opération": while
    // paused the port sends nothing; its line stays open. Lasts until resumed or
    // the station closes (a program's suspension and resumption share the switch).
    outcome setPortPaused(const goperationSource& source, const gport& port, bool paused);

    // Whether source may do what privilege guards now: a dialog asks before the
    // operator fills it in; the operation itself checks again.
    bool permitted(const goperationSource& source, gprivilege privilege) const;

private:
    static bool offered(const goperationSource& source, bool declared) {
        return declared || source.by == goperationSource::kind::script;
    }
    outcome changeLimits(const goperationSource& source, gregister& target, std::function<glimits(glimits)> change);
    static outcome answered(goperationOutcome outcome);
    // Runs change on the queue; fallback answers when the queue dropped it.
    template <class Result>
    std::future<Result> post(std::function<Result()> change, Result fallback);
    // Posts change unless the source lacks the privilege; change answers the outcome.
    outcome run(const goperationSource& source, gprivilege privilege, std::function<goperationOutcome()> change);
    outcome calibrate(const goperationSource& source, gregister& target,
                      std::function<gpointChange(gcalibration&)> edit);

    goperationsServices services_;
};

}  // namespace korval
