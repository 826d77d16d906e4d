#pragma once

// Waiting on a 32-bit word, and a barrier across the process's threads: what
// a lock built on one atomic word needs from the system beside the word.
//
// The barrier makes every thread of the process that is running at that moment
// execute a full memory barrier (a thread that is not running executed one as
// it was switched out). A lock can then give itself back with a plain store
// and a read of its waiter count, and leave the barrier to the rare thread that
// found it held. Where the system has none, `hasProcessBarrier` is false.
//
// None of these calls changes the caller's errno. Any thread.

#include <atomic>
#include <cstdint>

namespace host {

// Asks the system for the process-wide barrier; answers whether it can be had.
// Called once, before any thread relies on it.
bool registerProcessBarrier();
// The barrier. Only after `registerProcessBarrier` answered true.
void processBarrier();
// Sleeps while `word` holds `expected`, until woken (or for no reason: the
// caller looks at the word again).
void sleepOnWord(std::atomic<std::uint32_t>& word, std::uint32_t expected);
// Wakes one thread sleeping on `word`, if any.
void wakeOneOnWord(std::atomic<std::uint32_t>& word);

} // namespace host
