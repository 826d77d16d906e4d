/*
 * Reads the collection-stress switch from the environment on every call, and wraps `backtrace` so
 * callers can capture the calling thread's return addresses.
 */
#include "host/stressSwitches.h"

#include <execinfo.h>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace host {

CollectionStress collectionStress() {
    const char* value = std::getenv("VORLAX_GC_STRESS");
    if (!value || !*value || std::strcmp(value, "0") == 0)
        return CollectionStress::Off;
    return std::strcmp(value, "paths") == 0 ? CollectionStress::EachPath : CollectionStress::EveryAllocation;
}

bool collectionStressRequested() {
    return collectionStress() != CollectionStress::Off;
}

std::size_t callPath(std::span<void*> frames) {
    // The span's size is capped at INT_MAX because `backtrace` takes an int, and a count of zero
    // or less answers 0.
    int count = backtrace(frames.data(), static_cast<int>(std::min<std::size_t>(frames.size(), INT_MAX)));
    return count > 0 ? static_cast<std::size_t>(count) : 0;
}

} // namespace host
