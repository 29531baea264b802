// The station's font names and the typefaces they stand for. The first three
// names stand for faces of the system (its system font, its default interface
// font, its fixed-pitch font), which the drawing side picks; they have no name here.
#pragma once

#include <cstdint>
#include <string_view>

namespace korval {

inline constexpr int32_t fontCount = 8;

// The index of a font name (any case), or -1.
int32_t fontIndex(std::string_view name);
// The typeface of a font index; empty for the three system faces.
std::string_view fontTypeface(int32_t index);

}  // namespace korval
