// sclFunction: the built-in functions and station variables. A function keyword
// reads its own call, checks its arguments against their type masks, and hands
// the evaluated values to its handler, which fills the result.
//
// Adding a function:
//   1. Write the handler in the file of its family (one concept per file), e.g.
//          void sclLeft(sclTask& task, sclValue& result, sclValue* arguments,
//                       const uint32_t* positions);
//      and declare it in that family's header. arguments[i] already carries the
//      flag of its mask; strings may be moved out of it. A fault names the
//      argument at fault: task.failAt(sclErr::illegalValue, positions[1]) (the
//      first argument when no single one is at fault). Set result with setNumber / setString /
//      setBoolean: a name ending in "$" returns a string, in "%" a boolean,
//      otherwise a number.
//   2. In sclFunctionTable.cpp, give the name's entry its handler and one mask per
//      argument, e.g. {"LEFT$", sclLeft, {sclValue::STRING, sclValue::UNSIGNED}}.
//      A function without arguments has no masks and is called without
//      parentheses (TIME, TRIGGER$).
// Whether the running kind of task allows the function is checked before the call
// (error 31); a name whose entry has no handler yet answers error 31 as well.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "scl/sclKeyword.h"

namespace korval {

constexpr uint32_t sclMaximumArguments = 6;

using sclFunctionHandler = void (*)(sclTask& task, sclValue& result, sclValue* arguments, const uint32_t* positions);

// One line of the function table. The argument count is the number of non-zero
// masks before the first zero.
struct sclFunctionEntry {
    const char* name;
    sclFunctionHandler handler = nullptr;
    std::array<uint32_t, sclMaximumArguments> masks = {};
};

class sclFunction final : public sclKeyword {
public:
    sclFunction(int32_t id, const sclFunctionEntry& entry);

    // The call: NAME, or NAME(a1, ..., an). "[" after the name is error 23; a
    // function with arguments needs "(" (63); an argument that ends at a statement
    // end is 95; the last must end with ")" (81), the others with "," (78); then
    // each value is checked against its mask, and the handler runs. Returns the word
    // after the name or after ")".
    sclKeyword* parseValue(sclTask& task, sclValue& value, bool signAllowed) override;
    sclKeyword* evaluateBinaryOperator(sclTask& task, sclValue& value) override;  // 4

    int32_t id() const { return id_; }
    uint32_t argumentCount() const { return count_; }

private:
    void readArguments(sclTask& task, sclValue* arguments, uint32_t* positions) const;

    int32_t id_;
    sclFunctionHandler handler_;
    std::array<uint32_t, sclMaximumArguments> masks_;
    uint32_t count_ = 0;
};

// The 109 functions, in sclFunctionTable.cpp.
std::span<const sclFunctionEntry> sclFunctionEntries();

}  // namespace korval
