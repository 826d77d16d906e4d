#pragma once

// The channel sound layer: a fixed number of channels, each holding at most
// one player, fed through a ring of seven queued commands per channel and
// drained by the sound thread (SoundThread.h) or, without it, by the frame
// step. The game's sound requests go to `SoundEngine` unless the channel
// mode is on (the start-up turns it on when the sounds load into this layer,
// `s_soundsToChannels`); the layer is still set up at start-up and carries
// the stop of every sound when the game is hidden.
//
// A command is five ints: kind, sound id, priority (smaller wins), volume
// (0..100), loop count (0 for ever). Queueing a command cancels the queued ones
// of its kind (they become `kCommandCancelled`), except that for prepare and
// play an older record with a smaller priority stays. The ring is bounded: a
// command queued while seven wait drops the oldest of them, with one log line
// (written over the oldest slot with the count raised to eight, the ring would
// hand out the new record twice and lose track of its head).
//
// Threads: the game thread (and the window thread, on hiding) queues; the
// sound thread runs `updateSounds`. The ring and every channel table are
// guarded by the monitor of the ring array (`s_soundCommands`): unguarded,
// a queue and a pop on two threads could both take the same slot and leave
// the count wrong. The monitor is held by the queue and pop, by a whole
// update pass, and by the queries; a contended enter waits in a safe
// region. The update's busy flag and the suspended flag are atomics.
//
// Settings of `OrvelLibConfig` read here: USE_SOUND_CHANNELS (the layer exists),
// SOUND_CHANNEL_COUNT (channel count), USE_SOUND_THREAD (threaded), SOUND_PLAYER_TABLE
// (players made at load and shared), s_soundSwitchB (realize at load),
// s_soundSwitchA (prefetch at load; then a free does not deallocate),
// s_soundSwitchD (rewind before start), SOUND_TIMED_MODE (playing judged by
// time), s_soundSwitchE (a stop also frees), s_stopSoundsOnHide (stop-all
// acts), s_masterVolume (levels through the volume control), SOUND_EXTRA_TABLE
// (the locator setting: a sound's player is made from the resource its
// locator names, when it has one, before its bytes are used; no sound of
// this game has a locator).

#include "runtime/Array.h"
#include "runtime/ReferenceFields.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"

#include <atomic>
#include <cstdint>

namespace rt {
class java_lang_Thread;
}

namespace game {

inline constexpr std::int32_t kRingSlots = 7;

// `SoundCommand`: one ring record, five ints in this order (kinds 2, 4, 5
// and 6 carry -1 in the four after the kind).
struct SoundCommand {
    static constexpr std::int32_t kKindField = 0;
    static constexpr std::int32_t kSoundField = 1;
    static constexpr std::int32_t kPriorityField = 2;
    static constexpr std::int32_t kVolumeField = 3;
    static constexpr std::int32_t kLoopField = 4;
    static constexpr std::int32_t kInts = 5;
};
inline constexpr std::int32_t kCommandInts = SoundCommand::kInts;

enum SoundCommandKind : std::int32_t {
    kCommandCancelled = 0,
    kCommandPrepare = 1,
    kCommandFree = 2,
    kCommandPlay = 3,
    kCommandStop = 4,
    kCommandPause = 5,
    kCommandResume = 6,
};

enum ChannelState : std::int32_t {
    kChannelFree = 0,
    kChannelPrepared = 1,
    kChannelPlaying = 2,
    kChannelPaused = 3,
};

struct SoundChannelStatics {
    std::int32_t s_channelCount = 0;
    std::int32_t s_soundCount = 0;
    std::int32_t s_soundMasterVolume = 100;
    // 1 once the tables exist: commands are accepted from then on.
    std::int8_t s_soundReady = 0;

    // Per sound: bytes, content-type index, preloaded player, clip length
    // (timed mode) and, in the extra table, its locator (the locator
    // setting: a resource name).
    rt::ObjectArray* s_soundData = nullptr;
    rt::IntArray* s_soundTypes = nullptr;
    rt::ObjectArray* s_soundPlayers = nullptr;
    rt::IntArray* s_soundDurations = nullptr;
    rt::ObjectArray* s_soundExtra = nullptr;

    // Per channel: player, sound id (-1 none), priority (values A), state
    // (`ChannelState`), volume (values B), loop count, start time
    // (timed mode).
    rt::ObjectArray* s_channelPlayers = nullptr;
    rt::IntArray* s_channelSounds = nullptr;
    rt::IntArray* s_channelValuesA = nullptr;
    rt::IntArray* s_channelStates = nullptr;
    rt::IntArray* s_channelValuesB = nullptr;
    rt::IntArray* s_channelLoops = nullptr;
    rt::Long64Array* s_channelStartTimes = nullptr;

    // The rings: 7 records of 5 ints per channel, the head slot and the
    // number of queued records of each; the record being carried out, its
    // sixth int the ring count before the pop.
    rt::IntArray* s_soundCommands = nullptr;
    rt::IntArray* s_commandHeads = nullptr;
    rt::IntArray* s_commandCounts = nullptr;
    rt::IntArray* s_soundScratch = nullptr;

