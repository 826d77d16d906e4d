#pragma once
// The results state (`State::RaceResults`): the result of a finished race over
// the race that keeps running behind it. It reveals the rows one by one (the
// lap race) or at once (the time trial, stop-and-go and points; modes without
// rows are ready at once), walks a championship through its points
// (game/race/sim/RaceResults.h), and leads to the next race, the next event,
// the championship's end or the after-race menu. Each phase waits for a key or
// a tap.
//
// Game thread only.
#include <cstdint>

namespace game {

void stateRaceResults(std::int32_t message);

} // namespace game
