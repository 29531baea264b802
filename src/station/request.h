// grequest: a request declaration, its OPCODE, PARAMETERS and TYPE kept as the
// declared texts for the services that answer requests.
#pragma once


#include "stationfile/declaredObject.h"

namespace korval {

class gstation;

class grequest final : public gdeclaredIn<gstation> {
public:
    using gdeclaredIn::gdeclaredIn;

    const grecordType* recordType() const override { return &grecordType::of(grecordKind::request); }
    greceiveResult receiveKeyword(int32_t id, const gstr& value) override;

    // Null when not declared.
    const gstr& opcode() const { return opcode_; }
    const gstr& parameters() const { return parameters_; }
    const gstr& type() const { return type_; }

private:
    gstr opcode_, parameters_, type_;
};

}  // namespace korval
