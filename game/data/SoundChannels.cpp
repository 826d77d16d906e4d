/*
 * Plays the game's sounds on a fixed number of channels, each holding at most one media player and
 * a state (free, prepared, playing, paused). playOnChannel, stopSoundChannel and queueFreeChannel
 * do not touch players: they queue small command records into a per-channel ring inside
 * s_soundCommands, and updateSounds drains every ring, running prepare, free, play, stop, pause
 * and resume. The monitor of s_soundCommands guards the rings and most channel reads. A player
 * comes from the preloaded table, a resource locator or the sound's bytes, in that order.
 * initSoundChannels must run first, and in threaded mode s_updateBusy lets only one pass run at a
 * time.
 */
#include "game/data/SoundChannels.h"

#include "classlib/io/ByteArrayInputStream.h"
#include "classlib/lang/System.h"
#include "classlib/lang/Throwable.h"
#include "game/data/SoundData.h"
#include "game/data/SoundThread.h"
#include "game/framework/OrvelLibConfig.h"
#include "host/Log.h"
#include "platform/io/Class.h"
#include "platform/media/Manager.h"
#include "platform/media/Player.h"
#include "runtime/Exceptions.h"
#include "runtime/Monitor.h"
#include "runtime/StaticClass.h"
#include "runtime/Thread.h"
#include "runtime/constantStrings.h"

namespace game {

using platform::javax_microedition_media_Player;

namespace {

using Ints = rt::IntArray;

javax_microedition_media_Player* playerView(rt::Object* player) {
    return rt::interfaceOf<javax_microedition_media_Player>(player);
}

rt::Object* channelPlayer(const SoundChannelStatics& statics, std::int32_t channel) {
    return rt::ObjectArray::get(statics.s_channelPlayers, channel);
}

std::int32_t channelState(const SoundChannelStatics& statics, std::int32_t channel) {
    return Ints::get(statics.s_channelStates, channel);
}

void setChannelState(SoundChannelStatics& statics, std::int32_t channel, std::int32_t state) {
    Ints::set(statics.s_channelStates, channel, state);
}

bool layerReady(const SoundChannelStatics& statics) {
    return config().USE_SOUND_CHANNELS && statics.s_soundReady;
}

bool threaded() {
    return config().USE_SOUND_THREAD != 0;
}

// Slot `slot` (taken modulo 7 into 0..6) of `channel`'s ring.
std::int32_t recordStart(std::int32_t channel, std::int32_t slot) {
    // Callers pass head + count sums that can run past the ring's end: with seven slots, head 5
    // and count 3 give slot 8, which wraps to 1, and each channel's block holds kRingSlots records
    // of kCommandInts ints.
    std::int32_t wrapped = slot % kRingSlots;
    if (wrapped < 0)
        wrapped += kRingSlots;
    return (channel * kRingSlots + wrapped) * kCommandInts;
}

// Marks a flag of the statics from `arm` to the end of the prepare that
// made the mark, every way out included.
class PrepareMark {
public:
    explicit PrepareMark(std::atomic<std::int8_t>& flag)
        : m_flag(flag) {}
    // Only an armed mark clears its flag, so a prepare that never reached arm() leaves the flag as
    // it found it.
    ~PrepareMark() {
        if (m_armed)
            m_flag = 0;
    }
    PrepareMark(const PrepareMark&) = delete;
    PrepareMark& operator=(const PrepareMark&) = delete;

