/*
 * Starts, runs and stops the sound thread through the shared channel statics. Start makes the
 * runnable through the sound hooks, keeps it and the thread there, sets the run flag and starts
 * the thread. The thread's body updates the channels and sleeps one period while the flag stays
 * set. Stop clears the flag and drops the thread reference.
 */
#include "game/data/SoundThread.h"

#include "game/data/SoundChannels.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/framework/Seams.h"
#include "runtime/Exceptions.h"
#include "runtime/Thread.h"

namespace game {

void startSoundThread() {
    SoundChannelStatics& statics = soundChannelStatics();
    rt::Object* runner = seams().sound.makeSoundRunner();
    statics.s_soundRunner = runner;
    auto* thread = rt::make<rt::java_lang_Thread>(runner);
    thread->setPriority(rt::java_lang_Thread::currentThread()->getPriority());
    statics.s_soundThread = thread;
    // The flag is set before start, so the loop's first check already sees it set.
    statics.s_soundThreadRun = 1;
    thread->start();
}

void runSoundThread() {
    SoundChannelStatics& statics = soundChannelStatics();
    const std::int32_t period = soundFramePeriodMs();
    while (statics.s_soundThreadRun) {
        updateSounds();
        // An exception from an update ends the loop and is left pending.
        if (rt::exceptionPending())
            return;
        rt::java_lang_Thread::sleep(period);
        // An exception from sleep is caught if it is a java_lang_Exception, and the loop goes on;
        // any other throwable ends it.
        if (rt::exceptionPending() && !rt::catchException(rt::ClassId::java_lang_Exception))
            return;
    }
}

void stopSoundThread() {
    SoundChannelStatics& statics = soundChannelStatics();
    statics.s_soundThreadRun = 0;
    statics.s_soundThread = nullptr;
}

} // namespace game
