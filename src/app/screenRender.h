// `korval render`: one screen of a station file drawn to a PNG file of the
// screen's full size with the view's own painting, without a display, for
// documentation, reviews and tests.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/indicatorLooks.h"

namespace korval {

class gstation;

struct grenderOptions {
    std::string station;
    std::string output;
    std::string screen;  // empty: the station's first screen
    int32_t level = 1;
    std::vector<std::pair<std::string, std::string>> values;  // --set REGISTER=VALUE, in order
    gblinkPhase phase = gblinkPhase::on;
    std::optional<std::string> images;  // --images: this library instead of the configured one
};

// Exit statuses besides the loader's codes (0 to 15).
inline constexpr int renderBadUsage = 64;
inline constexpr int renderCannotWrite = 73;

// The words after "render"; the error says which word is wrong.
std::optional<grenderOptions> parseRenderOptions(const std::vector<std::string>& words, std::string& error);

// Gives the register of that name the value written as text, as the station's
// equipment would: a bistate takes 0 or 1 (ON or OFF), a digital an integer, an
// analog a number, a string register the text. False with the error otherwise.
bool setRegisterValue(gstation& station, const std::string& name, const std::string& value, std::string& error);

// argv[1] is "render". Answers the exit status: 0 when the PNG was written, the
// loader's code when the station did not load, renderBadUsage for wrong words, an
// unknown screen or register or a value its register does not take,
// renderCannotWrite when the file could not be written.
int runRender(int argc, char** argv);

}  // namespace korval
