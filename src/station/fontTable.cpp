// The font table: eight names, looked up case-insensitively.
#include "station/fontTable.h"

#include <array>

#include "foundation/gstr.h"

namespace korval {

namespace {

struct gfont {
    std::string_view name;
    std::string_view typeface;
};

// The order fixes each name's index, which fontIndex returns and fontTypeface reads.
constexpr std::array<gfont, fontCount> fonts{{
    {"DEFAULT", ""},
    {"ALTERNATE", ""},
    {"MONOSPACE", ""},
    {"SERIF", "MS Serif"},
    {"SANS SERIF", "MS SansSerif"},
    {"HELVETICA", "Arial"},
    {"TIMES", "Times New Roman"},
    {"COURIER", "Courier New"},
}};

}  // namespace

int32_t fontIndex(std::string_view name) {
    // "courier" matches COURIER and gives 7.
    for (int32_t i = 0; i < fontCount; ++i) {
        if (gstr::compareNoCase(name, fonts[i].name) == 0) return i;
    }
    return -1;
}

std::string_view fontTypeface(int32_t index) {
    // An index out of range, including the -1 of an unknown name, gives an empty view, like a
    // system face.
    return index >= 0 && index < fontCount ? fonts[index].typeface : std::string_view{};
}

}  // namespace korval
