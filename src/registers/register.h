// gregister: one data point of the station. Its declaration gives its class (the
// record word that declared it), its alarm level and the options every class
// shares; the class supplement holds the rest. At run time it keeps the state flags
// from which its availability and alarm predicates follow, raises the events of
// each change, and carries its state to remote computers as register-state messages.
//
// Threads: state flags change on the processing queue only (and, while a station
// loads, on the loading thread). The name lock guards the title and the user title,
// the data lock the user log strings; a string register's text has its own lock.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "foundation/blockPool.h"
#include "foundation/glightMutex.h"
#include "platform/eventSink.h"
#include "registers/registerCondition.h"
#include "registers/registerContext.h"
#include "registers/registerObserver.h"
#include "stationfile/declaredObject.h"

namespace korval {

class fbyteStream;
class gprogram;
class gregisterSupplement;
class gbistateSupplement;
class gdigitalSupplement;
class ganalogSupplement;
class gstringSupplement;
class gregisterIndicator;
class gregisterNameDisplay;
class gregisterSummaryInterface;
class gregisterSettings;

class gregister final : public gdeclaredIn<gregisterContext> {
public:
    explicit gregister(gregisterContext& station);
    ~gregister() override;
    // Registers come by the ten thousand, and a remote copy makes them all at once.
    static void* operator new(std::size_t size) { return gblockPool::allocate(size); }
    static void operator delete(void* block, std::size_t size) { gblockPool::release(block, size); }

    using gdeclaredIn::station;

    void define(const grecordType& type) override;
    const grecordType* recordType() const override { return class_; }
    greceiveResult receiveKeyword(int32_t id, const gstr& value) override;
    void finish() override;

    // The first class asked of a register fixes it and creates its supplement; a
    // request for another class answers null and changes nothing.
    gregisterSupplement* setClass(const grecordType& type);
    gbistateSupplement* getBistateSupplement();
    gdigitalSupplement* getDigitalSupplement();
    ganalogSupplement* getAnalogSupplement();
    gstringSupplement* getStringSupplement();
    gregisterSupplement* supplement() const { return supplement_.get(); }

    // Resolved at the end of the declaration (the defaults of what was not given).
    int32_t level() const { return level_.value_or(0); }
    bool isAlarmRegister() const { return level() >= 3; }
    bool latching() const { return latching_; }
    bool isLocal() const { return local_.value_or(false); }
    int32_t logMode() const { return logMode_.value_or(0); }  // 0 normal, 1 file only
    bool plainAlarmWording() const { return newLogStrings_.value_or(false); }
    bool followsCommunication() const { return autoMask_.value_or(true); }
    bool maskable() const { return mask_.value_or(true); }
    bool userMaySetTitle() const { return setTitle_.value_or(false); }
    bool askMask() const { return askMask_.value_or(false); }
    bool userMaySetLogStrings() const { return setLogStrings_.value_or(false); }
    bool hidden() const { return hidden_; }
    bool repeatOn() const { return repeatOn_; }
    bool counted() const { return counted_; }
    bool canAlarm() const;

    // Sources that report every on condition (summaries) set this before the end of
    // the declaration, which clears it unless the register is an alarm register.
    void setRepeatOn(bool on) { repeatOn_ = on; }
    // A register that follows the station's alarm totals (a grand summary) must not
    // count in them.
    void setCounted(bool on) { counted_ = on; }
    // Anything but -1 attaches a special log handling that replaces the transition
    // messages.
    void setLogSuppression(int32_t handling) { logSuppression_ = handling; }

    // The station's log text for each event; null when not declared.
    enum class logEvent { on, off, acknowledge, mask, unmask };
    const gstr& logString(logEvent event) const;
    // The programs run on each event, when declared.
    enum class controlEvent { on, off, acknowledge, mask, unmask };
    gprogram* control(controlEvent event) const;
    // Also starts program on the event, after the register's own control program:
    // PROGRAM's TRIGGER (on) and TRIGGER2 (off), a summary's PROGRAM (both). Added
    // while the station loads only.
    void addTriggeredProgram(controlEvent event, gprogram& program) { triggered_.push_back({event, &program}); }

