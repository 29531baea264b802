// thrownText: runs a callable and returns the constant text it threw, or "" when it
// threw nothing; the foundation reports misuse by throwing such texts.
#pragma once

#include <string>

namespace korval::test {

template <class F>
std::string thrownText(F&& f) {
    try {
        f();
    } catch (const char* text) {
        return text;
    }
    return "";
}

}  // namespace korval::test
