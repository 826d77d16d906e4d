// One whole race frame through the headless host, as `vorlax --race ROW`
// runs it on the demo set, for each of its six races: the keys latched, the
// race frame (the player's car, the other cars, the camera, the ranking),
// the view pass, the paint, the state machine's bookkeeping and the present
// of the screen. The race moves: the virtual clock goes on by a frame's
// time between frames (outside the timing), so every frame has the game's
// frame time and the cars drive on. The race is the demo set's, with its
// own laps: when it finishes, the finish, the results and the after-race
// menu's retry lead back into a new race of the same row, through the
// racer intro and the start's count again, all outside the timing; only
// frames of a race under way are timed and taken apart. Each frame is
// timed beside a copy of the 614,400-byte screen in the same iteration, and
// its parts are counted on their own: the update, the view pass, the scene,
// the HUD, the turn of the buffer onto the screen and the present; of the
// HUD, the touch controls and the weather drawn over the scene are counted
// on their own as well. The budget is 100 us a frame on one core.
//
// Beside them, the ordinary collection a race asks for after its paints, on
// the live heap of the same races.

#include "game/Game.h"
#include "game/framework/Keys.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/framework/Seams.h"
#include "game/framework/States.h"
#include "game/framework/cGame.h"
#include "game/race/data/RacerData.h"
#include "game/race/data/TrackData.h"
#include "game/race/sim/RaceRelease.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/cEntity.h"
#include "game/race/view/RaceView.h"
#include "game/racepaint/Hud.h"
#include "game/racepaint/RaceOverlays.h"
#include "game/racepaint/RaceScene.h"
#include "game/sprite/TextLayout.h"
#include "game/ui/MenuStatics.h"
#include "runtime/ObjectManager.h"
#include "runtime/Runtime.h"
#include "tests/game/framework/GameFixture.h"
#include "tests/game/ui/KeyPresses.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

// Start-up, the quick race's load in the loading state, then the flyover;
// false, with the benchmark skipped, when the race did not start.
bool enterQuickRace(framework_testing::StartedGame& game, benchmark::State& state) {
    if (!game.started || !framework_testing::runRaceLoad(game) ||
        game::stateStatics().s_state != game::State::TrackFlyover) {
        state.SkipWithError("the quick race did not start");
        return false;
    }
    return true;
}

// From the flyover straight into the race state; false, with the
// benchmark skipped, when it was not entered. The racer intro and the start's
// count are passed by: for the frames of menus over a race.
bool enterRaceState(framework_testing::StartedGame& game, benchmark::State& state) {
    game::requestState(game::State::Race);
    (void)game.frame();
    (void)game.frame();
    if (game::stateStatics().s_state != game::State::Race) {
        state.SkipWithError("the race state was not entered");
        return false;
    }
    return true;
}

// The next frame, a frame's time on.
void nextFrame(framework_testing::StartedGame& game, std::uint32_t frameMs) {
    game.host->clock().sleep(frameMs);
    (void)game.frame();
}

// From the flyover through the racer intro and the start's count into the
// race, as a player sees them, the clock going on a frame's time each
// frame: the head-up display has slid in by the time the race state is
// reached and is drawn with every frame of the race. False, with the
// benchmark skipped, when the race state was not reached.
bool driveIntoRace(framework_testing::StartedGame& game, benchmark::State& state, std::uint32_t frameMs) {
    for (int frame = 0; frame < 3000 && game::stateStatics().s_state != game::State::Race; ++frame)
        nextFrame(game, frameMs);
    if (game::stateStatics().s_state != game::State::Race || game::hudStatics().s_hudPhase != 2) {
        state.SkipWithError("the race was not reached through its start");
        return false;
    }
    return true;
}

std::int32_t g_row = 0;

using Clock = std::chrono::steady_clock;

// A frame's time at 25 frames a second, by which the virtual clock goes on
// between frames.
constexpr std::uint32_t kFrameMs = 40;
// The screen as the host holds it: 480 x 640 pixels of two bytes.
constexpr std::size_t kFrameBytes = 480 * 640 * 2;
// Between a race's finish and the flyover of the next: the finish, the
// results and the after-race menu take a few hundred frames; past this many
// the way back is broken.
constexpr int kMaxFramesToRetry = 3000;
// How often a player waiting on the finish or the results presses the fire
// key: every second.
constexpr int kFramesBetweenPresses = 25;

double secondsSince(Clock::time_point& mark) {
    const Clock::time_point now = Clock::now();
    const double seconds = std::chrono::duration<double>(now - mark).count();
    mark = now;
    return seconds;
}

