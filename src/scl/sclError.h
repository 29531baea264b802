// sclError: a script fault, carried by its error number and the position in the
// program text of the word at which it was found. The texts are the program's
// own, in English, one per number.
#pragma once

#include <cstdint>

namespace korval {

struct sclError {
    int32_t number;     // 0 to 115
    uint32_t position;  // offset into the program text
};

constexpr int32_t sclErrorCount = 116;

// The text of error n; "Erreur non spécifiée" for a number outside the table.
const char* sclErrorText(int32_t number);

}  // namespace korval