    // Copies taken under the name lock. The title hides the declared object's, which
    // registers leave null because theirs changes at run time.
    gstr title() const;
    gstr userTitle() const;
    // How log messages name the register: user title, else title, else identifier.
    gstr logTitle() const;
    // The user's log strings (data lock), null when not set or removed.
    gstr userLogString(logEvent event) const;
    // The text logged on turning on (logEvent::on) or off: the user's string, else
    // the declared one, else the level's wording, with the log title in place of
    // its placeholder; null when the register logs nothing then.
    gstr transitionText(logEvent event) const;

    // State flags and the predicates derived from them.
    gcondition condition() const { return condition_; }
    glatchState latchState() const { return latchState_; }
    bool acknowledged() const { return acknowledged_; }
    bool masked() const { return masked_; }
    bool commError() const { return commError_; }
    bool internallyMasked() const { return internallyMasked_; }
    bool noValue() const { return noValue_; }
    bool available() const { return !masked_ && !commError_ && !internallyMasked_ && !noValue_; }
    bool abnormalShown() const {
        return available() && (condition_ == gcondition::abnormal || latchState_ == glatchState::latched);
    }
    bool unacknowledgedAlarm() const { return level() >= 3 && abnormalShown() && !acknowledged_; }
    gregisterPredicates predicates() const { return {abnormalShown(), unacknowledgedAlarm()}; }
    // Unavailable for a reason other than a missing value: these take the register
    // out of its summaries' unmasked members and silence its log messages.
    bool maskedOrInError() const { return masked_ || commError_ || internallyMasked_; }

    // True when the change was processed (indicators, programs and counters
    // followed), false when nothing changed or a latched alarm absorbed it.
    bool setState(gcondition condition, gstateChange change);
    // The user mask. Starts no program: the mask commands below start MASK_CONTROL
    // and UNMASK_CONTROL, a reloaded mask does not.
    void setMasked(bool on, gflagChange change);
    // Only for a register that follows communication.
    void setCommError(bool on);
    void setInternalMask(bool on);
    // HIDE and UNHIDE of a program; remote computers are told. Processing queue only.
    void setHidden(bool on);
    void setNoValue(bool on, gflagChange change);

    // Acknowledges an unacknowledged alarm: logged, counted, told to summaries,
    // remote computers and indicators, ACK_CONTROL started. False, with nothing
    // done, when the register is not in unacknowledged alarm. Processing queue only.
    bool acknowledge();

    // The user mask as an operator or a script asked for it: setMasked, then the
    // MASK_CONTROL or UNMASK_CONTROL program. False, with nothing done, under MASK NO
    // or when the mask is already so. Processing queue only.
    bool applyUserMask(bool on);
    // What the operator is asked before the mask changes, under ASK_MASK.
    std::string maskQuestion() const;

    // A user's title and log strings; an empty text removes the user's, and the
    // declared one applies again. Stored at once.
    void setUserTitle(const gstr& title);
    void setUserLogStrings(const gstr& on, const gstr& off);

    // What shows the register and the summaries it belongs to; none is owned.
    void addIndicator(gregisterIndicator& indicator) { linksToFill().indicators.push_back(&indicator); }
    void setNameDisplay(gregisterNameDisplay* display) { linksToFill().nameDisplay = display; }
    void addSummary(gregisterSummaryInterface& summary) { linksToFill().summaries.push_back(&summary); }

    // For the class supplements' value stores: indicators shown with the
    // unacknowledged-alarm flag (blinking with it for an alarm register), summaries
    // told the condition unless they are being told already, and events.
    void refreshIndicators();
    void refreshSummaries();
    // Alarm on or alarm off for an alarm register, plain otherwise.
    geventKind transitionKind(gcondition condition) const;
    void writeLog(geventKind kind, const gstr& text) const;

    // Tells every connected remote computer (through the station's observer); a
    // local register tells nobody.
    void notifyState(uint8_t opcode);
    // One whole register-state message: opcode, identifier, payload. A local
    // register writes nothing; opcode 10 to a peer older than 520 may be followed
    // by an opcode 8 message.
    void transmitState(fbyteStream& stream, uint8_t opcode) const;
    void transmitValue(fbyteStream& stream) const { transmitState(stream, 6); }
    void transmitFull(fbyteStream& stream) const { transmitState(stream, 11); }
    // Payloads, read after the opcode and the identifier: receiveState takes every
    // opcode but 6 (receiveValue) and 11 (receiveFull). Nothing is logged.
    void receiveState(fbyteStream& stream, uint8_t opcode);
    void receiveValue(fbyteStream& stream);
    void receiveFull(fbyteStream& stream);
    // The declaration record; the receiver is given the format byte and reads from
    // the title on (the identifier named the register). A local register writes nothing.
    void transmitDeclaration(fbyteStream& stream) const;
    void receiveDeclaration(fbyteStream& stream, uint8_t format);

