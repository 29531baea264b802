// gport: the port keywords, the polling-sequence block and the end-of-file check.
#include "drivers/port.h"

#include <algorithm>

#include "drivers/driver.h"
#include "serial/serialPort.h"
#include "stationfile/declarationValues.h"
#include "stationfile/stationKeywordIds.h"
#include "stationfile/valueFields.h"
#include "stationfile/valueForm.h"

namespace korval {

// POLL driver, command [, group size]
greceiveResult gpollingSequence::receiveKeyword(int32_t id, const gstr& value) {
    // Any keyword other than POLL goes to the base receiver.
    if (id != kwPOLL) return gkeywordReceiver::receiveKeyword(id, value);
    std::vector<gstr> fields;
    // The value must have two or three fields; any other count is badValue.
    if (fieldList(value, 2, 3, fields) != greceiveResult::accepted) return greceiveResult::badValue;
    gpollItem item{std::move(fields[0]), std::move(fields[1])};
    if (fields.size() == 3) {
        uint32_t position = 0;
        // The group size must be one whole integer field of at least 1. For example, POLL d, c, 0
        // is refused. Whether the group fits in the sequence is checked later by check().
        if (integerField(fields[2], position, item.groupSize) != fieldLast || item.groupSize < 1) {
            return greceiveResult::badValue;
        }
    }
    items_.push_back(std::move(item));
    return greceiveResult::accepted;
}

namespace {

// Line settings are the whole value (9600, 8N1, no flow control), whose commas
// belong to the text, or that text as one quoted field; either way it must parse.
greceiveResult lineSettingsOnce(const gstr& value, gstr& text, glineSettings& parsed) {
    // A second SETTINGS line is refused as twice.
    if (!text.isNull()) return greceiveResult::twice;
    gstr settings = value;
    // A value that starts with a quote is unwrapped as one field. Otherwise the raw value is
    // parsed, commas included. An empty text is refused.
    const bool read = (!value.view().starts_with('"') || singleField(value, settings) == greceiveResult::accepted) &&
                      !settings.isEmpty() && parseLineSettings(settings.view(), parsed);
    if (!read) {
        expectValueForm("baud, <data bits><parity><stop bits>, flow control, as in 9600, 8N1, no flow control "
                        "(parity N, E or O; stop bits 1 or 2; flow control no flow control, RTS/CTS, XON/XOFF "
                        "or DTR/DSR)");
        return greceiveResult::badValue;
    }
    // The text is kept only once it has parsed, so a refused line leaves the keyword unset and it
    // can still be given.
    text = std::move(settings);
    return greceiveResult::accepted;
}

// A bare device name (ttyUSB0) or an absolute path; a relative path is refused.
bool isDeviceName(const gstr& name) {
    std::string_view text = name.view();
    // A name with no slash is bare. A name with a slash must begin with one, so dev/ttyUSB0 is
    // refused.
    return text.find('/') == std::string_view::npos || text.front() == '/';
}

// One field naming the device, checked by accept, which form names.
greceiveResult deviceOnce(const gstr& value, gstr& slot, bool (*accept)(const gstr&), const char* form) {
    // A second DEVICE, or a second DEVICE_PATH, is refused as twice.
    if (!slot.isNull()) return greceiveResult::twice;
    gstr name;
    greceiveResult result = singleField(value, name);
    if (result != greceiveResult::accepted) return result;
    if (!accept(name)) {
        expectValueForm(form);
        return greceiveResult::badValue;
    }
    slot = std::move(name);
    return result;
}

bool isAbsolutePath(const gstr& path) { return path.view().front() == '/'; }

gdriverResponse* listenedMessage(const gdriver& driver, const gstr& name) {
    gdriverResponse* message = driver.findMessage(name);
    // A response of any kind other than message gives null, so check() treats it as not found.
    return message && message->kind() == gmessageKind::message ? message : nullptr;
}

}  // namespace

greceiveResult gport::receiveKeyword(int32_t id, const gstr& value) {
    switch (id) {
        // DEVICE and DEVICE_PATH are kept apart, and linePath prefers DEVICE_PATH.
        case kwDEVICE: return deviceOnce(value, device_, isDeviceName, "a device name (ttyUSB0) or an absolute path");
        case kwDEVICE_PATH: return deviceOnce(value, devicePath_, isAbsolutePath, "an absolute path");
        case kwPORT: return singleFieldOnce(value, port_);
        case kwSETTINGS: return lineSettingsOnce(value, settings_, lineSettings_);
        case kwDELAY: return integerOnce(value, 0, delayMs_);
        case kwFLOW_CONTROL: return keywordOnce(value, {kwXON_XOFF, kwRTS_CTS, kwDTR_DSR}, flowControl_);
        case kwLINE_TERM: return keywordOnce(value, {kwCR, kwLF, kwCR_PLUS_LF}, lineTerm_);
        case kwWAIT_FOR_DATA: return yesNoOnce(value, waitForData_);
        case kwMESSAGE_CONTROL: {
            if (messageControl_) return greceiveResult::twice;
            gstr name;
            greceiveResult result = singleField(value, name);
            if (result != greceiveResult::accepted) return result;
            messageControl_ = station().referToProgram(name);
            return result;
        }
        case kwPOLLING_SEQUENCE:
            // The block takes no value. openBlock sends the lines that follow to polling_, and
            // hasPollingSequence_ refuses a second block.
            if (hasPollingSequence_) return greceiveResult::twice;
            if (!value.isEmpty()) {
                expectValueForm("no value: the block's lines follow");
                return greceiveResult::badValue;
            }
            hasPollingSequence_ = true;
            openBlock(polling_);
            return greceiveResult::accepted;
        default: return gdeclaredIn::receiveKeyword(id, value);
    }
}

const std::vector<gresponseField*>& gport::fieldsOf(const gdriverResponse& response) const {
    // The static empty vector lets a reference be returned for a response with no bound fields.
    static const std::vector<gresponseField*> none;
    auto found = fields_.find(&response);
    return found == fields_.end() ? none : found->second;
}

gflowControl gport::flowControl() const {
    // An absent FLOW_CONTROL becomes -1 and reaches the default, which takes the flow control from
    // SETTINGS.
    switch (flowControl_.value_or(-1)) {
        case kwXON_XOFF: return gflowControl::xonXoff;
        case kwRTS_CTS: return gflowControl::rtsCts;
        case kwDTR_DSR: return gflowControl::dtrDsr;
        default: return lineSettings_.flowControl;
    }
}

std::string gport::linePath() const {
    // The order is: the redirected path first, then DEVICE_PATH, then the path jserialPort::pathOf
    // derives from DEVICE.
    if (!redirectedPath_.empty()) return redirectedPath_;
    if (!devicePath_.isNull()) return std::string(devicePath_.view());
    return jserialPort::pathOf(device_.view());
}

glineSettings gport::lineSettings() const {
    glineSettings settings = lineSettings_;
    settings.flowControl = flowControl();
    return settings;
}

glineTerm gport::lineTerm() const {
    switch (lineTerm_.value_or(-1)) {
        case kwCR: return glineTerm::cr;
        case kwLF: return glineTerm::lf;
        case kwCR_PLUS_LF: return glineTerm::crLf;
        // An absent LINE_TERM gives none.
        default: return glineTerm::none;
    }
}

bool gport::check(std::string& fault) {
    std::vector<gpollItem>& items = polling_.items();
    // drivers_ is rebuilt on each call, so calling check again does not add duplicates.
    drivers_.clear();
    for (size_t i = 0; i < items.size(); ++i) {
        gpollItem& item = items[i];
        std::string where = "POLL " + std::string(item.driverName.view()) + ", " + std::string(item.commandName.view());
        item.driver = station().drivers().find(item.driverName);
        if (!item.driver || !item.driver->isDefined()) {
            fault = where + ": driver not declared";
            return false;
        }
        item.command = item.driver->findCommand(item.commandName);
        // A message is looked up only on a port that waits for data and only when no command has
        // that name, so a command of the same name wins.
        if (waitForData() && !item.command) item.message = listenedMessage(*item.driver, item.commandName);
        // An item passes with a message, or with a command whose kind is command; any other kind
        // found under that name fails.
        if (!item.message && (!item.command || item.command->kind != gcommandKind::command)) {
            fault = where + ": not a COMMAND of the driver";
            return false;
        }
        // The group must fit in the items from here on. For example, with 4 items, at i = 2 only 2
        // remain, so a groupSize of 3 fails.
        if (static_cast<size_t>(item.groupSize) > items.size() - i) {
            fault = where + ": group runs past the end of the sequence";
            return false;
        }
        // The linear search keeps drivers_ in first-POLL order without duplicates.
        if (std::find(drivers_.begin(), drivers_.end(), item.driver) == drivers_.end()) drivers_.push_back(item.driver);
    }
    // The first faulty item stops the check. Items before it stay resolved and drivers_ holds
    // their drivers.
    return true;
}

}  // namespace korval
