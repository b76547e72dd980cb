#include "platform/zeroed_pages.h"

#include <new>

#include <sys/mman.h>

namespace hk240 {

double *AllocateZeroedDoubles(std::size_t count)
{
    // A mapping of our own: calloc would hand back recycled heap memory, and clear it page by page,
    // once malloc's dynamic threshold has risen above the array's size.
    void *p =
        mmap(nullptr, count * sizeof(double), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    return static_cast<double *>(p);
}

void FreeZeroedDoubles(double *array, std::size_t count) noexcept
{
    if (array != nullptr)
        munmap(array, count * sizeof(double));
}

} // namespace hk240
