/*
 * Routes each game sound request either to the channel layer or to the `SoundEngine`, chosen per
 * call by the channel-mode flag the start-up sets. Play, stop and music queries each branch on
 * that flag. In channel mode the remembered music is `s_currentMusic`; otherwise it is the
 * engine's current sound, read under the engine's monitor. Vibration keeps its own guard time in
 * the sound data statics.
 */
#include "game/data/SoundRequests.h"

#include "classlib/lang/Throwable.h"
#include "game/data/Progress.h"
#include "game/data/SoundChannels.h"
#include "game/data/SoundData.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/framework/SoundEngine.h"
#include "game/framework/SoundIds.h"
#include "game/framework/StartupLoad.h"
#include "host/Log.h"
#include "platform/lcdui/Display.h"
#include "runtime/Exceptions.h"
#include "runtime/Monitor.h"

namespace game {

namespace {

// Vibrations closer together than this are dropped.
constexpr std::int64_t kVibrationGuardMs = 200;
// Channel mode gives this priority to every id from `kMusicIdLimit` up, in place of the caller's.
constexpr std::int32_t kEffectPriority = 7;

bool channelMode() {
    return soundChannelStatics().s_channelMode != 0;
}

} // namespace

void setSoundOption(bool on) {
    startupStatics().s_soundOn = on ? 1 : 0;
    progressStatics().s_savedByteA = static_cast<std::int32_t>(on ? SoundChoice::On : SoundChoice::Off);
}

bool isSoundOn() {
    return startupStatics().s_soundOn != 0;
}

void playSound(std::int32_t channel, std::int32_t id, std::int32_t loop, std::int32_t priority) {
    if (!isSoundOn() || id < 0)
        return;
    if (channelMode()) {
        bool busy = isSoundSlotPlaying(channel);
        // A failed busy query is printed and drops the request, so nothing is queued on a channel
        // whose state is unknown.
        if (rt::Object* caught = rt::catchException(rt::ClassId::java_lang_Exception)) {
            static_cast<lib::java_lang_Throwable*>(caught)->printStackTrace();
            return;
        }
        // Effects never cut into a busy channel; music ids are queued at the caller's priority and
        // may interrupt.
        if (busy && id >= kMusicIdLimit)
            return;
        // The channel always gets loop count 1 and volume 100, whatever `loop` is.
        playOnChannel(channel, id, 1, 100, id < kMusicIdLimit ? priority : kEffectPriority);
        // Any id reaching here becomes the current music, effects included, since id >= 0 and
        // volume 100 always pass `playOnChannel`'s checks.
        soundChannelStatics().s_currentMusic = id;
        return;
    }
    if (SoundEngine* engine = soundDataStatics().s_soundEngine) {
        engine->queueRequest(id, loop != 0, true);
        host::logf(host::LogCategory::Game, "sound %d requested", id);
    }
}

void playSoundLooped(std::int32_t channel, std::int32_t id, bool loop) {
    playSound(channel, id, loop ? 1 : 0, 0);
}

void requestSound(std::int32_t id) {
    playSoundLooped(0, id, true);
}

void stopMusicChannel(std::int32_t channel) {
    if (channelMode()) {
        soundChannelStatics().s_currentMusic = -1;
        stopSoundChannel(channel);
    } else if (SoundEngine* engine = soundDataStatics().s_soundEngine) {
        engine->stopAll();
    }
}

std::int32_t playingMusic() {
    if (!isSoundOn())
        return -1;
    if (channelMode())
        return soundChannelStatics().s_currentMusic;
    SoundEngine* engine = soundDataStatics().s_soundEngine;
    if (!engine)
        return -1;
    // Held because the window thread also asks on hiding.
    rt::MonitorScope lock(engine);
    return engine->m_currentSound;
}

std::int32_t activeMusic() {
    return isMusicActive() ? playingMusic() : -1;
}

void stopMusic() {
    SoundChannelStatics& channels = soundChannelStatics();
    // Recorded before any stop, so the resume can replay it even when the stop below is skipped.
    channels.s_musicBeforeHide = playingMusic();
    if (!channelMode()) {
        if (SoundEngine* engine = soundDataStatics().s_soundEngine)
            engine->stopAll();
        return;
    }
    // In channel mode the choose click, taken for music, stays on.
    if (isSoundOn() && channels.s_currentMusic == kChooseSound)
        return;
    stopMusicChannel(0);
}

void soundService() {
    if (channelMode()) {
        // Unthreaded this drains the rings now; threaded, it only restarts a sound thread that
        // ended.
        updateSoundsNow();
        return;
    }
    if (SoundEngine* engine = soundDataStatics().s_soundEngine)
        engine->processQueueUnthreaded();
}

void vibrate(std::int32_t ms) {
    SoundDataStatics& statics = soundDataStatics();
    LoopStatics& loop = loopStatics();
    std::int64_t now = loop.s_paintTime;
    // Example: a vibration at 1000 ms sets the guard to 1200; a call at 1200 is dropped and one at
    // 1201 passes.
    if (statics.s_vibrationGuard >= now)
        return;
    if (!config().s_vibrationOff && loop.s_display)
        loop.s_display->vibrate(ms);
    // Set even when vibration is off or there is no display, so the spacing holds either way.
    statics.s_vibrationGuard = now + kVibrationGuardMs;
}

bool isMusicActive() {
    if (!isSoundOn())
        return false;
    // The channel layer plays without the engine: its current music counts.
    if (soundChannelStatics().s_channelMode)
        return getCurrentMusic() >= 0;
    SoundEngine* engine = soundDataStatics().s_soundEngine;
    if (!engine)
        return false;
    rt::MonitorScope lock(engine);
    return engine->isAnyPlaying();
}

std::int32_t getCurrentMusic() {
    return playingMusic();
}

bool isSoundPlaying() {
    if (isSoundOn())
        return isMusicActive();
    // With sound off the engine is asked directly, even in channel mode.
    SoundEngine* engine = soundDataStatics().s_soundEngine;
    if (!engine)
        return false;
    rt::MonitorScope lock(engine);
    return engine->isAnyPlaying();
}

} // namespace game
