/*
 * Counts every global allocation made on the calling thread and throws std::bad_alloc at the one
 * FailAllocation picked. Each new and new[] goes through Allocate, which uses malloc, and each
 * delete form frees the block with std::free.
 */
#include "allocation_failure.h"

#include <cstdlib>
#include <new>

namespace {

thread_local long failAt = 0;
thread_local long counted = 0;

void *Allocate(std::size_t size)
{
    // The count rises before the check, so failAt 1 fails the very first allocation. Because the
    // count is at least 1 here, failAt 0 never matches.
    ++counted;
    if (counted == failAt)
        throw std::bad_alloc();
    // A zero-byte request still takes one byte, so a non-null pointer comes back.
    void *p = std::malloc(size != 0 ? size : 1);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

} // namespace

namespace hk240::test {

void FailAllocation(long n)
{
    failAt = n;
    counted = 0;
}

long AllocationCount()
{
    return counted;
}

} // namespace hk240::test

// Both sides replaced, so that every block is freed by the allocator that made it.
void *operator new(std::size_t size)
{
    return Allocate(size);
}
void *operator new[](std::size_t size)
{
    return Allocate(size);
}
void operator delete(void *p) noexcept
{
    std::free(p);
}
void operator delete[](void *p) noexcept
{
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void *p, std::size_t) noexcept
{
    std::free(p);
}
