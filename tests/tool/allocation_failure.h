#pragma once

namespace hk240::test {

// The test program replaces the global operator new and delete so that one allocation of this thread
// can be made to fail. From this call on, the `n`-th allocation (1-based) throws std::bad_alloc; 0 makes
// none fail and only counts.
void FailAllocation(long n);
// Allocations of this thread since the last FailAllocation.
long AllocationCount();

} // namespace hk240::test
