#pragma once

// What a run that ends by a fatal signal still owes its user: the files it
// writes as streams (the log, a recording, the frame hashes) under their own
// names with what was written so far. A crash is when the log matters most,
// yet an `OutputFile` takes its name only when finished, and a crashed run
// never finishes it.
//
// A stream registers its temporary file and its target here; on a fatal
// signal (a fault: SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT; or an ending
// asked from outside, SIGINT, SIGTERM or SIGHUP, where it would end the run
// as it stands: not ignored, no handler of its own) the handler renames every
// registered temporary file over its target, puts back the disposition that
// was there before it (the default, or a sanitizer's report) and lets the
// signal take its course, so the run still ends as the signal says. Only
// `rename` runs in the handler: it is safe there, and the bytes are already
// in the file (`OutputFile` writes through to the descriptor).
//
// A fault by stack overflow (an endless recursion) finds no stack left for
// the handler: every thread the host starts, and the program's first,
// calls `ensureSignalStack` to give the handler a stack of its own.
//
// Thread-safe; the registry has a fixed number of slots, and a stream that
// finds none is simply not rescued.

#include <cstddef>

namespace host {

// A registered stream's slot, or `kNoRescueSlot`.
inline constexpr int kNoRescueSlot = -1;

// Registers `temporary` to be renamed over `target` on a fatal signal and
// installs the handlers on first use. Both paths are copied; a path too long
// for a slot, or no free slot, answers `kNoRescueSlot`.
int rescueOnFatalSignal(const char* temporary, const char* target);
// Withdraws a registration (before the file is finished or abandoned).
void forgetRescue(int slot);

// Gives the calling thread an alternate signal stack unless it has one
// (a sanitizer's runtime gives each thread its own). Idempotent.
void ensureSignalStack();

} // namespace host
