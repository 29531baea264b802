// The texts of the script errors, by number, from the table in sclError.h.
#include "scl/sclError.h"

#include <array>
#include <cstddef>

namespace korval {

namespace {

// Pairs each error number with its text, so that the check below can compare every number with its
// place in the array.
struct numberedText {
    int32_t number;
    const char* text;
};

// Each E(name, number, text) entry becomes one braced element with a trailing comma, which the
// list accepts; std::array deduces its element type and its size from these elements.
#define KORVAL_SCL_ERROR_TEXT(name, number, text) numberedText{number, text},
constexpr std::array errorTexts{KORVAL_SCL_ERRORS(KORVAL_SCL_ERROR_TEXT)};
#undef KORVAL_SCL_ERROR_TEXT

// True only when element i carries number i; a table that jumped from 5 to 7 would fail at element
// 6.
constexpr bool numberedInOrder() {
    for (std::size_t i = 0; i < errorTexts.size(); ++i) {
        if (errorTexts[i].number != static_cast<int32_t>(i)) return false;
    }
    return true;
}
// Together with the check below, this lets sclErrorText index the array by number; adding an entry
// without raising sclErrorCount stops the build.
static_assert(errorTexts.size() == sclErrorCount, "one text per error number");
static_assert(numberedInOrder(), "the error table runs from 0 without a gap, in order");

}  // namespace

const char* sclErrorText(sclErr error) {
    const int32_t number = sclErrorNumber(error);
    // An sclErr made by casting an integer outside 0 to 115, such as static_cast<sclErr>(200), has
    // no entry, so it gets the fallback text instead of reading past the array.
    if (number < 0 || number >= sclErrorCount) return "Erreur non spécifiée";
    // The checks above make the number equal to the index, so sclErr::overflow, 62, reads element
    // 62.
    return errorTexts[static_cast<std::size_t>(number)].text;
}

}  // namespace korval
