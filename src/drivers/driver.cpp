// gdriver: commands, messages, patterns, timing and the initialisation sequence.
#include "drivers/driver.h"

#include "drivers/patternValue.h"
#include "stationfile/declarationValues.h"
#include "stationfile/stationKeywordIds.h"

namespace korval {

// Linear search by exact name, answering the first match or null. Names are unique because
// receiveCommand refuses a name already taken.
gdriverCommand* gdriver::findCommand(const gstr& name) const {
    for (const auto& command : commands_) {
        if (command->name == name) return command.get();
    }
    return nullptr;
}

// Same search over the RESPONSE and MESSAGE entries, which share one list and therefore one name
// space.
gdriverResponse* gdriver::findMessage(const gstr& name) const {
    for (const auto& message : messages_) {
        if (message->name() == name) return message.get();
    }
    return nullptr;
}

// COMMAND name, bytes [, response]  /  REPLY name, bytes
greceiveResult gdriver::receiveCommand(const gstr& value, gcommandKind kind) {
    std::vector<gstr> fields;
    // Only a COMMAND may name a response as a third field; a REPLY takes exactly two fields.
    size_t maximum = kind == gcommandKind::command ? 3 : 2;
    // Any fault in the field list is reported as badValue, whatever fieldList itself answered.
    if (fieldList(value, 2, maximum, fields) != greceiveResult::accepted) return greceiveResult::badValue;
    // A duplicate name is refused, and the first declaration stays.
    if (findCommand(fields[0])) return greceiveResult::badValue;
    auto command = std::make_unique<gdriverCommand>();
    command->name = std::move(fields[0]);
    command->bytes = std::move(fields[1]);
    command->kind = kind;
    // Only the name is kept here; resolve links it to the response after the whole declaration is
    // read.
    if (fields.size() == 3) command->responseName = std::move(fields[2]);
    commands_.push_back(std::move(command));
    return greceiveResult::accepted;
}

// RESPONSE name, mask  /  MESSAGE name, mask [, reply]
greceiveResult gdriver::receiveMessage(const gstr& value, gmessageKind kind) {
    std::vector<gstr> fields;
    size_t maximum = kind == gmessageKind::message ? 3 : 2;
    if (fieldList(value, 2, maximum, fields) != greceiveResult::accepted) return greceiveResult::badValue;
    // A MESSAGE cannot reuse a RESPONSE's name, or the other way round, since both are looked up
    // in messages_.
    if (findMessage(fields[0])) return greceiveResult::badValue;
    // Unlike response and reply names, which resolve checks at the end, the mask is
    // cross-referenced now through the station's mask table.
    gmask* mask = station().masks().crossReference(fields[1], station().undefinedReferences());
    gstr replyName = fields.size() == 3 ? std::move(fields[2]) : gstr();
    messages_.push_back(std::make_unique<gdriverResponse>(std::move(fields[0]), kind, mask, std::move(replyName)));
    return greceiveResult::accepted;
}

// INIT_SEQUENCE command [, command ...], once: commands of this driver, in order.
greceiveResult gdriver::receiveInitSequence(const gstr& value) {
    // A second INIT_SEQUENCE is answered twice once the first has stored any names.
    if (!initNames_.empty()) return greceiveResult::twice;
    // At least one name and no upper limit; here fieldList's own result is passed back unchanged.
    return fieldList(value, 1, SIZE_MAX, initNames_);
}

// ERROR_PATTERN and ERROR_PATTERN2 fill the same errorPattern_ and differ only in the syntax
// variant. Ids not handled here go to the base class.
greceiveResult gdriver::receiveKeyword(int32_t id, const gstr& value) {
    switch (id) {
        case kwCOMMAND: return receiveCommand(value, gcommandKind::command);
        case kwREPLY: return receiveCommand(value, gcommandKind::reply);
        case kwRESPONSE: return receiveMessage(value, gmessageKind::response);
        case kwMESSAGE: return receiveMessage(value, gmessageKind::message);
        case kwDELAY: return integerOnce(value, 0, commandDelayMs_);
        case kwTIMEOUT: return durationOnce(value, timeoutMs_);
        case kwTOLERANCE: return integerOnce(value, 0, tolerance_);
        case kwINIT_ON_TIMEOUT: return yesNoOnce(value, initOnTimeout_);
        case kwINIT_SEQUENCE: return receiveInitSequence(value);
        case kwPREFIX: return patternOnce(value, gpatternVariant::full, prefix_);
        case kwSUFFIX: return patternOnce(value, gpatternVariant::full, suffix_);
        case kwERROR_PATTERN: return patternOnce(value, gpatternVariant::simple, errorPattern_);
        case kwERROR_PATTERN2: return patternOnce(value, gpatternVariant::full, errorPattern_);
        default: return gdeclaredIn::receiveKeyword(id, value);
    }
}

// Resolution runs in three passes and stops at the first failure, leaving later links unset and
// initSequence_ possibly partial. A command's response must be a RESPONSE, a message's reply must
// be a REPLY, and each initialisation entry must be a COMMAND. A name listed twice in the
// initialisation sequence is kept twice.
bool gdriver::resolve() {
    for (const auto& command : commands_) {
        if (command->responseName.isEmpty()) continue;
        command->response = findMessage(command->responseName);
        if (!command->response || command->response->kind() != gmessageKind::response) return false;
    }
    for (const auto& message : messages_) {
        if (message->replyName().isEmpty()) continue;
        gdriverCommand* reply = findCommand(message->replyName());
        if (!reply || reply->kind != gcommandKind::reply) return false;
        message->setReply(reply);
    }
    for (const gstr& name : initNames_) {
        gdriverCommand* command = findCommand(name);
        if (!command || command->kind != gcommandKind::command) return false;
        initSequence_.push_back(command);
    }
    return true;
}

void gdriver::finish() {
    // resolved_ is set before the base class finishes the declaration.
    resolved_ = resolve();
    gdeclaredIn::finish();
}

}  // namespace korval
