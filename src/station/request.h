// grequest: a REQUEST declaration, a command the station answers on its RERoz
// uplink: its letter (OPCODE), the forms its parameters follow (PARAMETERS) and
// its handler (TYPE PROGRAM, the program run as a RERoz request task).
#pragma once

#include <optional>

#include "station/rerozParameters.h"
#include "stationfile/declaredObject.h"

namespace korval {

class gprogram;
class gstation;

class grequest final : public gdeclaredIn<gstation> {
public:
    using gdeclaredIn::gdeclaredIn;

    const grecordType* recordType() const override { return &grecordType::of(grecordKind::request); }
    greceiveResult receiveKeyword(int32_t id, const gstr& value) override;
    // OPCODE and TYPE are required.
    bool isComplete() const override { return letter_.has_value() && program_ != nullptr; }

    // A printable character other than 'U' and 'A', which the uplink answers itself.
    char letter() const { return *letter_; }
    // No PARAMETERS line: the letter alone.
    const grerozParameters& parameters() const { return parameters_; }
    gprogram& program() const { return *program_; }

private:
    greceiveResult readOpcode(const gstr& value);
    greceiveResult readParameters(const gstr& value);
    greceiveResult readType(const gstr& value);

    std::optional<char> letter_;
    bool parametersRead_ = false;
    grerozParameters parameters_;
    gprogram* program_ = nullptr;
};

}  // namespace korval
