// gregister: one data point of the station, as its declaration describes it: its
// class (the record word that declared it), its alarm level and the options every
// class shares. The first class asked of a register fixes it for good.
#pragma once

#include <cstdint>
#include <optional>

#include "station/declaredObject.h"

namespace korval {

class gprogram;

class gregister final : public gdeclaredObject {
public:
    using gdeclaredObject::gdeclaredObject;

    void define(const grecordType& type) override;
    const grecordType* recordType() const override { return class_; }
    // Gives an unclassed register its class; false when it already has another.
    bool requestClass(const grecordType& type);

    greceiveResult receiveKeyword(int32_t id, const gstr& value) override;
    void finish() override;

    // Resolved at the end of the declaration (the defaults of what was not given).
    int32_t level() const { return level_.value_or(0); }
    bool latching() const { return latching_; }
    bool isLocal() const { return local_.value_or(false); }
    int32_t logMode() const { return logMode_.value_or(0); }  // 0 normal, 1 file only
    bool plainAlarmWording() const { return newLogStrings_.value_or(false); }
    bool followsCommunication() const { return autoMask_.value_or(true); }
    bool maskable() const { return mask_.value_or(true); }
    bool userMaySetTitle() const { return setTitle_.value_or(false); }
    bool askMask() const { return askMask_.value_or(false); }
    bool userMaySetLogStrings() const { return setLogStrings_.value_or(false); }
    bool hidden() const { return hidden_.value_or(false); }

    // The station's log text for each event; null when not declared.
    enum class logEvent { on, off, acknowledge, mask, unmask };
    const gstr& logString(logEvent event) const;
    // The programs run on each event, when declared.
    enum class controlEvent { on, off, acknowledge, mask, unmask };
    gprogram* control(controlEvent event) const;

private:
    greceiveResult receiveProgram(const gstr& value, gprogram*& slot);

    const grecordType* class_ = nullptr;
    std::optional<int32_t> level_, logMode_;
    bool latching_ = false;
    std::optional<bool> local_, newLogStrings_, autoMask_, mask_, setTitle_, askMask_, setLogStrings_, hidden_;
    gstr onLog_, offLog_, ackLog_, maskLog_, unmaskLog_;
    gprogram* onControl_ = nullptr;
    gprogram* offControl_ = nullptr;
    gprogram* ackControl_ = nullptr;
    gprogram* maskControl_ = nullptr;
    gprogram* unmaskControl_ = nullptr;
};

}  // namespace korval
