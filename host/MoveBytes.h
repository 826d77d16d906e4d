#pragma once

// A copy between ranges that may overlap, as memmove makes it, made by
// memcpy where they do not. The program's copies (an array's elements into
// another, an image's rows, a block of the heap slid down) overlap seldom,
// and the address sanitizer's memmove copies a byte at a time: under it an
// image's rows, copied a frame at a time, took a tenth of a race's time.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace host {

inline void moveBytes(void* to, const void* from, std::size_t size) {
    if (size == 0)
        return;
    const auto target = reinterpret_cast<std::uintptr_t>(to);
    const auto source = reinterpret_cast<std::uintptr_t>(from);
    if (target - source >= size && source - target >= size)
        std::memcpy(to, from, size);
    else
        std::memmove(to, from, size);
}

} // namespace host
