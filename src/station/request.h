// grequest: a REQUEST declaration, a command the station answers on its RERoz
// uplink: its letter (OPCODE), the forms its parameters follow (PARAMETERS) and
// its handler: TYPE PROGRAM, the program run as a RERoz request task, or TYPE
// REPLY, a fixed reply built from register values by its VALUE fields.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "station/analogNumberField.h"
#include "station/rerozParameters.h"
#include "stationfile/declaredObject.h"

namespace korval {

class gprogram;
class gstation;

class grequest final : public gdeclaredIn<gstation> {
public:
    using gdeclaredIn::gdeclaredIn;
    ~grequest() override;

    const grecordType* recordType() const override { return &grecordType::of(grecordKind::request); }
    // The station keeps the order in which its requests are declared.
    void define(const grecordType& type) override;
    greceiveResult receiveKeyword(int32_t id, const gstr& value) override;
    // OPCODE and TYPE are required; a fixed reply needs at least one field.
    bool isComplete() const override;

    // A printable character other than 'U' and 'A', which the uplink answers itself.
    char letter() const { return *letter_; }
    // No PARAMETERS line: the letter alone.
    const grerozParameters& parameters() const { return parameters_; }

    // Exactly one of the two handlers: a program, or a fixed reply.
    bool hasFixedReply() const { return fixedReply_; }
    gprogram& program() const { return *program_; }
    // The texts of the fields in declaration order, as the registers stand now.
    std::string fixedReply() const;

private:
    greceiveResult readOpcode(const gstr& value);
    greceiveResult readParameters(const gstr& value);
    greceiveResult readType(const gstr& value);
    greceiveResult openField(const gstr& value);

    std::optional<char> letter_;
    bool parametersRead_ = false;
    grerozParameters parameters_;
    gprogram* program_ = nullptr;
    bool fixedReply_ = false;
    std::vector<std::unique_ptr<ganalogNumberField>> fields_;
};

}  // namespace korval