    // 1 while an update pass runs (threaded only).
    std::atomic<std::int8_t> s_updateBusy{0};
    // The sound thread and its runnable; the thread loops while it is asked
    // to run. The runnable is kept as the game keeps it; nothing reads it
    // (the thread holds it).
    rt::java_lang_Thread* s_soundThread = nullptr;
    rt::Object* s_soundRunner = nullptr;
    std::atomic<std::int8_t> s_soundThreadRun{0};

    // The game's choice of layer for its requests (off: `SoundEngine`).
    std::int8_t s_channelMode = 0;
    std::int32_t s_currentMusic = -1;
    std::int32_t s_musicBeforeHide = -1;
    // 1 while the game is hidden: no play command starts a player.
    std::atomic<std::int8_t> s_soundSuspended{0};
    // 1 while a prepare command makes ready a player of the preload cache
    // (with the preload setting only).
    std::atomic<std::int8_t> s_preparingCachedPlayer{0};
    // 1 while a prepare makes a player from a sound's locator and makes it
    // ready (with the locator setting only).
    std::atomic<std::int8_t> s_makingLocatorPlayer{0};

    RT_REFERENCE_FIELDS(SoundChannelStatics, rt::NoReferenceBase, s_soundData, s_soundTypes, s_soundPlayers,
                        s_soundDurations, s_soundExtra, s_channelPlayers, s_channelSounds, s_channelValuesA,
                        s_channelStates, s_channelValuesB, s_channelLoops, s_channelStartTimes,
                        s_soundCommands, s_commandHeads, s_commandCounts, s_soundScratch, s_soundThread,
                        s_soundRunner)
};

inline SoundChannelStatics& soundChannelStatics() {
    return rt::statics<SoundChannelStatics>();
}

// Makes the tables for the configured channel count and `soundCount`
// sounds, master volume 100, ready; when threaded, starts the sound thread.
// Nothing unless the layer exists. Called once per run. The sound requests'
// own description calls it initSounds; it keeps the name of the set-up that
// makes these tables, which is the one the start-up loading step calls.
void initSoundChannels(std::int32_t soundCount);
// Stores a sound's bytes and content-type index; with the preload setting
// and `createNow`, makes its player now (from its locator when it has one)
// and keeps it in place of the bytes.
void loadSound(rt::ByteArray* data, std::int32_t type, std::int32_t index, bool createNow);
// With the locator setting, names the resource sound `index`'s player is
// made from (null: none); nothing without it or before the layer is ready.
void setSoundLocator(std::int32_t index, rt::String* locator);

// Queues one command on `channel` (the rules above). Nothing while the
// layer is not ready or for a channel it does not have.
void queueSoundCommand(std::int32_t channel, std::int32_t kind, std::int32_t id, std::int32_t priority,
                       std::int32_t volume, std::int32_t loop);
void queueFreeChannel(std::int32_t channel);
// Queues play only for id >= 0 and a volume other than 0.
void playOnChannel(std::int32_t channel, std::int32_t id, std::int32_t loop, std::int32_t volume,
                   std::int32_t priority);
void stopSoundChannel(std::int32_t channel);
// Writes the ring count into out[5] and, when it is at least 1, the head
// record into out[0..4], which it takes off the ring.
void popSoundCommand(std::int32_t channel, rt::IntArray* out);

// Drains every channel's ring. A `java_lang_Exception` of a command is
// dropped and the next one runs; any other throwable ends the pass pending.
void updateSounds();
// Unthreaded: `updateSounds` now; threaded: restarts a sound thread that ended.
void updateSoundsNow();
// Stores `master` and, with the volume-control setting, re-applies every
// channel's level: volume x master x 100 / 10000, truncated.
void setChannelMasterVolume(std::int32_t master);
std::int32_t channelLevel(std::int32_t volume, std::int32_t master);

// The channel's sound id; -1 when not ready or out of range.
std::int32_t getChannelSound(std::int32_t channel);
// Whether the channel's player plays (or, in timed mode, its time has not run out).
bool isSoundSlotPlaying(std::int32_t channel);
// Stops the channel's player: `kChannelPrepared`, freed too with the free-on-stop setting.
void stopChannelPlayer(std::int32_t channel);
// Stops, deallocates and closes the channel's player; `kChannelFree`, sound -1.
void freeSoundChannel(std::int32_t channel);

// Queues stop on every channel and, unless the sound thread will run it,
// updates now.
void stopAllSounds();
// `stopAllSounds` when the stop-all setting says so, then, threaded and
// suspended, one more update at once. With the preload setting, nothing
// while the sound thread is making a cached player ready: the pause that
// calls this runs on the window thread, and stopping would wait for the
// whole prepare (the layer's monitor is held through it) and then stop a
// player that the suspended flag already keeps from starting. The same with
// the locator setting while a prepare makes a player from a locator.
void stopAllSoundsIfEnabled();
// Sets or clears the suspended flag (the game hidden or shown).
void setSoundSuspended(bool suspended);

} // namespace game