// A race under way: the race state, its finish not yet reached.
bool raceUnderWay() {
    return game::stateStatics().s_state == game::State::Race && !game::raceStatics().s_raceFinished;
}

// Game key `gameKey` down for a frame and let go in the next.
void pressKey(framework_testing::StartedGame& game, std::int32_t gameKey, std::uint32_t frameMs) {
    const std::int32_t code = key_presses::keyCodeOf(gameKey);
    game.canvas()->keyPressed(code);
    nextFrame(game, frameMs);
    game.canvas()->keyReleased(code);
    nextFrame(game, frameMs);
}

// From a finished race back to the flyover of the same race, as a player
// goes: the fire key pressed every second over the finish and the results
// (which go on once their rows are shown), then, in the after-race menu, the
// down key to its retry (the second-last answer: next race, if offered,
// retry, leave) and the fire key on it. The retry unwinds the state stack to
// the flyover without a load. False, with the benchmark skipped, when the
// flyover was not reached.
bool backToFlyover(framework_testing::StartedGame& game, benchmark::State& state, std::uint32_t frameMs) {
    const game::MenuStatics& menu = game::menuStatics();
    for (int frame = 0; frame < kMaxFramesToRetry; ++frame) {
        const game::State current = game::stateStatics().s_state;
        if (current == game::State::TrackFlyover)
            return true;
        if (current == game::State::RaceEndMenu) {
            const std::int32_t retry = menu.s_questionAnswerCount - 2;
            pressKey(game, menu.s_questionAnswer == retry ? game::kFireKey : game::kDownKey, frameMs);
        } else if (frame % kFramesBetweenPresses == kFramesBetweenPresses - 1) {
            pressKey(game, game::kFireKey, frameMs);
        } else {
            nextFrame(game, frameMs);
        }
    }
    state.SkipWithError("the finished race did not lead back to its flyover");
    return false;
}

// The seconds each part of the race state took during a frame.
struct RaceStateParts {
    double update = 0;
    double viewPass = 0;
    double scene = 0;
    double hud = 0;
    double controls = 0;
    double weather = 0;

    RaceStateParts& operator+=(const RaceStateParts& other) {
        update += other.update;
        viewPass += other.viewPass;
        scene += other.scene;
        hud += other.hud;
        controls += other.controls;
        weather += other.weather;
        return *this;
    }
};
// The parts of the last frame the race state ran, timed or not: the
// benchmark adds them up only for the frames it times.
RaceStateParts g_parts;
game::StateHandler g_raceState = nullptr;

// The race state as the game registers it, its update timed, and its paint
// of a race under way taken apart as the race state paints it: the view
// pass, the scene, the controls, notice and HUD over it, the closing pass.
// Any other picture (the finish, the guided race's lessons, the frame-rate
// counter) is left to the race state itself.
void timedRaceState(std::int32_t message) {
    Clock::time_point mark = Clock::now();
    if (message == game::kUpdate) {
        g_raceState(message);
        g_parts.update += secondsSince(mark);
        return;
    }
    if (message != game::kPaint || game::raceStatics().s_raceFinished ||
        game::stateStatics().s_gameMode == game::GameMode::Guided || game::fpsCounterStatics().s_fpsShown) {
        g_raceState(message);
        return;
    }
    game::runRaceViewPass();
    g_parts.viewPass += secondsSince(mark);
    game::paintRaceScene();
    g_parts.scene += secondsSince(mark);
    Clock::time_point part = mark;
    game::paintTouchControls();
    g_parts.controls += secondsSince(part);
    game::paintRaceNotice();
    g_parts.weather += secondsSince(part);
    game::paintHud();
    g_parts.hud += secondsSince(mark);
    game::finishRaceViewPass();
    g_parts.viewPass += secondsSince(mark);
}

// How far the player's car has gone: segments, with the laps.
std::int32_t playerDistance() {
    const game::cEntity* player = game::racerStatics().s_playerCar;
    return player ? player->m_lap * game::trackStatics().s_segmentCount + player->m_segment : 0;
}

