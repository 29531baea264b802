// ganalogNumberField: a field of a REQUEST's fixed reply (VALUE ANALOG NUMBER): an
// analog register's value scaled and written in decimal at a fixed width, or the
// field's own texts while the register is masked or has no value.
#pragma once

#include <optional>
#include <string>

#include "foundation/gstr.h"
#include "stationfile/keywordReceiver.h"

namespace korval {

class ganalogSupplement;
class gregister;
class gstation;

class ganalogNumberField final : public gkeywordReceiver {
public:
    // The widest FORMAT: the digits a double carries exactly.
    static constexpr int32_t maximumDigits = 15;

    explicit ganalogNumberField(gstation& station) : station_(station) {}

    greceiveResult receiveKeyword(int32_t id, const gstr& value) override;
    // REGISTER and FORMAT are required.
    bool isComplete() const override { return register_ != nullptr && digits_.has_value(); }

    // Appends the field's text as the register stands now. Each flag and the value
    // are read once from the register's atomics, as programs read them, so a reply
    // is true of some moment, not of the whole reply.
    void appendTo(std::string& reply) const;

private:
    greceiveResult readRegister(const gstr& value);
    greceiveResult readFormat(const gstr& value);
    greceiveResult readText(const gstr& value, gstr& out);

    gstation& station_;
    gregister* register_ = nullptr;
    ganalogSupplement* analog_ = nullptr;
    std::optional<bool> signed_;
    std::optional<int32_t> digits_;
    std::optional<double> factor_, offset_;
    gstr maskedText_, errorText_;  // null when not declared: nothing is written
};

}  // namespace korval
