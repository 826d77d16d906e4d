#pragma once

// Writers of the per-slot tables that the start-up load makes (StartupLoad.h)
// and the loaders read: the object flag table (92 records of four bytes: in use
// and two values), the sprite table's load flags and cache requests, and the
// sprite table's slots themselves.
//
// A missing table or an index outside one is reported as every checked
// access is, and the call changes nothing. Threads: the game thread only.

#include "runtime/Array.h"
#include "runtime/ReferenceFields.h"
#include "runtime/StaticClass.h"

#include <cstdint>

namespace game {

struct SlotTableStatics {
    // The game's table of doubled bytes (`getByteTableDouble`); none of this
    // game's data fills it, so it stays null.
    rt::ByteArray* s_byteTable = nullptr;

    RT_REFERENCE_FIELDS(SlotTableStatics, rt::NoReferenceBase, s_byteTable)
};

inline SlotTableStatics& slotTableStatics() {
    return rt::statics<SlotTableStatics>();
}

// `doubleLow7` of entry `i` of the byte table; 0 when there is no table
// (an index outside it is reported as every checked access is, and gives 0).
std::int32_t getByteTableDouble(std::int32_t i);

// Record `i` of the object flag table becomes {1, a, b, its fourth byte};
// a record not made yet is made with a fourth byte of 0.
void setByteTableEntry(std::int32_t i, std::int32_t a, std::int32_t b);
// Record `i` marks whether `object` exists: {1, 1 or 0, 0}.
void setTableFlag(std::int32_t i, rt::Object* object);

// Empties slot `i` of the sprite table without freeing the sprite's images
// (`unloadSprite` frees them).
void releaseSpriteSlot(std::int32_t i);
// Marks sprite slot `i` to be loaded; nothing for a negative `i`.
void flagSlot(std::int32_t i);
// Marks sprite slot `slot` to be loaded with `paletteMask & 0xFFFF` as its
// cache request, plus build-and-drop for `kRacerBadgeSprite`; nothing for a
// negative `slot`.
void setSlotValue(std::int32_t slot, std::int32_t paletteMask);

} // namespace game