void BM_WholeRaceFrame(benchmark::State& state) {
    g_row = static_cast<std::int32_t>(state.range(0));
    framework_testing::s_register = [] {
        game::startWithQuickRace(g_row);
        g_raceState = game::stateHandler(game::State::Race);
        game::setStateHandler(game::State::Race, timedRaceState);
    };
    framework_testing::StartedGame game;
    if (!enterQuickRace(game, state))
        return;
    if (!driveIntoRace(game, state, kFrameMs))
        return;
    host::Clock& clock = game.host->clock();
    platform::DisplayDriver* display = game.impl().display();
    const game::LoopStatics& loop = game::loopStatics();
    // Each race is entered with the same stack under it: the retry unwinds
    // to the flyover.
    const std::int32_t raceDepth = game::stateStatics().s_stateStackDepth;
    std::vector<unsigned char> from(kFrameBytes, 1);
    std::vector<unsigned char> to(kFrameBytes, 0);
    RaceStateParts parts;
    double frames = 0;
    double copies = 0;
    double turns = 0;
    double presents = 0;
    double races = 1;
    double segments = 0;
    bool broken = false;
    for (auto _ : state) {
        // A frame of a race under way: the frame in which the race finishes
        // is not one (its picture is the finish's), so it is run again on a
        // new race, with the way there outside the timing.
        double frame = 0;
        for (;;) {
            if (!raceUnderWay()) {
                broken = !backToFlyover(game, state, kFrameMs) || !driveIntoRace(game, state, kFrameMs);
                if (!broken && game::stateStatics().s_stateStackDepth != raceDepth) {
                    state.SkipWithError("the state stack grew from race to race");
                    broken = true;
                }
                if (broken)
                    break;
                ++races;
            }
            clock.sleep(kFrameMs);
            const std::int32_t distance = playerDistance();
            g_parts = {};
            Clock::time_point mark = Clock::now();
            (void)game.frame();
            frame = secondsSince(mark);
            if (raceUnderWay()) {
                parts += g_parts;
                segments += playerDistance() - distance;
                break;
            }
        }
        if (broken)
            break;
        Clock::time_point mark = Clock::now();
        std::memcpy(to.data(), from.data(), kFrameBytes);
        benchmark::ClobberMemory();
        copies += secondsSince(mark);
        // The turn and the present once more on the frame just made, each
        // on its own, outside the frame's time.
        if (loop.s_frameGraphics && loop.s_screenBuffer)
            game::cGame::blitScreenBuffer(loop.s_frameGraphics, loop.s_screenBuffer);
        turns += secondsSince(mark);
        if (display)
            (void)display->present();
        presents += secondsSince(mark);
        frames += frame;
        state.SetIterationTime(frame);
    }
    g_raceState = nullptr;
    if (broken)
        return;
    const auto perFrame = [&state](double seconds) {
        return benchmark::Counter(seconds * 1e6 / static_cast<double>(state.iterations()));
    };
    state.counters["memcpy_us"] = perFrame(copies);
    state.counters["x_memcpy"] = copies > 0 ? frames / copies : 0;
    state.counters["update_us"] = perFrame(parts.update);
    state.counters["view_us"] = perFrame(parts.viewPass);
    state.counters["scene_us"] = perFrame(parts.scene);
    state.counters["hud_us"] = perFrame(parts.hud);
    state.counters["controls_us"] = perFrame(parts.controls);
    state.counters["weather_us"] = perFrame(parts.weather);
    state.counters["turn_us"] = perFrame(turns);
    state.counters["present_us"] = perFrame(presents);
    state.counters["state"] = game::stateNumber(game::stateStatics().s_state);
    // How far the player's car went in the frames timed, over all the races.
    state.counters["segments"] = segments;
    state.counters["races"] = races;
}
BENCHMARK(BM_WholeRaceFrame)
    ->ArgName("row")
    ->DenseRange(0, 5)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The same frames, a fixed count of them for every row: under an
// instruction counter (callgrind), where the timed benchmark's count of
// iterations follows the slowed clock, two builds then run the same frames
// of the same races and their counts compare. The first 500 frames of each
// row's race (20 s of its several minutes) come before its finish: no
// retry runs among them.
void BM_WholeRaceFrameCounted(benchmark::State& state) {
    BM_WholeRaceFrame(state);
}
BENCHMARK(BM_WholeRaceFrameCounted)
    ->ArgName("row")
    ->DenseRange(0, 5)
    ->Iterations(500)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// A whole frame of the pause menu (state 33) or its help (35) over the
// race of row 0, each frame painted in full: the race picture under the
// box, the box, its items or its lines. The same 100 us budget.
void BM_PauseFrame(benchmark::State& state) {
    framework_testing::s_register = [] { game::startWithQuickRace(0); };
    framework_testing::StartedGame game;
    if (!enterQuickRace(game, state) || !enterRaceState(game, state))
        return;
    game::pushState(game::State::PauseMenu);
    (void)game.frame();
    if (state.range(0) == 1) {
        game::pushState(game::State::RaceHelp);
        (void)game.frame();
    }
    for (auto _ : state) {
        game::menuStatics().s_redraw = 1;
        (void)game.frame();
    }
    state.counters["state"] = game::stateNumber(game::stateStatics().s_state);
}
BENCHMARK(BM_PauseFrame)->ArgName("help")->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