    void arm() {
        m_armed = true;
        m_flag = 1;
    }

private:
    std::atomic<std::int8_t>& m_flag;
    bool m_armed = false;
};

// The player of sound `id` made from its locator, the resource it names
// (its first bytes decide the player); null when the sound has none or the
// resource is not there.
rt::Object* locatorPlayer(const SoundChannelStatics& statics, std::int32_t id) {
    // A locator counts only when it is a string; anything else is treated as no locator.
    rt::Object* locator = statics.s_soundExtra ? rt::ObjectArray::get(statics.s_soundExtra, id) : nullptr;
    if (!locator || locator->classId() != rt::String::kClassId)
        return nullptr;
    lib::java_io_InputStream* stream =
        platform::Class::getResourceAsStream(static_cast<rt::String*>(locator));
    if (!stream || rt::exceptionPending())
        return nullptr;
    rt::Object* player = platform::javax_microedition_media_Manager::createPlayer(stream, nullptr);
    // The stream is closed whether or not a player came of it; a failed
    // making keeps its exception for the caller.
    rt::Object* failure = rt::getPendingException();
    // The pending exception is taken out first so close() runs with none pending.
    rt::clearPendingException();
    stream->close();
    // When the making succeeded but close() threw, that exception stays pending, and
    // makeSoundPlayer then answers null.
    if (failure) {
        rt::clearPendingException();
        rt::setPendingException(failure);
        return nullptr;
    }
    return player;
}

// Makes the player of sound `id`: its preloaded one (preload setting), else
// one from its locator (locator setting; `locating`, when given, is armed
// first), else one from its bytes; null when there is none to make.
rt::Object* makeSoundPlayer(const SoundChannelStatics& statics, std::int32_t id, PrepareMark* locating) {
    const OrvelLibConfig& settings = config();
    rt::Object* player = nullptr;
    // A locator is tried only when there is no preloaded player, and a locator failure answers
    // null at once instead of trying the bytes.
    if (settings.SOUND_PLAYER_TABLE)
        player = rt::ObjectArray::get(statics.s_soundPlayers, id);
    if (!player && settings.SOUND_EXTRA_TABLE) {
        if (locating)
            locating->arm();
        player = locatorPlayer(statics, id);
        if (rt::exceptionPending())
            return nullptr;
    }
    if (player)
        return player;
    // The last resort is a fresh player over the sound's bytes, named by its type; loadSound drops
    // these bytes once a preloaded player exists.
    auto* data = static_cast<rt::ByteArray*>(rt::ObjectArray::get(statics.s_soundData, id));
    if (!data)
        return nullptr;
    auto* stream = rt::make<lib::java_io_ByteArrayInputStream>(data);
    return platform::javax_microedition_media_Manager::createPlayer(
        stream, getSoundFileName(Ints::get(statics.s_soundTypes, id)));
}

void prepare(SoundChannelStatics& statics, std::int32_t channel, std::int32_t id, std::int32_t priority) {
    // Lower priority numbers rank first: a channel playing at priority 1 ignores a prepare at 3,
    // while a prepare at 1 or 0 replaces it. updateChannel marks a finished sound prepared, so it
    // yields to any priority.
    if (channelState(statics, channel) == kChannelPlaying &&
        Ints::get(statics.s_channelValuesA, channel) < priority)
        return;
    // The same sound already on a prepared, playing or paused channel keeps its player, so
    // replaying it makes no new one.
    if (Ints::get(statics.s_channelSounds, channel) == id && channelState(statics, channel) != kChannelFree)
        return;
    // The channel is freed before the id is checked, so a prepare with an out-of-range id still
    // empties the channel.
    freeSoundChannel(channel);
    if (rt::exceptionPending() || id < 0 || id >= statics.s_soundCount)
        return;
    // The library's pause leaves the sounds alone while a prepare makes
    // ready a cached player or one of a locator (stopAllSoundsIfEnabled).
    PrepareMark cached(statics.s_preparingCachedPlayer);
    // The cached mark covers the whole prepare, realize and prefetch included, whenever the
    // preload table is on.
    if (config().SOUND_PLAYER_TABLE)
        cached.arm();
    PrepareMark locating(statics.s_makingLocatorPlayer);
    rt::Object* player = makeSoundPlayer(statics, id, &locating);
    javax_microedition_media_Player* view = playerView(player);
    if (!view || rt::exceptionPending())
        return;
    const OrvelLibConfig& settings = config();
    // The player is stored before realize and prefetch, so if either throws, the channel is left
    // free yet still holds it for the next free to handle.
    rt::ObjectArray::set(statics.s_channelPlayers, channel, player);
    // These steps complement loadSound: with s_soundSwitchB set the player was realized at load,
    // and with s_soundSwitchA set no prefetch happens here.
    if (!settings.s_soundSwitchB)
        view->realize();
    if (!settings.s_soundSwitchA && !rt::exceptionPending())
        view->prefetch();
    if (rt::exceptionPending())
        return;
    setChannelState(statics, channel, kChannelPrepared);
    Ints::set(statics.s_channelSounds, channel, id);
}

void applyLevel(const SoundChannelStatics& statics, rt::Object* player, std::int32_t volume) {
    // The volume control is looked up by its constant name, and a player without one keeps its
    // level; player must not be null.
    auto* control = rt::interfaceOf<platform::javax_microedition_media_control_VolumeControl>(
        playerView(player)->getControl(
            rt::getStaticClass().getConstantString(rt::constants::kVolumeControlName)));
    if (control && !rt::exceptionPending())
        control->setLevel(channelLevel(volume, statics.s_soundMasterVolume));
}

void play(SoundChannelStatics& statics, const Ints* command, std::int32_t channel) {
    if (statics.s_soundSuspended)
        return;
    std::int32_t id = Ints::get(command, SoundCommand::kSoundField);
    std::int32_t priority = Ints::get(command, SoundCommand::kPriorityField);
    std::int32_t volume = Ints::get(command, SoundCommand::kVolumeField);
    std::int32_t loop = Ints::get(command, SoundCommand::kLoopField);
    prepare(statics, channel, id, priority);
    rt::Object* player = channelPlayer(statics, channel);
    // Suspension is checked again because the flag may be set while the player is made; a play
    // found suspended is consumed without sound.
    if (rt::exceptionPending() || statics.s_soundSuspended ||
        channelState(statics, channel) != kChannelPrepared || !player)
        return;
    const OrvelLibConfig& settings = config();
    javax_microedition_media_Player* view = playerView(player);
    // A loop value of 0 means endless and becomes the player's -1 loop count; other values pass
    // unchanged.
    view->setLoopCount(loop == 0 ? -1 : loop);
    if (settings.s_masterVolume && !rt::exceptionPending())
        applyLevel(statics, player, volume);
    if (settings.s_soundSwitchD && !rt::exceptionPending())
        view->setMediaTime(0);
    if (rt::exceptionPending())
        return;
    view->start();
    if (rt::exceptionPending())
        return;
    // The channel's values are written only after start() succeeds. The priority feeds prepare's
    // check, the volume feeds setChannelMasterVolume, and the loops and start time feed
    // isSoundSlotPlaying's timed check.
    setChannelState(statics, channel, kChannelPlaying);
    Ints::set(statics.s_channelValuesB, channel, volume);
    Ints::set(statics.s_channelLoops, channel, loop);
    Ints::set(statics.s_channelValuesA, channel, priority);
    Ints::set(statics.s_channelSounds, channel, id);
    if (settings.SOUND_TIMED_MODE)
        rt::Long64Array::set(statics.s_channelStartTimes, channel,
                             lib::java_lang_System::currentTimeMillis());
}

// Pause (playing to paused: the player stops) or resume (paused to playing:
// it starts); nothing in another state or without a player.
void pauseOrResume(SoundChannelStatics& statics, std::int32_t channel, std::int32_t from, std::int32_t to) {
    rt::Object* player = channelPlayer(statics, channel);
    // The state changes only when stop() or start() did not throw, so a failed pause leaves the
    // channel playing.
    if (!player || channelState(statics, channel) != from)
        return;
    if (to == kChannelPaused)
        playerView(player)->stop();
    else
        playerView(player)->start();
    if (!rt::exceptionPending())
        setChannelState(statics, channel, to);
}

void execute(SoundChannelStatics& statics, const Ints* command, std::int32_t channel) {
    switch (Ints::get(command, SoundCommand::kKindField)) {
    case kCommandPrepare:
        prepare(statics, channel, Ints::get(command, SoundCommand::kSoundField),
                Ints::get(command, SoundCommand::kPriorityField));
        break;
    case kCommandFree:
        freeSoundChannel(channel);
        break;
    case kCommandPlay:
        play(statics, command, channel);
        break;
    case kCommandStop:
        // A stop goes straight to the player with no state check.
        stopChannelPlayer(channel);
        break;
    case kCommandPause:
        pauseOrResume(statics, channel, kChannelPlaying, kChannelPaused);
        break;
    case kCommandResume:
        pauseOrResume(statics, channel, kChannelPaused, kChannelPlaying);
        break;
    default:
        // Cancelled records and unknown kinds are skipped.
        break;
    }
}

// Drops a pending `java_lang_Exception`; false when another throwable is
// pending, which ends the caller's work.
bool dropException() {
    if (!rt::exceptionPending())
        return true;
    // catchException answers null when the pending throwable is not an Exception.
    return rt::catchException(rt::ClassId::java_lang_Exception) != nullptr;
}

// One channel's part of an update pass; false when a throwable ends the pass.
bool updateChannel(SoundChannelStatics& statics, std::int32_t channel) {
    Ints* command = statics.s_soundScratch;
    popSoundCommand(channel, command);
    // With nothing queued the channel is not looked at, so a sound that ended stays marked playing
    // until its next command.
    if (Ints::get(command, SoundCommand::kInts) < 1)
        return true;
    // A playing channel whose player has stopped, or whose check threw an Exception, drops to
    // prepared before its commands run, so prepare's priority guard no longer shields a finished
    // sound.
    if (channelState(statics, channel) == kChannelPlaying) {
        bool playing = isSoundSlotPlaying(channel);
        if (rt::exceptionPending()) {
            if (!dropException())
                return false;
            playing = false;
        }
        if (!playing)
            setChannelState(statics, channel, kChannelPrepared);
    }
    // The whole ring is drained: an Exception from a command is dropped and the next record runs,
    // while any other throwable stops the channel and the pass.
    while (Ints::get(command, SoundCommand::kInts) >= 1) {
        execute(statics, command, channel);
        if (!dropException())
            return false;
        popSoundCommand(channel, command);
    }
    return true;
}

} // namespace

void initSoundChannels(std::int32_t soundCount) {
    const OrvelLibConfig& settings = config();
    if (!settings.USE_SOUND_CHANNELS)
        return;
    SoundChannelStatics& statics = soundChannelStatics();
    std::int32_t channels = settings.SOUND_CHANNEL_COUNT;
    statics.s_channelCount = channels;
    statics.s_channelPlayers = rt::newObjectArray(channels);
    statics.s_channelSounds = rt::newIntArray(channels);
    statics.s_channelValuesA = rt::newIntArray(channels);
    statics.s_channelStates = rt::newIntArray(channels);
    statics.s_channelValuesB = rt::newIntArray(channels);
    statics.s_channelLoops = rt::newIntArray(channels);
    // All channels' rings share this one array.
    statics.s_soundCommands = rt::newIntArray(channels * kRingSlots * kCommandInts);
    statics.s_commandHeads = rt::newIntArray(channels);
    statics.s_commandCounts = rt::newIntArray(channels);
    // The scratch holds one popped record plus one int; popSoundCommand also stores the queued
    // count in it at SoundCommand::kInts.
    statics.s_soundScratch = rt::newIntArray(kCommandInts + 1);
    // -1 marks a channel without a sound, as prepare, freeSoundChannel and getChannelSound expect.
    for (std::int32_t channel = 0; channel < channels; ++channel)
        Ints::set(statics.s_channelSounds, channel, -1);
    statics.s_soundCount = soundCount;
    statics.s_soundData = rt::newObjectArray(soundCount);
    statics.s_soundTypes = rt::newIntArray(soundCount);
    if (settings.SOUND_PLAYER_TABLE)
        statics.s_soundPlayers = rt::newObjectArray(soundCount);
    if (settings.SOUND_TIMED_MODE) {
        statics.s_soundDurations = rt::newIntArray(soundCount);
        statics.s_channelStartTimes = rt::newLong64Array(channels);
    }
    if (settings.SOUND_EXTRA_TABLE)
        statics.s_soundExtra = rt::newObjectArray(soundCount);
    statics.s_soundMasterVolume = 100;
    // This is set only after every table exists, because layerReady gates the public calls on it.
    statics.s_soundReady = 1;
    if (threaded())
        startSoundThread();
}

void loadSound(rt::ByteArray* data, std::int32_t type, std::int32_t index, bool createNow) {
    SoundChannelStatics& statics = soundChannelStatics();
    if (!layerReady(statics) || index < 0 || index >= statics.s_soundCount)
        return;
    rt::ObjectArray::set(statics.s_soundData, index, data);
    Ints::set(statics.s_soundTypes, index, type);
    const OrvelLibConfig& settings = config();
    // Without the preload table, or without createNow, only the bytes and type are kept, and the
    // player is made at prepare time.
    if (!settings.SOUND_PLAYER_TABLE || !createNow)
        return;
    rt::Object* player = makeSoundPlayer(statics, index, nullptr);
    javax_microedition_media_Player* view = playerView(player);
    if (!view || rt::exceptionPending())
        return;
    if (settings.s_soundSwitchB) {
        view->realize();
        if (settings.s_soundSwitchA && !rt::exceptionPending())
            view->prefetch();
    }
    // Once a preloaded player exists its bytes are dropped; if the making failed, they stay so a
    // later prepare can build a player from them.
    rt::ObjectArray::set(statics.s_soundPlayers, index, player);
    rt::ObjectArray::set(statics.s_soundData, index, nullptr);
}

void queueSoundCommand(std::int32_t channel, std::int32_t kind, std::int32_t id, std::int32_t priority,
                       std::int32_t volume, std::int32_t loop) {
    SoundChannelStatics& statics = soundChannelStatics();
    if (!layerReady(statics) || channel < 0 || channel >= statics.s_channelCount)
        return;
    rt::MonitorScope lock(statics.s_soundCommands);
    Ints* ring = statics.s_soundCommands;
    std::int32_t head = Ints::get(statics.s_commandHeads, channel);
    std::int32_t count = Ints::get(statics.s_commandCounts, channel);
    if (count >= kRingSlots) {
        // The ring is full: the oldest record gives way to the new one.
        host::logf(host::LogCategory::Game, "sound channel %d: queue full, oldest command (kind %d) dropped",
                   channel, Ints::get(ring, recordStart(channel, head)));
        // To drop the oldest record, head moves one on and the count becomes one short of full,
        // leaving room at the end.
        head = (head + 1) % kRingSlots;
        count = kRingSlots - 1;
        Ints::set(statics.s_commandHeads, channel, head);
    }
    std::int32_t pos = head + count;
    // This walks back over the queued records, newest first, cancelling earlier records of the
    // same kind in place (they keep their slots). A queued prepare or play survives only with a
    // lower priority value: queued at 1 and new at 3, it stays; queued at 3 and new at 1, it is
    // cancelled.
    for (std::int32_t back = 1; back <= count; ++back) {
        std::int32_t at = recordStart(channel, pos - back);
        if (Ints::get(ring, at) != kind)
            continue;
        bool ranked = kind == kCommandPrepare || kind == kCommandPlay;
        if (ranked && Ints::get(ring, at + SoundCommand::kPriorityField) < priority)
            continue;
        Ints::set(ring, at, kCommandCancelled);
    }
    std::int32_t at = recordStart(channel, pos);
    const std::int32_t record[kCommandInts] = {kind, id, priority, volume, loop};
    for (std::int32_t i = 0; i < kCommandInts; ++i)
        Ints::set(ring, at + i, record[i]);
    Ints::set(statics.s_commandCounts, channel, count + 1);
}

void queueFreeChannel(std::int32_t channel) {
    queueSoundCommand(channel, kCommandFree, -1, -1, -1, -1);
}

void playOnChannel(std::int32_t channel, std::int32_t id, std::int32_t loop, std::int32_t volume,
                   std::int32_t priority) {
    // The arguments are reordered into queue order; a negative id or zero volume queues nothing.
    if (id >= 0 && volume != 0)
        queueSoundCommand(channel, kCommandPlay, id, priority, volume, loop);
}

void stopSoundChannel(std::int32_t channel) {
    queueSoundCommand(channel, kCommandStop, -1, -1, -1, -1);
}

void popSoundCommand(std::int32_t channel, Ints* out) {
    SoundChannelStatics& statics = soundChannelStatics();
    // Before init there is no ring, and the count 0 tells the caller nothing is queued.
    if (!statics.s_soundCommands) {
        Ints::set(out, SoundCommand::kInts, 0);
        return;
    }
    rt::MonitorScope lock(statics.s_soundCommands);
    std::int32_t count = Ints::get(statics.s_commandCounts, channel);
    // The count is stored before popping, so 1 or more means out holds a record, a cancelled one
    // included.
    Ints::set(out, SoundCommand::kInts, count);
    if (count < 1)
        return;
    std::int32_t head = Ints::get(statics.s_commandHeads, channel);
    std::int32_t at = recordStart(channel, head);
    for (std::int32_t i = 0; i < kCommandInts; ++i)
        Ints::set(out, i, Ints::get(statics.s_soundCommands, at + i));
    Ints::set(statics.s_commandHeads, channel, (head + 1) % kRingSlots);
    Ints::set(statics.s_commandCounts, channel, count - 1);
}

void updateSounds() {
    SoundChannelStatics& statics = soundChannelStatics();
    if (!layerReady(statics))
        return;
    bool ownsBusy = threaded();
    // In threaded mode a pass that finds another running returns at once, not waiting; only the
    // pass that set the flag clears it.
    if (ownsBusy && statics.s_updateBusy.exchange(1) != 0)
        return;
    {
        // The monitor is held for the whole pass, so commands queued from elsewhere meanwhile wait
        // for a later pass.
        rt::MonitorScope lock(statics.s_soundCommands);
        for (std::int32_t channel = 0; channel < statics.s_channelCount; ++channel) {
            if (!updateChannel(statics, channel))
                break;
        }
    }
    if (ownsBusy)
        statics.s_updateBusy = 0;
}

void updateSoundsNow() {
    if (!threaded()) {
        updateSounds();
        return;
    }
    // In threaded mode this runs no pass; it only starts the sound thread when one exists and is
    // not alive.
    rt::java_lang_Thread* thread = soundChannelStatics().s_soundThread;
    if (thread && !thread->isAlive())
        thread->start();
}

std::int32_t channelLevel(std::int32_t volume, std::int32_t master) {
    // Scales the channel volume by the master: volume 80 at master 50 gives 80 × 50 × 100 / 10000
    // = 40, and both at 100 give 100.
    return volume * master * 100 / 10000;
}

void setChannelMasterVolume(std::int32_t master) {
    SoundChannelStatics& statics = soundChannelStatics();
    // Before init the master is only stored, and initSoundChannels then sets it to 100.
    if (!statics.s_soundCommands) {
        statics.s_soundMasterVolume = master;
        return;
    }
    rt::MonitorScope lock(statics.s_soundCommands);
    statics.s_soundMasterVolume = master;
    if (!config().s_masterVolume)
        return;
    // The new master is reapplied to each channel holding a player, at its last played volume; the
    // first failure ends the loop.
    for (std::int32_t channel = 0; channel < statics.s_channelCount; ++channel) {
        rt::Object* player = channelPlayer(statics, channel);
        if (!player)
            continue;
        applyLevel(statics, player, Ints::get(statics.s_channelValuesB, channel));
        if (rt::exceptionPending()) {
            (void)dropException();
            return;
        }
    }
}

std::int32_t getChannelSound(std::int32_t channel) {
    SoundChannelStatics& statics = soundChannelStatics();
    if (!statics.s_soundReady || !statics.s_channelSounds)
        return -1;
    rt::MonitorScope lock(statics.s_soundCommands);
    if (channel < 0 || channel >= statics.s_channelSounds->length())
        return -1;
    return Ints::get(statics.s_channelSounds, channel);
}

bool isSoundSlotPlaying(std::int32_t channel) {
    SoundChannelStatics& statics = soundChannelStatics();
    if (!layerReady(statics) || channel < 0 || channel >= statics.s_channelCount)
        return false;
    rt::MonitorScope lock(statics.s_soundCommands);
    rt::Object* player = channelPlayer(statics, channel);
    if (!player)
        return false;
    // Timed mode does not ask the player: a sound counts as playing until its loops times its
    // duration has passed since play() started it. For example, 2 loops of 1500 ms started at T
    // play until T + 3000, and loop 0 (endless) always counts.
    if (config().SOUND_TIMED_MODE) {
        std::int32_t id = Ints::get(statics.s_channelSounds, channel);
        if (id < 0)
            return false;
        std::int64_t loops = Ints::get(statics.s_channelLoops, channel);
        if (loops == 0)
            return true;
        std::int64_t ends = loops * Ints::get(statics.s_soundDurations, id) +
                            rt::Long64Array::get(statics.s_channelStartTimes, channel);
        return lib::java_lang_System::currentTimeMillis() - ends <= 0;
    }
    return playerView(player)->getState() == platform::kPlayerStarted;
}

void stopChannelPlayer(std::int32_t channel) {
    SoundChannelStatics& statics = soundChannelStatics();
    rt::Object* player = channelPlayer(statics, channel);
    if (!player)
        return;
    playerView(player)->stop();
    if (rt::exceptionPending())
        return;
    // A stopped channel drops to prepared, not free, so a later prepare of the same sound reuses
    // the player; with s_soundSwitchE it is freed instead.
    setChannelState(statics, channel, kChannelPrepared);
    const OrvelLibConfig& settings = config();
    if (settings.s_soundSwitchE) {
        freeSoundChannel(channel);
        if (rt::exceptionPending())
            return;
    }
    if (settings.SOUND_TIMED_MODE)
        rt::Long64Array::set(statics.s_channelStartTimes, channel, 0);
}

void freeSoundChannel(std::int32_t channel) {
    SoundChannelStatics& statics = soundChannelStatics();
    const OrvelLibConfig& settings = config();
    // A throw from stop, deallocate or close returns early, leaving the player in the channel and
    // the state unchanged.
    if (rt::Object* player = channelPlayer(statics, channel)) {
        javax_microedition_media_Player* view = playerView(player);
        view->stop();
        if (!settings.s_soundSwitchA && !rt::exceptionPending())
            view->deallocate();
        std::int32_t id = Ints::get(statics.s_channelSounds, channel);
        // The channel's preloaded player is stopped (and deallocated unless s_soundSwitchA) but
        // not closed, so it stays in the table for its sound's next prepare.
        bool preloaded = settings.SOUND_PLAYER_TABLE && id >= 0 &&
                         rt::ObjectArray::get(statics.s_soundPlayers, id) == player;
        if (!preloaded && !rt::exceptionPending())
            view->close();
        if (rt::exceptionPending())
            return;
        rt::ObjectArray::set(statics.s_channelPlayers, channel, nullptr);
        collectAfterUnload();
    }
    setChannelState(statics, channel, kChannelFree);
    Ints::set(statics.s_channelSounds, channel, -1);
}

void stopAllSounds() {
    SoundChannelStatics& statics = soundChannelStatics();
    for (std::int32_t channel = 0; channel < statics.s_channelCount; ++channel)
        stopSoundChannel(channel);
    // The stops are queued like other commands and run at once unless the layer is threaded and
    // not suspended; then they wait for a later pass.
    if (!threaded() || statics.s_soundSuspended)
        updateSounds();
}

void stopAllSoundsIfEnabled() {
    const OrvelLibConfig& settings = config();
    if (!settings.s_stopSoundsOnHide)
        return;
    // A stop that comes while a prepare is making a cached or locator player is skipped entirely,
    // leaving every sound alone.
    if (settings.SOUND_PLAYER_TABLE && soundChannelStatics().s_preparingCachedPlayer)
        return;
    if (settings.SOUND_EXTRA_TABLE && soundChannelStatics().s_makingLocatorPlayer)
        return;
    stopAllSounds();
    if (threaded() && soundChannelStatics().s_soundSuspended)
        updateSounds();
}

void setSoundLocator(std::int32_t index, rt::String* locator) {
    SoundChannelStatics& statics = soundChannelStatics();
    // This needs the locator table; the locator is read only when a player is made for that sound.
    if (!layerReady(statics) || !statics.s_soundExtra || index < 0 || index >= statics.s_soundCount)
        return;
    rt::ObjectArray::set(statics.s_soundExtra, index, locator);
}

void setSoundSuspended(bool suspended) {
    // While suspended, passes still pop play commands but make no sound, so those plays are lost,
    // not delayed.
    soundChannelStatics().s_soundSuspended = suspended ? 1 : 0;
}

} // namespace game
