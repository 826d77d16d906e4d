#pragma once

// Where the game's data files come from. This game reads every pack part
// from the resource archive. Two other sources are built and chosen by the
// configuration (both off here):
//
// - `USE_RMS_PACKS`: a file whose name does not start with C106 (the
//   archive's names do) is the record of the record store of that name
//   (`rmsOpenInputStream`).
// - `USE_PACK_INDEX` = 1: one index resource (C107) lists every pack
//   file, and each is read whole, once, from its own resource and served
//   from memory. The index, little-endian: u32 count, then per file a u32
//   name length, the name's bytes and a u32 size. A file is looked up by
//   C106 + its listed name. Any name length and size the fields hold is
//   taken while the bytes back it: a name length is held to the bytes after
//   it, and a file's size to what its resource holds before an array is
//   made for it; a size past 2^31 - 1 bytes fits no array. The count is held
//   to what the index has left (each file takes at least 8 bytes); each
//   file takes a handful of objects, and an index of more files than the
//   object heap takes ends the run as out of store. An index that cannot be read whole (missing, cut,
//   or a count or a name length beyond those), a file it does not list and
//   one whose resource does not hold its listed size give no stream, with
//   one log line (C108 or C109 and the name); an unreadable index is tried
//   again on the next open.
//
// Game thread only.

#include "classlib/util/Hashtable.h"
#include "runtime/Array.h"
#include "runtime/ReferenceFields.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"

#include <cstdint>

namespace lib {
class java_io_InputStream;
}

namespace game {

struct PackSourceStatics {
    // C106 + listed name -> the file's number (Integer), and its size.
    lib::java_util_Hashtable* s_packIndexNumbers = nullptr;
    lib::java_util_Hashtable* s_packIndexSizes = nullptr;
    // By number: the file's bytes once read.
    rt::ObjectArray* s_packIndexCache = nullptr;

    RT_REFERENCE_FIELDS(PackSourceStatics, rt::NoReferenceBase, s_packIndexNumbers, s_packIndexSizes,
                        s_packIndexCache)
};

inline PackSourceStatics& packSourceStatics() {
    return rt::statics<PackSourceStatics>();
}

// A stream at the first byte of the file named `name`, or null when its
// source has no such file (and for a null name).
lib::java_io_InputStream* packOpenFile(rt::String* name);

} // namespace game
