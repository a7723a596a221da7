// allocation_failures.h: reaching the library's out-of-memory paths on purpose.
//
// While a FailingAllocations object lives, the library's allocation hook counts every
// allocation and refuses the one numbered failAt (from 1; 0 refuses none), recording the size
// of each request. Tests run an operation with failAt = 1, 2, ... until it no longer meets the
// refused allocation, which covers every allocation it makes.
#ifndef QUEX_TESTS_SUPPORT_ALLOCATION_FAILURES_H
#define QUEX_TESTS_SUPPORT_ALLOCATION_FAILURES_H

#include <cstddef>
#include <vector>

#include "frame/allocation.h"

namespace quex::test {

class FailingAllocations {
public:
    explicit FailingAllocations(int failAt = 0) {
        State() = {failAt, 0, {}};
        previous_ = SetAllocationHook(&Hook);
    }
    ~FailingAllocations() { SetAllocationHook(previous_); }
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;

    // Allocations asked for so far, the refused one included.
    int Count() const { return State().count; }
    // True once the refused allocation was asked for.
    bool Refused() const { return State().failAt > 0 && State().count >= State().failAt; }
    // The size of every allocation asked for, in order.
    const std::vector<std::size_t>& Sizes() const { return State().sizes; }

private:
    struct Counters {
        int failAt;
        int count;
        std::vector<std::size_t> sizes;
    };
    static Counters& State() {
        static Counters counters;
        return counters;
    }
    static bool Hook(std::size_t bytes) {
        Counters& state = State();
        state.sizes.push_back(bytes);
        return ++state.count != state.failAt;
    }

    AllocationHook previous_ = nullptr;
};

}  // namespace quex::test

#endif  // QUEX_TESTS_SUPPORT_ALLOCATION_FAILURES_H
