#pragma once

#include <cstddef>

namespace hk240 {

// An array of `count` doubles, all 0, whose pages cost memory only once touched: the kernel hands out
// anonymous pages zeroed on first use. Throws std::bad_alloc when the address space is exhausted.
double *AllocateZeroedDoubles(std::size_t count);
// Gives back an array of AllocateZeroedDoubles with the same count; nullptr is ignored.
void FreeZeroedDoubles(double *array, std::size_t count) noexcept;
// Makes every page of the array resident and writable without changing a value, so a thread that
// must not wait later writes it without a page fault.
void PrefaultDoubles(double *array, std::size_t count) noexcept;

} // namespace hk240
