// failing_allocation.h: makes one allocation of the statement builder fail, for tests.
#ifndef QUEX_TESTS_SQLGEN_FAILING_ALLOCATION_H
#define QUEX_TESTS_SQLGEN_FAILING_ALLOCATION_H

#include <cstddef>

#include "sqlgen/text_memory.h"

namespace quex::test {

// While it lives, the n-th allocation of the builder (counting from 1) fails and every other
// succeeds. One at a time.
class FailingAllocation {
public:
    explicit FailingAllocation(int n) {
        made_ = 0;
        failAt_ = n;
        sqlgen::SetAllocationGate(&Gate);
    }
    ~FailingAllocation() { sqlgen::SetAllocationGate(nullptr); }
    FailingAllocation(const FailingAllocation&) = delete;
    FailingAllocation& operator=(const FailingAllocation&) = delete;

    // The allocations asked for so far, the failed one included.
    int made() const { return made_; }

private:
    static bool Gate(std::size_t) { return ++made_ != failAt_; }
    static inline int made_ = 0;
    static inline int failAt_ = 0;
};

}  // namespace quex::test

#endif  // QUEX_TESTS_SQLGEN_FAILING_ALLOCATION_H
