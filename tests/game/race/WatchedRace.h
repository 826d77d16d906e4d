#pragma once
// A race of the demo set as a player meets it: the real program, headless,
// started on a race row's quick race (`--race ROW`), the sound question
// answered and the start prompt tapped where they are drawn, the car driven
// by the tour's test driver through the race's steering zones. A watch sees
// every frame presented in the race state, with what that frame drew, after
// the game's own update and paint and before the driver acts on it.

#include "game/framework/States.h"
#include "game/race/sim/RaceEntity.h"
#include "game/race/state/RaceState.h"
#include "tools/tour/TestDriver.h"
#include "tools/tour/Tour.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace race_testing {

// Runs quick race `row` of the set in `demo` until `raceMs` of race time
// have passed or the race is finished, calling `watch` on each race frame
// (and with `countdown` on each frame of the start's count before it).
// `drive` false leaves the stylus alone; a returning `player` plays with the
// progress saved in `demo`. Answers the tour's result.
inline tour::TourResult runWatchedRace(const std::filesystem::path& demo, std::int32_t row,
                                       std::int32_t raceMs, std::function<void(const tour::Frame&)> watch,
                                       bool drive = true,
                                       tour::TourPlayer player = tour::TourPlayer::FirstTime,
                                       std::int64_t seed = 1, bool countdown = false) {
    std::string outcome;
    std::vector<tour::Step> steps = tour::quickRaceSteps(nullptr, outcome);
    // The race's own clock, 4096 a second.
    const std::int64_t until = std::int64_t{raceMs} * 4096 / 1000;
    tour::Step& race = steps.back();
    race.what = "the watched stretch of the race";
    race.ready = [until](const tour::Frame& frame) {
        return frame.state == game::State::Race &&
               (game::raceFinished() || game::raceEntityStatics().s_raceTime >= until);
    };
    // The flyover, the racer introduction and the count come first.
    race.timeoutMs = raceMs + 120000;
    std::function<void(const tour::Frame&, tour::Player&)> driver = drive ? tour::driveToCentre() : nullptr;
    race.during = [watch = std::move(watch), driver, countdown](const tour::Frame& frame,
                                                                tour::Player& player) {
        if (frame.state == game::State::Race || (countdown && frame.state == game::State::RaceCountdown))
            watch(frame);
        if (driver)
            driver(frame, player);
    };
    race.act = [](const tour::Frame& frame, tour::Player& player, std::string&) {
        player.letGo();
        (void)frame;
        return true;
    };
    return tour::runTour(demo, steps, seed, player, row);
}

} // namespace race_testing
