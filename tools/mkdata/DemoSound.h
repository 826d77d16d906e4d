#pragma once

// The demo set's music and sound effects. The songs are standard MIDI files
// made by code (a lead, a bass, chords and drums on channel 10 over a
// tempo); the synthesiser of DemoSynth.h renders each into a WAVE file,
// because the game's sound engine makes every player with its one WAVE
// content type. The effects are synthesised directly.
//
// The sounds are keyed by the game's sound ids (game/framework/SoundIds.h).

#include "tools/datakit/ByteWriter.h"

#include <vector>

namespace mkdata {

enum DemoSong : int {
    kRaceSongA,
    kRaceSongB,
    kRaceSongC,
    kRaceSongD,
    kStrikeSong,
    kMenuSong,
    kWinSong,
    kLossSong,
    kFinishSong,
    kDemoSongCount
};

// Song `song` as a standard MIDI file (format 0).
datakit::Bytes demoSongMidi(int song);
// Whether song `song` is a loop (music that plays again when it ends) rather
// than a jingle.
bool demoSongLoops(int song);

// The sounds by id (`game::kSoundCount` of them), each a WAVE file.
std::vector<datakit::Bytes> demoSoundWaves();

} // namespace mkdata
