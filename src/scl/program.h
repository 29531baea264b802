// gprogram: a station program as declared, its script text joined from the CODE
// lines and the table of its numbered lines, built the first time it is needed.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "scl/programSchedule.h"
#include "stationfile/declaredObject.h"

namespace korval {

class gregister;

class gprogram final : public gdeclaredObject {
public:
    using gdeclaredObject::gdeclaredObject;
    using gdeclaredObject::station;

    const grecordType* recordType() const override { return &grecordType::of(grecordKind::program); }
    greceiveResult receiveKeyword(int32_t id, const gstr& value) override;
    // Binds the program to the registers its TRIGGER and TRIGGER2 lines name once
    // the whole file is read (they may be declared after it).
    void finish() override;

    // The CODE lines joined by line feeds, none after the last; null without CODE.
    const gstr& text() const { return text_; }
    // A text given whole (a program file run from the command line, tests); it must
    // be set before the program first runs.
    void setText(gstr text) { text_ = std::move(text); }
    bool execAtStartup() const { return execAtStartup_.value_or(false); }
    bool showAlways() const { return showAlways_.value_or(false); }
    // IN_MENU: offered in the operator's program menu.
    bool inMenu() const { return inMenu_.value_or(false); }
    // The INTERVAL period in seconds; 0 when not declared.
    uint32_t intervalSeconds() const { return intervalSeconds_; }
    // Null when not declared.
    const gstr& limit() const { return limit_; }
    const std::vector<gprogramSchedule>& schedules() const { return schedules_; }

    // Line number -> offset in text() of the statement after it. Built once under
    // the program's lock; a malformed numbered line throws its sclError (10, 16 or
    // 28) every time it is asked for.
    const std::unordered_map<uint32_t, uint32_t>& lineTable() const;

private:
    greceiveResult receiveTrigger(const gstr& value, bool turningOn);

    gstr text_;
    std::optional<bool> execAtStartup_, showAlways_, inMenu_;
    // TRIGGER (turning on) and TRIGGER2 (turning off) registers, in file order.
    struct registerTrigger {
        gregister* watched;
        bool turningOn;
    };
    std::vector<registerTrigger> triggers_;
    gstr limit_;
    uint32_t intervalSeconds_ = 0;
    std::vector<gprogramSchedule> schedules_;

    mutable std::mutex lineTableLock_;
    mutable bool lineTableBuilt_ = false;
    mutable std::unordered_map<uint32_t, uint32_t> lineTable_;
};

// Builds the line-number table of a program text; throws sclError.
std::unordered_map<uint32_t, uint32_t> buildLineTable(const gstr& text);

}  // namespace korval
