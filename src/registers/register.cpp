// gregister: its class and supplement, the declaration keywords every class
// shares, the end of the declaration with the user settings it reloads, and names.
#include "registers/register.h"

#include "registers/analogSupplement.h"
#include "registers/bistateSupplement.h"
#include "registers/digitalSupplement.h"
#include "registers/registerContext.h"
#include "registers/registerSettings.h"
#include "registers/sourceKinds.h"
#include "registers/sourceValues.h"
#include "registers/stringSupplement.h"
#include "stationfile/declarationValues.h"
#include "stationfile/stationKeywordIds.h"

namespace korval {

namespace {

// Any record kind other than the four register kinds throws a string literal (a const char*), not
// a std::exception.
std::unique_ptr<gregisterSupplement> createSupplement(const grecordType& type, gregister& owner) {
    switch (type.kind()) {
        case grecordKind::bistateRegister: return std::make_unique<gbistateSupplement>(owner);
        case grecordKind::digitalRegister: return std::make_unique<gdigitalSupplement>(owner);
        case grecordKind::analogRegister: return std::make_unique<ganalogSupplement>(owner);
        case grecordKind::stringRegister: return std::make_unique<gstringSupplement>(owner);
        default: break;
    }
    throw "record type not a register class in gregister::setClass()";
}

}  // namespace

gregister::gregister(gregisterContext& station) : gdeclaredIn(station) {}

gregister::~gregister() = default;

void gregister::define(const grecordType& type) { setClass(type); }

gregisterSupplement* gregister::ensureClass(const grecordType& type, const char* supplementNotNull) {
    // The first call fixes class and supplement. A supplement without a class breaks that rule,
    // and the caller's message is thrown.
    if (!class_) {
        if (supplement_) throw supplementNotNull;
        supplement_ = createSupplement(type, *this);
        class_ = &type;
    }
    // Classes are compared by the address of the grecordType. Any other type returns null and
    // changes nothing, so callers must check for null.
    return class_ == &type ? supplement_.get() : nullptr;
}

gregisterSupplement* gregister::setClass(const grecordType& type) {
    return ensureClass(type, "supplement not NULL in gregister::setClass()");
}

// The static_cast holds because ensureClass returns non-null only when the fixed class is the
// bistate type, whose supplement createSupplement made as a gbistateSupplement. The three getters
// below follow the same rule.
gbistateSupplement* gregister::getBistateSupplement() {
    return static_cast<gbistateSupplement*>(ensureClass(grecordType::of(grecordKind::bistateRegister),
                                                        "supplement not NULL in gregister::getBistateSupplement()"));
}

gdigitalSupplement* gregister::getDigitalSupplement() {
    return static_cast<gdigitalSupplement*>(ensureClass(grecordType::of(grecordKind::digitalRegister),
                                                        "supplement not NULL in gregister::getDigitalSupplement()"));
}

ganalogSupplement* gregister::getAnalogSupplement() {
    return static_cast<ganalogSupplement*>(ensureClass(grecordType::of(grecordKind::analogRegister),
                                                       "supplement not NULL in gregister::getAnalogSupplement()"));
}

gstringSupplement* gregister::getStringSupplement() {
    return static_cast<gstringSupplement*>(ensureClass(grecordType::of(grecordKind::stringRegister),
                                                       "supplement not NULL in gregister::getStringSupplement()"));
}

bool gregister::canAlarm() const { return level() == 1 || (supplement_ && supplement_->canAlarm()); }

greceiveResult gregister::receiveProgram(const gstr& value, gprogram*& slot) {
    return programNameOnce(station(), value, slot);
}

greceiveResult gregister::receiveClassKeyword(int32_t id, const gstr& value) {
    // Class keywords need a supplement: before define() they are unknown and fall through to the
    // base.
    if (!supplement_) return greceiveResult::unknown;
    if (id == kwSOURCE) return receiveSource(value);
    gkeywordReceiver* block = nullptr;
    greceiveResult result = supplement_->receiveClassKeyword(id, value, block);
    // The supplement may hand back a nested block, which is opened so the following lines go to it
    // until its END.
    if (block) openBlock(*block);
    return result;
}

// SOURCE kind: the source's block receives the lines up to its END.
greceiveResult gregister::receiveSource(const gstr& value) {
    // makeRegisterSource chooses by the class code and the kind text, and returns null for a kind
    // the class does not take. The block is opened before ownership moves; moving the unique_ptr
    // does not move the source object.
    if (supplement_->source()) return greceiveResult::twice;
    std::unique_ptr<gregisterSource> source = makeRegisterSource(*this, supplement_->classCode(), value);
    if (!source) return greceiveResult::badValue;
    openBlock(*source);
    supplement_->setSource(std::move(source));
    return greceiveResult::accepted;
}

greceiveResult gregister::receiveKeyword(int32_t id, const gstr& value) {
    switch (id) {
        case kwLEVEL: {
            if (level_) return greceiveResult::twice;
            std::optional<int32_t> word;
            greceiveResult result = keywordOnce(value, {kwNONE, kwSTATUS, kwALARM, kwLATCHING_ALARM}, word);
            if (result != greceiveResult::accepted) return result;
            // NONE gives 1, STATUS 2, and ALARM or LATCHING_ALARM 3. For example, LEVEL
            // LATCHING_ALARM makes level 3 with latching set, so isAlarmRegister is true.
            level_ = *word == kwNONE ? 1 : *word == kwSTATUS ? 2 : 3;
            latching_ = *word == kwLATCHING_ALARM;
            return result;
        }
        case kwLOG_MODE: {
            if (logMode_) return greceiveResult::twice;
            std::optional<int32_t> word;
            greceiveResult result = keywordOnce(value, {kwNORMAL, kwFILE_ONLY}, word);
            // FILE_ONLY stores 1 and NORMAL stores 0, as logMode() reads them.
            if (result == greceiveResult::accepted) logMode_ = *word == kwFILE_ONLY ? 1 : 0;
            return result;
        }
        case kwTITLE: {
            // The title is written under the name lock because title() and logTitle() read it
            // under that lock.
            std::lock_guard lock(nameLock_);
            return singleFieldOnce(value, title_);
        }
        case kwLOCAL: return yesNoOnce(value, local_);
        case kwMASK: return yesNoOnce(value, mask_);
        case kwNEW_LOG_STRINGS: return yesNoOnce(value, newLogStrings_);
        case kwSET_LOG_STRINGS: return yesNoOnce(value, setLogStrings_);
        case kwSET_TITLE: return yesNoOnce(value, setTitle_);
        case kwASK_MASK: return yesNoOnce(value, askMask_);
        case kwAUTO_MASK: return yesNoOnce(value, autoMask_);
        case kwHIDDEN: return yesNoOnce(value, declaredHidden_);
        case kwON_LOG_STR: return receiveLogText(value, logEvent::on);
        case kwOFF_LOG_STR: return receiveLogText(value, logEvent::off);
        case kwACK_LOG_STR: return receiveLogText(value, logEvent::acknowledge);
        case kwMASK_LOG_STR: return receiveLogText(value, logEvent::mask);
        case kwUNMASK_LOG_STR: return receiveLogText(value, logEvent::unmask);
        case kwON_CONTROL: return receiveProgram(value, onControl_);
        case kwOFF_CONTROL: return receiveProgram(value, offControl_);
        case kwACK_CONTROL: return receiveProgram(value, ackControl_);
        case kwMASK_CONTROL: return receiveProgram(value, maskControl_);
        case kwUNMASK_CONTROL: return receiveProgram(value, unmaskControl_);
        default: break;
    }
    // A keyword no class knows returns unknown from receiveClassKeyword and only then goes to the
    // declared-object base.
    greceiveResult result = receiveClassKeyword(id, value);
    return result == greceiveResult::unknown ? gdeclaredIn::receiveKeyword(id, value) : result;
}

void gregister::finish() {
    // Options are resolved first because loadUserSettings reads userMaySetTitle,
    // userMaySetLogStrings, askMask and maskable.
    resolveOptions();
    loadUserSettings();
    if (supplement_) supplement_->finish();
    gdeclaredIn::finish();
}

void gregister::resolveOptions() {
    // Asking before masking defaults to the title permission, and neither the mask
    // question nor the log strings are offered to a user who may not rename.
    if (!askMask_) askMask_ = userMaySetTitle();
    if (!userMaySetTitle()) {
        askMask_ = false;
        setLogStrings_ = false;
    }
    // Without LEVEL the register gets level 1, as LEVEL NONE would give.
    if (!level_) level_ = 1;
    // Any repeat set by a source before the end of the declaration is dropped unless the level is
    // 3.
    if (!isAlarmRegister()) repeatOn_ = false;
    // Only a latching register starts armed; every other one stays out of latching.
    latchState_ = latching_ ? glatchState::armed : glatchState::notLatching;
    hidden_ = declaredHidden_.value_or(false);
}

gregisterSettings gregister::settings() const {
    return gregisterSettings(station().services().machineSettings, station(), name(),
                             station().mayHaveRegisterSettings(name()) ? gstoredSettings::mayExist
                                                                       : gstoredSettings::absent);
}

void gregister::loadUserSettings() {
    const gregisterSettings stored = settings();
    bool titleLoaded = false;
    if (userMaySetTitle()) {
        // A stored title is read only while the user may set one; titleLoaded then decides how a
        // stored mask is announced.
        if (std::optional<gstr> loaded = stored.readText(settingName)) {
            userTexts& texts = user();
            std::lock_guard lock(nameLock_);
            texts.title = std::move(*loaded);
            titleLoaded = true;
        }
    }
    if (userMaySetLogStrings()) {
        std::optional<gstr> onLog = stored.readText(settingOnLogString);
        std::optional<gstr> offLog = stored.readText(settingOffLogString);
        // If either string was stored, both are set, and the missing one becomes empty, which
        // userLogString treats as not set.
        if (onLog || offLog) {
            userTexts& texts = user();
            std::lock_guard lock(dataLock_);
            texts.onLog = onLog.value_or(gstr());
            texts.offLog = offLog.value_or(gstr());
        }
    }
    // Masked at start only where a mask was stored: ASK_MASK decides whether the
    // operator is asked, never whether the register starts masked.
    if (maskable() && stored.readFlag(settingMasked, false)) {
        // The mask is quiet only under ASK_MASK with no stored title. For example, ASK_MASK YES
        // and no stored title gives quiet; a stored title gives announced.
        const gflagChange change = askMask() && !titleLoaded ? gflagChange::quiet : gflagChange::announced;
        // It is posted because state flags change only on the processing queue.
        station().registerObserver().post([this, change] { setMasked(true, change); });
    }
}

greceiveResult gregister::receiveLogText(const gstr& value, logEvent event) {
    // The list is made on the first declared text.
    if (!logTexts_) logTexts_ = std::make_unique<std::vector<declaredLogText>>();
    for (declaredLogText& declared : *logTexts_) {
        // A second text for the same event is given the existing entry's text, so singleFieldOnce
        // judges the repeat.
        if (declared.event == event) return singleFieldOnce(value, declared.text);
    }
    gstr text;
    const greceiveResult result = singleFieldOnce(value, text);
    // Only an accepted text is appended, so a bad value leaves no entry for the event.
    if (result == greceiveResult::accepted) logTexts_->push_back({event, std::move(text)});
    return result;
}

const gstr& gregister::logString(logEvent event) const {
    // A static empty string lets the method return a reference in every case.
    static const gstr none;
    if (!logTexts_) return none;
    for (const declaredLogText& declared : *logTexts_) {
        if (declared.event == event) return declared.text;
    }
    return none;
}

gregister::displayLinks& gregister::linksToFill() {
    if (!links_) links_ = std::make_unique<displayLinks>();
    return *links_;
}

const gregister::displayLinks& gregister::links() const {
    static const displayLinks none;
    return links_ ? *links_ : none;
}

gregister::userTexts& gregister::user() {
    // Readers look at user_ under either lock.
    std::lock_guard names(nameLock_);
    std::lock_guard data(dataLock_);
    // Taking both locks in this order (name, then data) lets readers under either lock see user_
    // made whole. Any code holding both must take them in the same order.
    if (!user_) user_ = std::make_unique<userTexts>();
    return *user_;
}

void gregister::setUserTitle(const gstr& title) {
    // user() returns with no lock held, so the title is then written under nameLock_ alone.
    userTexts& texts = user();
    {
        std::lock_guard lock(nameLock_);
        texts.title = title;
    }
    gregisterSettings stored = settings();
    // An empty title removes the stored setting instead of storing an empty text.
    if (title.isEmpty()) {
        stored.remove(settingName);
    } else {
        stored.writeText(settingName, title.view());
    }
}

void gregister::setUserLogStrings(const gstr& on, const gstr& off) {
    userTexts& texts = user();
    {
        std::lock_guard lock(dataLock_);
        texts.onLog = on;
        texts.offLog = off;
    }
    gregisterSettings stored = settings();
    // Each string follows the title's rule: on "Pump on" with an empty off writes the on setting
    // and removes the off one.
    for (const auto& [name, text] : {std::pair{settingOnLogString, &on}, std::pair{settingOffLogString, &off}}) {
        if (text->isEmpty()) {
            stored.remove(name);
        } else {
            stored.writeText(name, text->view());
        }
    }
}

gprogram* gregister::control(controlEvent event) const {
    switch (event) {
        case controlEvent::on: return onControl_;
        case controlEvent::off: return offControl_;
        case controlEvent::acknowledge: return ackControl_;
        case controlEvent::mask: return maskControl_;
        // unmask leaves the switch and reaches the final return.
        case controlEvent::unmask: break;
    }
    return unmaskControl_;
}

gstr gregister::title() const {
    std::lock_guard lock(nameLock_);
    return title_;
}

gstr gregister::userTitle() const {
    std::lock_guard lock(nameLock_);
    return user_ ? user_->title : gstr();
}

gstr gregister::logTitle() const {
    std::lock_guard lock(nameLock_);
    // An empty user title counts as none; the fallbacks are the declared title, then the
    // identifier.
    if (user_ && !user_->title.isEmpty()) return user_->title;
    if (!title_.isEmpty()) return title_;
    return name();
}

gstr gregister::userLogString(logEvent event) const {
    std::lock_guard lock(dataLock_);
    if (!user_) return {};
    // An empty string was removed: the declared one applies again.
    const gstr* text = event == logEvent::on ? &user_->onLog : event == logEvent::off ? &user_->offLog : nullptr;
    return text && !text->isEmpty() ? *text : gstr();
}

}  // namespace korval
