#pragma once

// The start-up load (`State::StartupLoad`): on its enter message it makes the
// shared tables that the rest of the game fills and reads (the progress and
// race flag arrays, the sprite table and its neighbours, the caches) and runs
// the loading steps that later subsystems register (Seams.h); on its update it
// names the text pack and moves on to the splash screens (`State::Splash`).
//
// The tables live here, below every subsystem that uses them, in
// `StartupStatics`. The tables that no code of this game reads are made all
// the same, as the game makes them, and carry neutral names by their size.
// The configured width and height go into two statics here and, as the
// race's drawing area (its bottom edge and view width), into two of the race
// paint (RoadBands.h), which its own set-up fills before this state runs.

#include "game/framework/SpriteSlots.h"
#include "runtime/Array.h"
#include "runtime/ReferenceFields.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"

#include <cstdint>

namespace lib {
class StringBuffer;
}

namespace game {

struct StartupStatics {
    // The game's shared text buffer.
    lib::StringBuffer* s_textBuffer = nullptr;
    // Per slot of the sprite table: whether the loader is to load it, and
    // its cache request (bits 0-15 the palettes to cache, 0 meaning
    // palette 0 only; bit 16 build the caches; bit 17 then drop the pixels).
    rt::BoolArray* s_spriteLoadFlags = nullptr;
    rt::IntArray* s_spriteCacheSpecs = nullptr;
    // Two more flag tables of the progress and the race. Kept as the game
    // keeps them; nothing reads them.
    rt::BoolArray* s_flags368 = nullptr;
    rt::BoolArray* s_flags24 = nullptr;
    // The name of the texts' character set.
    rt::String* s_textEncoding = nullptr;
    // An object table kept as the game keeps it; nothing reads it.
    rt::ObjectArray* s_objects22 = nullptr;
    // The font sprites by font number (`kFontTableLength` slots, 0 to 2 in
    // use), the sprites by sprite number, and the object flag table, four
    // bytes per entry (in use, and two values).
    rt::ObjectArray* s_fonts = nullptr;
    rt::ObjectArray* s_sprites = nullptr;
    rt::ObjectArray* s_objectFlags = nullptr;
    // Sound on; off until the player says otherwise.
    std::int8_t s_soundOn = 0;
    // Whether the player is asked about sound (`readAppPropertyFlag`).
    std::int8_t s_askSound = 0;
    // The configured width and height. Kept as the game keeps them; nothing
    // reads them.
    std::int32_t s_viewWidth = 0;
    std::int32_t s_viewHeight = 0;
    // The text pack to load, named on the start-up load's update.
    rt::String* s_textPackName = nullptr;
    // Whether the splash has loaded the front end's first resources.
    std::int8_t s_startupLoaded = 0;
    // The image table of the race and the menus (entry 5: the promotion
    // badge), made by its first loader.
    rt::ObjectArray* s_raceImages = nullptr;

    RT_REFERENCE_FIELDS(StartupStatics, rt::NoReferenceBase, s_textBuffer, s_spriteLoadFlags,
                        s_spriteCacheSpecs, s_flags368, s_flags24, s_textEncoding, s_objects22, s_fonts,
                        s_sprites, s_objectFlags, s_textPackName, s_raceImages)
};

inline StartupStatics& startupStatics() {
    return rt::statics<StartupStatics>();
}

// The start-up load's handler.
void loadStartupData(std::int32_t message);

} // namespace game
