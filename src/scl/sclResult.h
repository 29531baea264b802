// sclResult: what a built-in computation gives back, either its value or the script
// error its arguments cause, with the index of the argument at fault so that the
// caller can position the error on that argument's text.
#pragma once

#include <cstdint>
#include <utility>

#include "scl/sclError.h"

namespace korval {

struct sclFault {
    sclErr number;
    int argument = 0;  // from 0; the first argument when no single one is at fault
};

template <class T>
class sclResult {
public:
    sclResult(T value) : value_(std::move(value)) {}
    sclResult(sclFault fault) : fault_(fault), failed_(true) {}

    bool failed() const { return failed_; }
    const sclFault& fault() const { return fault_; }
    const T& value() const { return value_; }
    T& value() { return value_; }

private:
    T value_{};
    sclFault fault_{};  // read only when failed
    bool failed_ = false;
};

}  // namespace korval
