// gdriver: a piece of equipment on a port, as declared: the commands sent to it,
// the messages it answers with (each recognised by a mask), its default patterns,
// its timing, its fault tolerance and the commands that initialise it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "drivers/driverContext.h"
#include "drivers/mask.h"
#include "stationfile/declaredObject.h"

namespace korval {

class gdriverResponse;

enum class gcommandKind { command, reply };
// A RESPONSE answers a command; a MESSAGE arrives unsolicited.
enum class gmessageKind : int32_t { response = 1, message = 2 };

// A COMMAND (polled or sent on request) or a REPLY (sent back on a message).
struct gdriverCommand {
    gstr name;
    gstr bytes;
    gcommandKind kind;
    gstr responseName;                   // empty when no answer is expected
    gdriverResponse* response = nullptr; // resolved at the end of the declaration
};

// A RESPONSE or a MESSAGE of a driver.
class gdriverResponse {
public:
    gdriverResponse(gstr name, gmessageKind kind, gmask* mask, gstr replyName)
        : name_(std::move(name)), kind_(kind), mask_(mask), replyName_(std::move(replyName)) {}

    const gstr& name() const { return name_; }
    gmessageKind kind() const { return kind_; }
    gmask* mask() const { return mask_; }
    const gstr& replyName() const { return replyName_; }
    gdriverCommand* reply() const { return reply_; }
    void setReply(gdriverCommand* reply) { reply_ = reply; }

private:
    gstr name_;
    gmessageKind kind_;
    gmask* mask_;
    gstr replyName_;  // messages only: the REPLY sent back, empty for none
    gdriverCommand* reply_ = nullptr;
};

class gdriver final : public gdeclaredIn<gdriverContext> {
public:
    using gdeclaredIn::gdeclaredIn;

    const grecordType* recordType() const override { return &grecordType::of(grecordKind::driver); }
    greceiveResult receiveKeyword(int32_t id, const gstr& value) override;
    void finish() override;
    // Complete when every response, reply and initialisation command it names is
    // one of its own, of the right kind.
    bool isComplete() const override { return resolved_; }

    const std::vector<std::unique_ptr<gdriverCommand>>& commands() const { return commands_; }
    const std::vector<std::unique_ptr<gdriverResponse>>& messages() const { return messages_; }
    gdriverCommand* findCommand(const gstr& name) const;
    gdriverResponse* findMessage(const gstr& name) const;
    const std::vector<gdriverCommand*>& initSequence() const { return initSequence_; }

    int32_t commandDelayMs() const { return commandDelayMs_.value_or(0); }
    int32_t timeoutMs() const { return timeoutMs_.value_or(defaultTimeoutMs); }
    int32_t tolerance() const { return tolerance_.value_or(0); }
    bool initOnTimeout() const { return initOnTimeout_.value_or(false); }
    const std::optional<gbytePattern>& prefix() const { return prefix_; }
    const std::optional<gbytePattern>& suffix() const { return suffix_; }
    const std::optional<gbytePattern>& errorPattern() const { return errorPattern_; }

    static constexpr int32_t defaultTimeoutMs = 1000;

private:
    greceiveResult receiveCommand(const gstr& value, gcommandKind kind);
    greceiveResult receiveMessage(const gstr& value, gmessageKind kind);
    greceiveResult receiveInitSequence(const gstr& value);
    bool resolve();

    std::vector<std::unique_ptr<gdriverCommand>> commands_;
    std::vector<std::unique_ptr<gdriverResponse>> messages_;
    std::vector<gstr> initNames_;
    std::vector<gdriverCommand*> initSequence_;
    std::optional<int32_t> commandDelayMs_, timeoutMs_, tolerance_;
    std::optional<bool> initOnTimeout_;
    std::optional<gbytePattern> prefix_, suffix_, errorPattern_;
    bool resolved_ = false;
};

}  // namespace korval
