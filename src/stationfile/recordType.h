// grecordType: the eleven record words that open a declaration, each with the
// table its declarations go into. A register keeps the record type of the word
// that declared it: that is its class.
#pragma once

#include <cstdint>
#include <string_view>

#include "foundation/gstr.h"
#include "foundation/jhashTable.h"

namespace korval {

enum class grecordKind { screen, driver, mask, bistateRegister, digitalRegister, analogRegister, stringRegister,
                         port, parameter, program, request };

class grecordType final : public jhashEntry<gstr> {
public:
    grecordType(const char* name, grecordKind kind, int32_t flag) : name_(name), kind_(kind), flag_(flag) {}
    const gstr& key() const override { return name_; }
    const gstr& name() const { return name_; }
    grecordKind kind() const { return kind_; }
    // 1 for the digital, analog and string register words, 0 for all others.
    int32_t flag() const { return flag_; }
    bool isRegister() const;

    static const grecordType& of(grecordKind kind);
    // The record type spelt word in any case, or null.
    static const grecordType* lookup(std::string_view word);

private:
    gstr name_;
    grecordKind kind_;
    int32_t flag_;
};

}  // namespace korval
