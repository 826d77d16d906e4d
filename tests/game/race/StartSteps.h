#pragma once

// The steps that take a player who has not raced yet from the start of the
// program to the race menu: the sound question answered with the left soft
// key, the title tapped, Play, and No to whether the player is new here.

#include "game/framework/States.h"
#include "tools/tour/Tour.h"

#include <initializer_list>
#include <vector>

namespace race_testing {

// Those steps, then `then`.
inline std::vector<tour::Step> fromStartToRaceMenu(std::initializer_list<tour::Step> then = {}) {
    using game::State;
    using namespace tour::steps;
    std::vector<tour::Step> steps = {
        step("the sound question", inState(State::SoundQuestion), press(tour::SoftKey::Left)),
        step("the title", inState(State::Title), tapAt(320, 240)),
        step("the main menu: Play", inState(State::MainMenu), tapText(u"Play")),
        step("new here? No", inState(State::StartQuestion), tapText(u"No")),
    };
    steps.insert(steps.end(), then.begin(), then.end());
    return steps;
}

} // namespace race_testing
