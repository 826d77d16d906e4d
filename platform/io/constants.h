#pragma once

// Loading of the constant strings: the texts of the program's string
// literals, read once at start-up from the resource "/constants.bin" before
// any class initialiser runs. The resource is a big-endian signed 32-bit
// count, then that many strings, each a 2-byte byte length and modified
// UTF-8; string i becomes constant string i, made permanent.

#include <cstdint>

namespace platform {

// Reads "/constants.bin" through the resource query and makes its strings the
// constant strings; bytes after the last string are ignored. Any count and
// size the file backs is taken: a count is held to the bytes there before an
// array is made for it (each string takes at least its length field), and a
// file that fills the heaps ends start-up as any load that fills them does.
// A resource archive that is missing or broken (`ResourceArchive::loadIndex`
// false), a missing resource, a negative count, a file shorter than its count
// says or a string that is not modified UTF-8 ends start-up: one log line
// saying which (the archive's own for the archive), nothing installed, no
// exception left pending, and the answer false.
[[nodiscard]] bool loadConstants();

} // namespace platform
