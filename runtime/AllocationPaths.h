#pragma once

// The call paths on which a runtime allocates objects, counted for the
// collection stress that collects on each path rather than before every
// allocation (`host::CollectionStress::EachPath`). A collection before every
// allocation of a whole race is millions of collections, each marking the
// race's heap; most of them repeat, with other values, the same path of the
// same code. A fault the stress is there to show (an object that only the
// C++ stack holds, freed by the collection; a reference no list names, caught
// by the collection's check) lies on a path: collecting on the first and
// second allocation of each path, and then on the 4th, 8th, 16th..., finds
// those of every path a run takes, and those of a loop from its second round.

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace rt {

class AllocationPaths {
public:
    // Counts an allocation on the caller's path and answers whether it is
    // one to collect before: the path's 1st, 2nd, 4th, 8th... Any thread.
    bool collectsHere();

private:
    std::mutex m_lock;
    // A path's return addresses, as bytes, and how often it allocated.
    std::unordered_map<std::string, std::uint64_t> m_allocations;
};

} // namespace rt
