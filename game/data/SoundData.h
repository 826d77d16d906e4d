#pragma once

// Sound data from packs: the content-type table of the channel layer (a
// resource of its own: a count byte, then per item a length byte and the
// bytes of a content-type name), the start-up step that reads it and sets
// the channels up, and the loading of the game's 24 sounds from the sound
// pack in seven batches into `SoundEngine`.
//
// Batch g holds entries 3g to 3g + 2, batch 6 entries 18 to 23; entries 0
// to 4 (up to `kStrikeMusic`) are sounds of type 0 (music), the rest, from
// `kFirstEffectSound`, of type 1 (effects).
//
// Game thread only.

#include "game/framework/SoundIds.h"
#include "runtime/Array.h"
#include "runtime/ReferenceFields.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"

#include <cstdint>
#include <string>

namespace game {

class SoundEngine;

inline constexpr std::int32_t kSoundBatches = 7;
inline constexpr std::int32_t kFirstEffectSound = kStrikeMusic + 1;

struct SoundDataStatics {
    // The content-type names (byte[] each), read once.
    rt::ObjectArray* s_soundContentTypes = nullptr;
    SoundEngine* s_soundEngine = nullptr;
    // 1 once all 24 sounds are in the engine.
    std::int8_t s_allSoundsLoaded = 0;
    // When the last vibration's guard ends, in the frame clock's ms.
    std::int64_t s_vibrationGuard = 0;

    RT_REFERENCE_FIELDS(SoundDataStatics, rt::NoReferenceBase, s_soundContentTypes, s_soundEngine)
};

inline SoundDataStatics& soundDataStatics() {
    return rt::statics<SoundDataStatics>();
}

// Reads the content-type table of the resource `name` once, leaving the
// pack reader's stream and position as they were. A table cut short keeps
// the items read before the cut. Answers what is wrong (no such resource,
// empty, cut), empty when the table read whole; with the sounds going to
// the channel layer (`s_soundsToChannels`) the start-up step
// (`loadStartupPack`) then ends the run as broken data.
std::string loadContentTypes(rt::String* name);
// The name of content type `index`; the default message (constant 14) for
// an index outside the table or an item not read.
rt::String* getSoundFileName(std::int32_t index);
// Lets go of the content types, which the game loop's end drops with the
// rest of what the start-up keeps; a later `loadContentTypes` reads them anew.
void dropContentTypes();
// The start-up step: the content types, the channel set-up with 24 sounds,
// master volume 100, and the layer the game's sound requests go to (the
// channel layer when the sounds are loaded into it, else the engine). A
// `java_lang_Exception` ends the step quietly.
void loadStartupPack();
// Loads batch `batch` of the sound pack into the engine (made on first use).
// With `s_soundsToChannels` set, the batch number is taken as one entry of
// the sound pack, handed to the channel layer with its header byte as its
// content type (`packLoadSound`). Answers the first entry of the batch that
// did not load: one that cannot be read (its pack's table or the entry
// itself is broken), a WAVE cut short (shorter than its header or than its
// RIFF chunk says, logged and not handed to the engine) or one the engine
// refused (the engine's exception is dropped, the answer reports it); -1
// when the batch loaded or all sounds already had. The engine's load
// leaves the pack's stream closed.
std::int32_t loadSounds(std::int32_t batch);
// Loads entry `entry` of the pack `packName` into the channel layer; false,
// with nothing loaded, when the entry cannot be read or holds a WAVE cut
// short (shorter than its header or than its RIFF chunk says, logged). The
// pack's stream is closed either way.
bool packLoadSound(rt::String* packName, std::int32_t entry, bool createNow);

} // namespace game
