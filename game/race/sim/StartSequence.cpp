/*
 * Runs the race start's countdown state one frame at a time. Phase 0 sets up the start. Phase 1
 * waits for the head-up display's phase 2. Each counting phase then lasts a second, plus a further
 * wait while music plays. In the go phase, one press of select, fire or the bottom button launches
 * a boost, and the race phase then pushes the race state. `setStartPhase` arms each phase's
 * timers, `runPhaseTimer` moves through them, `runBoost` grows the launch boost up to its cap, and
 * a sound plays on each change into a counting or go phase.
 */
#include "game/race/sim/StartSequence.h"

#include "game/data/SoundRequests.h"
#include "game/framework/Keys.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/States.h"
#include "game/framework/Touch.h"
#include "game/race/data/RacerData.h"
#include "game/race/sim/EntityEffects.h"
#include "game/race/sim/EventGoals.h"
#include "game/race/sim/HudState.h"
#include "game/race/sim/RaceFrame.h"
#include "game/race/sim/RaceTouch.h"
#include "game/race/state/DrivingTuning.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/ScreenShake.h"
#include "game/race/state/cEntity.h"
#include "game/sprite/TextLayout.h"
#include "runtime/StaticClass.h"

namespace game {

namespace {

// The shake of a boosted start.
constexpr std::int32_t kBoostShakeTime = 5000;
// One second of boost on the press.
constexpr std::int32_t kBoostPress = 4096;

// A counting phase's timer: once it has run out (and, while music plays,
// its second timer too) the next phase starts.
void runPhaseTimer(std::int32_t elapsed) {
    StartSequenceStatics& u = startSequenceStatics();
    u.s_startPhaseTimer -= elapsed;
    if (u.s_startPhaseTimer >= 1)
        return;
    u.s_startPhaseTimer = 0;
    // The music wait only counts down once the phase timer has run out, so with music playing a
    // phase armed with 1000 and 1000 lasts about two seconds; without music it ends as soon as the
    // timer reaches zero.
    u.s_startMusicWait -= elapsed;
    if (!isMusicActive() || u.s_startMusicWait < 0)
        setStartPhase(raceStatics().s_startPhase + 1);
}

void runBoost(cEntity* player, std::int32_t elapsed) {
    StartSequenceStatics& s = startSequenceStatics();
    if (!s.s_startBoostActive)
        return;
    std::int32_t& boost = drivingStatics().s_raceBoostTimer;
    // Boost time is kept in 4096ths of a second: a 16 ms frame adds 16 * 4096 / 1000 = 65.
    boost += (elapsed << 12) / 1000;
    // At the cap the launch stops growing, but the timer stays above zero, which also bars a
    // second press in the go phase.
    if (boost > s.s_startBoostMax) {
        boost = s.s_startBoostMax;
        s.s_startBoostActive = 0;
    }
    // The car's boost follows the capped time, so it never passes twice the cap.
    if (player)
        player->m_boostTimer = 2 * boost;
}

bool boostPressed() {
    return isKeyPressed(kSelectKey) || isKeyPressed(kFireKey) || isPointerOnBottomButton();
}

} // namespace

void stepState41() {
    RaceStatics& race = raceStatics();
    StartSequenceStatics& s = startSequenceStatics();
    cEntity* player = playerCar();
    const std::int32_t elapsed = loopStatics().s_frameMs;
    updateShake(race.s_raceFrameTime);
    runBoost(player, elapsed);
    // The phase before this frame's step, compared after the switch so the count sound plays once
    // per change.
    const std::int32_t before = race.s_startPhase;
    switch (before) {
    case 0:
        clearStartLaunch();
        // The start's streak lines, drawn before a boosted go shows them.
        randomizeSpeedLines();
        setStartPhase(1);
        if (hudStatics().s_hudPhase != 2) {
            HudStatics& hud = hudStatics();
            hud.s_hudIntroTime = 800;
            hud.s_hudIntroA = 100;
            hud.s_hudIntroB = 160;
            isHudPhase(1);
        }
        break;
    case 1:
        // A sprint's count starts one phase earlier.
        if (hudStatics().s_hudPhase == 2)
            setStartPhase(currentEventType() == EventType::Sprint ? kFirstCountPhase : kFirstCountPhase + 1);
        break;
    case 2:
    case 3:
    case 4:
    case 5:
        runPhaseTimer(elapsed);
        break;
    case kGoPhase:
        runPhaseTimer(elapsed);
        // Rechecked because the timer may just have moved the start to the race phase; a zero
        // boost timer with no launch active lets the press count only once per start.
        if (race.s_startPhase == kGoPhase && startSequenceStatics().s_startPhaseTimer >= 1 &&
            !s.s_startBoostActive && drivingStatics().s_raceBoostTimer == 0 && boostPressed()) {
            requestShake(kBoostShakeTime, 0, 1, 1);
            if (player)
                player->m_boostTimer = kBoostPress;
            s.s_startBoostActive = 1;
        }
        break;
    case kRacePhase:
        clearStartLaunch();
        pushState(State::Race);
        break;
    default:
        break;
    }
    const std::int32_t now = race.s_startPhase;
    if (now != before && now >= kFirstCountPhase && now <= kGoPhase)
        playSound(0, now == kGoPhase ? kGoSound : kCountSound, 0, kStartSoundPriority);
    if (player)
        checkSurface(player, elapsed);
}

void clearStartLaunch() {
    startSequenceStatics().s_startBoostActive = 0;
    drivingStatics().s_raceBoostTimer = 0;
}

void setStartPhase(std::int32_t phase) {
    raceStatics().s_startPhase = phase;
    if (phase < 2 || phase > 6)
        return;
    StartSequenceStatics& u = startSequenceStatics();
    u.s_startPhaseTimer = 1000;
    // Phase 3 gives 3000 and phase 6 gives 0: the whole seconds left on the count.
    u.s_startCount = (6 - phase) * 1000;
    u.s_startMusicWait = 1000;
}

} // namespace game
