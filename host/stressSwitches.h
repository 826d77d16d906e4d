#pragma once

// Switches a test run sets in the process's environment to make the program
// check itself harder, so that one build serves both the ordinary and the
// stress run. Each query reads the environment when called; any thread, as
// long as nothing changes the environment at the same time.

#include <cstddef>
#include <cstdint>
#include <span>

namespace host {

// What `VORLAX_GC_STRESS` asks of every runtime made after it is set.
enum class CollectionStress : std::uint8_t {
    // Unset, "" or "0": a runtime collects when its heap asks.
    Off,
    // Any other value but "paths": a collection before every object
    // allocation.
    EveryAllocation,
    // "paths": a collection before an object allocation whose call path
    // allocates for the first or the second time, and then for the 4th, 8th,
    // 16th... time. Every path a run takes is collected on, and a loop that
    // allocates on each round collects on its first rounds; what it leaves
    // out is the later rounds of the same path.
    EachPath,
};

CollectionStress collectionStress();

// Whether `VORLAX_GC_STRESS` asks for collection stress of either kind.
bool collectionStressRequested();

// Writes the return addresses of the calling thread's frames into `frames`,
// the innermost first, as many as fit; answers how many it wrote. Two calls
// from the same path write the same addresses.
std::size_t callPath(std::span<void*> frames);

} // namespace host
