/*
 * Copies values to and from little-endian byte images through memcpy, which allows unaligned
 * addresses; the static_assert makes the host's own order the file order.
 */
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace hk240 {

static_assert(std::endian::native == std::endian::little, "file images are little-endian like the host");

// Unaligned little-endian access for the binary images.
template <typename T> inline void PutLE(std::uint8_t *at, T value)
{
    std::memcpy(at, &value, sizeof(T));
}
template <typename T> inline T GetLE(const std::uint8_t *at)
{
    T value;
    std::memcpy(&value, at, sizeof(T));
    return value;
}

} // namespace hk240
