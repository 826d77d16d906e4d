// One whole race frame through the headless host, as `vorlax --race ROW`
// runs it on the demo set, for each of its six races: the keys latched, the
// race frame (the player's car, the other cars, the camera, the ranking),
// the view pass, the paint, the state machine's bookkeeping and the present
// of the screen. The race moves: the virtual clock goes on by a frame's
// time between frames (outside the timing), so every frame has the game's
// frame time and the cars drive on. Each frame is timed beside a copy of
// the 614,400-byte screen in the same iteration, and its parts are counted
// on their own: the update, the view pass, the scene, the HUD, the turn of
// the buffer onto the screen and the present; of the HUD, the touch controls
// and the weather drawn over the scene are counted on their own as well.
// The budget is 100 us a frame on one core.

#include "game/Game.h"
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
#include "tests/game/framework/GameFixture.h"

#include <benchmark/benchmark.h>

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

// From the flyover through the racer intro and the start's count into the
// race, as a player sees them, the clock going on a frame's time each
// frame: the head-up display has slid in by the time the race state is
// reached and is drawn with every frame of the race. False, with the
// benchmark skipped, when the race state was not reached.
bool driveIntoRace(framework_testing::StartedGame& game, benchmark::State& state, std::uint32_t frameMs) {
    host::Clock& clock = game.host->clock();
    for (int frame = 0; frame < 3000 && game::stateStatics().s_state != game::State::Race; ++frame) {
        clock.sleep(frameMs);
        (void)game.frame();
    }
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

double secondsSince(Clock::time_point& mark) {
    const Clock::time_point now = Clock::now();
    const double seconds = std::chrono::duration<double>(now - mark).count();
    mark = now;
    return seconds;
}

// The seconds each part of the race state took during the frames timed.
struct RaceStateParts {
    double update = 0;
    double viewPass = 0;
    double scene = 0;
    double hud = 0;
    double controls = 0;
    double weather = 0;
};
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
    // A race that never ends, so that every frame is a frame of the race.
    game::raceStatics().s_laps = 1 << 20;
    host::Clock& clock = game.host->clock();
    platform::DisplayDriver* display = game.impl().display();
    const game::LoopStatics& loop = game::loopStatics();
    const game::cEntity* player = game::racerStatics().s_playerCar;
    const std::int32_t startSegment = player ? player->m_segment : 0;
    const std::int32_t startLap = player ? player->m_lap : 0;
    std::vector<unsigned char> from(kFrameBytes, 1);
    std::vector<unsigned char> to(kFrameBytes, 0);
    g_parts = {};
    double frames = 0;
    double copies = 0;
    double turns = 0;
    double presents = 0;
    for (auto _ : state) {
        clock.sleep(kFrameMs);
        Clock::time_point mark = Clock::now();
        (void)game.frame();
        const double frame = secondsSince(mark);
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
    const auto perFrame = [&state](double seconds) {
        return benchmark::Counter(seconds * 1e6 / static_cast<double>(state.iterations()));
    };
    state.counters["memcpy_us"] = perFrame(copies);
    state.counters["x_memcpy"] = copies > 0 ? frames / copies : 0;
    state.counters["update_us"] = perFrame(g_parts.update);
    state.counters["view_us"] = perFrame(g_parts.viewPass);
    state.counters["scene_us"] = perFrame(g_parts.scene);
    state.counters["hud_us"] = perFrame(g_parts.hud);
    state.counters["controls_us"] = perFrame(g_parts.controls);
    state.counters["weather_us"] = perFrame(g_parts.weather);
    state.counters["turn_us"] = perFrame(turns);
    state.counters["present_us"] = perFrame(presents);
    state.counters["state"] = game::stateNumber(game::stateStatics().s_state);
    // How far the player's car went: segments passed, with the laps.
    if (player) {
        const std::int32_t segments = game::trackStatics().s_segmentCount;
        state.counters["segments"] = (player->m_lap - startLap) * segments + player->m_segment - startSegment;
    }
    g_raceState = nullptr;
}
BENCHMARK(BM_WholeRaceFrame)
    ->ArgName("row")
    ->DenseRange(0, 5)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The same frames, a fixed count of them for every row: under an
// instruction counter (callgrind), where the timed benchmark's count of
// iterations follows the slowed clock, two builds then run the same frames
// of the same races and their counts compare.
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

} // namespace
