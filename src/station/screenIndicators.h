// The indicators of a screen: drawn objects bound to a register, which they
// attach themselves to on REGISTER so that its changes reach them. Value
// indicators (STRING_IND, DIGITAL_IND, ANALOG_IND) show the value as text; state
// indicators (BISTATE_IND, MULTISTATE_IND) show a shape whose look follows the state.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "registers/registerDisplays.h"
#include "station/graphicObject.h"
#include "station/indObjectInfo.h"

namespace korval {

class gindicator : public ggraphicObject, public gregisterIndicator {
public:
    using ggraphicObject::ggraphicObject;

    // Null until REGISTER.
    gregister* shownRegister() const { return register_; }
    // Set on the register's thread (the processing queue), read where the screen
    // is drawn; each change is told to the screen's watchers.
    bool alarmShown() const { return alarmShown_; }
    bool isBlinking() const { return blinking_; }
    void showState(bool flag) override;
    void setBlinking(bool on) override;

    greceiveResult receiveKeyword(int32_t id, const gstr& value) override;
    // Puts the indicator on its register's list, which shows it the register's changes.
    void attach();

protected:
    // The register by name, as the indicator's record carries it.
    void writeRegister(fbyteStream& stream) const;
    void readRegister(fbyteStream& stream);

private:
    gregister* register_ = nullptr;
    std::atomic<bool> alarmShown_{false};
    std::atomic<bool> blinking_{false};
};

// The text styles of a value indicator, in the order of their keywords' table.
enum class gvalueLook { on, off, blink, error, masked };
// The texts around the value: PREFIX, PREFIX2, SUFFIX, SUFFIX2.
enum class gvalueText { prefix, prefix2, suffix, suffix2 };

// STRING_IND, and the base of DIGITAL_IND and ANALOG_IND.
class gstringIndicator : public gindicator {
public:
    gstringIndicator(gscreen& screen, gdrawnKind kind) : gindicator(screen), kind_(kind) {}

    gdrawnKind kind() const override { return kind_; }
    const std::optional<gtextStyle>& look(gvalueLook which) const { return looks_[size_t(which)]; }
    const gstr& text(gvalueText which) const { return texts_[size_t(which)]; }
    int32_t leftMargin() const { return leftMargin_.value_or(0); }
    int32_t rightMargin() const { return rightMargin_.value_or(0); }

    greceiveResult receiveKeyword(int32_t id, const gstr& value) override;
    void transmitRecord(fbyteStream& stream) const override;
    void receiveRecord(fbyteStream& stream) override;

private:
    gdrawnKind kind_;
    std::array<std::optional<gtextStyle>, 5> looks_;
    std::array<gstr, 4> texts_;
    std::optional<int32_t> leftMargin_, rightMargin_;
};

// DIGITAL_IND: BASE and WIDTH besides the STRING_IND keywords.
class gdigitalIndicator final : public gstringIndicator {
public:
    explicit gdigitalIndicator(gscreen& screen) : gstringIndicator(screen, gdrawnKind::digitalIndicator) {}

    const std::optional<int32_t>& base() const { return base_; }
    const std::optional<int32_t>& width() const { return width_; }

    greceiveResult receiveKeyword(int32_t id, const gstr& value) override;
    void transmitRecord(fbyteStream& stream) const override;
    void receiveRecord(fbyteStream& stream) override;

private:
    std::optional<int32_t> base_, width_;
};

// ANALOG_IND: FACTOR, OFFSET, PRECISION and PLUS_SIGN besides the STRING_IND keywords.
class ganalogIndicator final : public gstringIndicator {
public:
    explicit ganalogIndicator(gscreen& screen) : gstringIndicator(screen, gdrawnKind::analogIndicator) {}

    const std::optional<double>& factor() const { return factor_; }
    const std::optional<double>& offset() const { return offset_; }
    const std::optional<int32_t>& precision() const { return precision_; }
    bool plusSign() const { return plusSign_.value_or(false); }

    greceiveResult receiveKeyword(int32_t id, const gstr& value) override;
    void transmitRecord(fbyteStream& stream) const override;
    void receiveRecord(fbyteStream& stream) override;

private:
    std::optional<double> factor_, offset_;
    std::optional<int32_t> precision_;
    std::optional<bool> plusSign_;
};

// The named states of a state indicator.
enum class gnamedState { on, off, error, masked, blink };

// BISTATE_IND or MULTISTATE_IND drawn as one of the six shapes. Its extent is
// its BOUNDS, whatever the shape (a LINE goes from the top left corner to the
// bottom right one). Each state keyword opens that state's look, once; a
// MULTISTATE_IND's STATE lines carry the register value of the state they describe.
class gstateIndicator final : public gindicator {
public:
    gstateIndicator(gscreen& screen, gdrawnKind kind, gdrawnKind shape)
        : gindicator(screen), kind_(kind), shape_(shape) {}

    gdrawnKind kind() const override { return kind_; }
    gdrawnKind shape() const { return shape_; }
    // Null when the state was not declared.
    const gindObjectInfo* state(gnamedState which) const { return named_[size_t(which)].get(); }
    // MULTISTATE_IND: the STATE blocks with their values, in declaration order.
    const std::vector<std::pair<int32_t, std::unique_ptr<gindObjectInfo>>>& valueStates() const { return values_; }

    greceiveResult receiveKeyword(int32_t id, const gstr& value) override;
    void transmitRecord(fbyteStream& stream) const override;
    void receiveRecord(fbyteStream& stream) override;

private:
    greceiveResult openNamed(gnamedState which, const gstr& value);
    greceiveResult openValueState(const gstr& value);

    gdrawnKind kind_, shape_;
    std::array<std::unique_ptr<gindObjectInfo>, 5> named_;
    std::vector<std::pair<int32_t, std::unique_ptr<gindObjectInfo>>> values_;
};

class gscreen;
// The registers the screen's indicators show, each once, in the indicators' order.
std::vector<gregister*> registersShownOn(const gscreen& screen);

}  // namespace korval
