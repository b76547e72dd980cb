#include "platform/zeroed_pages.h"

#include <new>

#include <sys/mman.h>
#include <unistd.h>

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

void PrefaultDoubles(double *array, std::size_t count) noexcept
{
    if (array == nullptr || count == 0)
        return;
    // A write per page: a read alone would map the shared zero page, and the first write would
    // still fault.
    const long page = sysconf(_SC_PAGESIZE);
    const std::size_t step = page > 0 ? static_cast<std::size_t>(page) / sizeof(double) : 512;
    volatile double *v = array;
    for (std::size_t i = 0; i < count; i += step)
        v[i] = v[i];
    v[count - 1] = v[count - 1];
}

} // namespace hk240