    gregisterSettings settings() const;

private:
    gregisterSupplement* ensureClass(const grecordType& type, const char* supplementNotNull);
    greceiveResult receiveProgram(const gstr& value, gprogram*& slot);
    greceiveResult receiveLogText(const gstr& value, logEvent event);
    greceiveResult receiveClassKeyword(int32_t id, const gstr& value);
    greceiveResult receiveSource(const gstr& value);
    void resolveOptions();
    void loadUserSettings();

    // Shared by the local operations and the received messages.
    void tellSummaries(gcondition condition);
    void setUnavailableByMaskOrError(bool unavailable);
    void countChange(gregisterPredicates before);
    struct errorFlags {
        bool commError;
        bool internallyMasked;
    };
    void setErrorState(errorFlags error);
    void startControl(controlEvent event);
    gstr acknowledgeMessage() const;
    gstr transitionMessage(gcondition condition) const;
    void writeStatus(fbyteStream& stream) const;
    void readStatus(fbyteStream& stream);
    struct availabilityFlags {
        bool masked;
        bool commError;
        bool noValue;
    };
    void applyReceivedAvailability(availabilityFlags received);
    void afterReceive(gregisterPredicates before, gcondition conditionBefore);
    gregisterSupplement& receivingSupplement();

    // The 4-byte members first, where the base leaves room: registers are many.
    mutable glightMutex nameLock_;  // guards title_ and user title
    mutable glightMutex dataLock_;
    int32_t logSuppression_ = -1;

    const grecordType* class_ = nullptr;
    std::unique_ptr<gregisterSupplement> supplement_;

    // What users set on the register; most registers have none, so it is made on
    // the first use (its fields are guarded as the comments say).
    struct userTexts {
        gstr title;         // under nameLock_
        gstr onLog, offLog; // under dataLock_
    };
    userTexts& user();  // made when missing, under both locks

    std::unique_ptr<userTexts> user_;

    std::optional<int32_t> level_, logMode_;
    bool latching_ = false;
    std::optional<bool> local_, newLogStrings_, autoMask_, mask_, setTitle_, askMask_, setLogStrings_, declaredHidden_;
    bool repeatOn_ = false;
    bool counted_ = true;
    // The declared log texts, in declaration order, made when the first one is
    // declared: a register declares two at most as a rule, of five events.
    struct declaredLogText {
        logEvent event;
        gstr text;
    };
    std::unique_ptr<std::vector<declaredLogText>> logTexts_;
    gprogram* onControl_ = nullptr;
    gprogram* offControl_ = nullptr;
    gprogram* ackControl_ = nullptr;
    gprogram* maskControl_ = nullptr;
    gprogram* unmaskControl_ = nullptr;
    struct triggeredProgram {
        controlEvent event;
        gprogram* program;
    };
    std::vector<triggeredProgram> triggered_;

    // Written on the processing queue only; atomic because programs read them from
    // their own threads (REGSTAT%, ANAVAL...), one flag at a time.
    std::atomic<gcondition> condition_{gcondition::normal};
    std::atomic<glatchState> latchState_{glatchState::notLatching};
    std::atomic<bool> acknowledged_{false};
    std::atomic<bool> masked_{false};
    std::atomic<bool> commError_{false};
    std::atomic<bool> internallyMasked_{false};
    std::atomic<bool> noValue_{true};
    std::atomic<bool> hidden_{false};

    // What shows or sums up the register; many registers have none, so the lists
    // are made when the first one is added.
    struct displayLinks {
        std::vector<gregisterIndicator*> indicators;
        gregisterNameDisplay* nameDisplay = nullptr;
        std::vector<gregisterSummaryInterface*> summaries;
    };
    displayLinks& linksToFill();          // made when missing
    const displayLinks& links() const;  // empty lists when none was ever added
    bool summariesBusy_ = false;  // re-entrancy flag of the summary updates
    std::unique_ptr<displayLinks> links_;
};

}  // namespace korval
