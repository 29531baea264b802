// Counting heap allocations in this test program: operator new is replaced for
// the whole program (allocationCount.cpp, a translation unit of its own so that
// no caller sees new and delete inlined together) and counts while one of these
// is alive.
#pragma once

namespace korval::test {

class allocationCount {
public:
    allocationCount();
    ~allocationCount();
    allocationCount(const allocationCount&) = delete;
    allocationCount& operator=(const allocationCount&) = delete;

    int made() const;
};

}  // namespace korval::test
