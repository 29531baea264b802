// The operator's controls on a screen: buttons (CONTROL and CONTROL2 blocks) that
// show another screen, run a program or act on the network, and the screen's
// acknowledge control, the program its acknowledgement runs.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "station/graphicObject.h"

namespace korval {

class gprogram;
class gstation;

// A program named by one field, found or created by cross reference; once.
greceiveResult programOnce(gstation& station, const gstr& value, gprogram*& out);

enum class gcontrolKind { network, program, screen };

// A button: BOUNDS, CAPTION, SCREEN_COLOR and USER_LEVEL; a SCREEN control adds
// SCREEN (required) and STATION, a PROGRAM control adds PROGRAM.
class gscreenControl final : public ggraphicObject {
public:
    gscreenControl(gscreen& screen, gcontrolKind control) : ggraphicObject(screen), control_(control) {}

    gdrawnKind kind() const override { return gdrawnKind::control; }
    gcontrolKind control() const { return control_; }
    const gstr& caption() const { return caption_; }
    bool screenColour() const { return screenColour_.value_or(false); }
    const gstr& shownScreen() const { return shownScreen_; }  // SCREEN control only
    const gstr& stationName() const { return stationName_; }  // SCREEN control only
    gprogram* program() const { return program_; }            // PROGRAM control only

    greceiveResult receiveKeyword(int32_t id, const gstr& value) override;
    bool isComplete() const override { return control_ != gcontrolKind::screen || !shownScreen_.isEmpty(); }
    void transmitRecord(fbyteStream& stream) const override;
    void receiveRecord(fbyteStream& stream) override;

private:
    greceiveResult kindKeyword(int32_t id, const gstr& value);

    gcontrolKind control_;
    gstr caption_;
    std::optional<bool> screenColour_;
    gstr shownScreen_, stationName_;
    gprogram* program_ = nullptr;
};

// ACK_CONTROL: the program run to acknowledge the screen and its arguments. Its
// block (opened by an empty ACK_CONTROL) takes PROGRAM, required, and ARGUMENT lines.
class gackControl final : public gkeywordReceiver {
public:
    explicit gackControl(gstation& station) : station_(station) {}

    gprogram* program() const { return program_; }
    const std::vector<gstr>& arguments() const { return arguments_; }

    greceiveResult receiveKeyword(int32_t id, const gstr& value) override;
    bool isComplete() const override { return program_ != nullptr; }
    greceiveResult nameProgram(const gstr& value) { return programOnce(station_, value, program_); }

    // The program's name, the count of arguments and each argument.
    void transmitRecord(fbyteStream& stream) const;
    void receiveRecord(fbyteStream& stream);

private:
    gstation& station_;
    gprogram* program_ = nullptr;
    std::vector<gstr> arguments_;
};

}  // namespace korval
