#include "runtime/AllocationPaths.h"

#include "host/stressSwitches.h"

#include <array>

namespace rt {

bool AllocationPaths::collectsHere() {
    // Deeper than any path of the game's own: a path deeper still is told
    // apart by its innermost frames.
    std::array<void*, 64> frames{};
    std::size_t count = host::callPath(frames);
    std::string path(reinterpret_cast<const char*>(frames.data()), count * sizeof(void*));
    std::lock_guard guard(m_lock);
    std::uint64_t allocations = ++m_allocations[path];
    return (allocations & (allocations - 1)) == 0;
}

} // namespace rt