// The release of a loaded race between races (`prepareRace(false)`), with
// the collection it asks for after the unload; the race's load runs outside the timing.
void BM_PrepareRace(benchmark::State& state) {
    framework_testing::s_register = [] { game::startWithQuickRace(0); };
    framework_testing::StartedGame game;
    if (!enterQuickRace(game, state) || !enterRaceState(game, state))
        return;
    // The collection after the unload, which the demo set's configuration may leave out.
    game::config().s_gcAfterUnload = 1;
    for (auto _ : state) {
        game::prepareRace(false);
        state.PauseTiming();
        if (!game::startQuickRace(0) || !framework_testing::runRaceLoad(game)) {
            state.SkipWithError("the quick race did not load again");
            return;
        }
        if (!enterRaceState(game, state))
            return;
        state.ResumeTiming();
    }
}
// Each load from the race pushes the loading state and the race's first
// state: a fixed count of iterations stays within the state stack.
BENCHMARK(BM_PrepareRace)->Iterations(10)->Unit(benchmark::kMillisecond);

// The ordinary collection a race asks for after a paint, which runs once in
// 2000 ms of the clock (every 50th frame), over the live heap of a demo row's
// race under way: the race driven for 10 s first, then each iteration runs 49
// frames outside the timing (which ask for it too early) and times the
// collection the next paint would ask for, a frame's time later. It then
// frees what those frames left. A finished race is retried, as above,
// outside the timing. Beside the mean pause: the median one (a busy machine
// stretches a few pauses far), the objects alive after it, those it freed,
// and a copy of the screen timed in the same iteration.
void BM_RaceCollection(benchmark::State& state) {
    g_row = static_cast<std::int32_t>(state.range(0));
    framework_testing::s_register = [] { game::startWithQuickRace(g_row); };
    framework_testing::StartedGame game;
    if (!enterQuickRace(game, state) || !driveIntoRace(game, state, kFrameMs))
        return;
    constexpr int kWarmUpFrames = 250;
    constexpr int kFramesBetween = static_cast<int>(rt::ObjectManager::kMinimumInterval / kFrameMs) - 1;
    for (int frame = 0; frame < kWarmUpFrames; ++frame)
        nextFrame(game, kFrameMs);
    rt::ObjectManager& collector = rt::getObjectManager();
    host::Clock& clock = game.host->clock();
    std::vector<unsigned char> from(kFrameBytes, 1);
    std::vector<unsigned char> to(kFrameBytes, 0);
    double pauses = 0;
    double copies = 0;
    double live = 0;
    double freed = 0;
    std::vector<double> each;
    // The interval counts from the end of this one.
    (void)collector.gc(rt::ObjectManager::kImmediate);
    for (auto _ : state) {
        for (int frame = 0; frame < kFramesBetween; ++frame) {
            if (!raceUnderWay() &&
                (!backToFlyover(game, state, kFrameMs) || !driveIntoRace(game, state, kFrameMs)))
                return;
            nextFrame(game, kFrameMs);
        }
        clock.sleep(kFrameMs);
        Clock::time_point mark = Clock::now();
        const rt::CollectionStats stats = collector.gc(rt::ObjectManager::kOrdinary);
        const double pause = secondsSince(mark);
        if (!stats.ran) {
            state.SkipWithError("the ordinary collection did not run after its interval");
            return;
        }
        std::memcpy(to.data(), from.data(), kFrameBytes);
        benchmark::ClobberMemory();
        copies += secondsSince(mark);
        pauses += pause;
        each.push_back(pause);
        live += static_cast<double>(stats.live);
        freed += static_cast<double>(stats.freed);
        state.SetIterationTime(pause);
    }
    const auto perCollection = [&state](double value) {
        return benchmark::Counter(value / static_cast<double>(state.iterations()));
    };
    std::sort(each.begin(), each.end());
    state.counters["median_us"] = each.empty() ? 0 : each[each.size() / 2] * 1e6;
    state.counters["live"] = perCollection(live);
    state.counters["freed"] = perCollection(freed);
    state.counters["memcpy_us"] = perCollection(copies * 1e6);
    state.counters["x_memcpy"] = copies > 0 ? pauses / copies : 0;
}
// A fixed count of collections (under callgrind, the same ones in two builds):
// 100 of them are 200 s of a race.
BENCHMARK(BM_RaceCollection)
    ->ArgName("row")
    ->DenseRange(0, 5)
    ->Iterations(100)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
