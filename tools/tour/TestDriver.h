#pragma once

// A player for races: steers by the race's state (where the car is across
// the road, its heading, the bends ahead), not by pixels, and acts through
// the program's real input, holding the stylus in the race's steering
// zones (the left and the right half of the screen, at its middle) as a
// player's thumb does. The car accelerates by itself; the driver only
// steers, keeping to the road's centre line, but looking a few segments
// ahead for the moving gate the race shows and keeping beside the widest it
// sweeps until past it.

#include "tools/tour/Tour.h"

#include <cstdint>
#include <string>

namespace tour {

// The `Step::during` of a race step: steers while the race runs, lets go
// otherwise (the count before the start, the drive after the finish, any
// other screen). At a stop-and-go light that says slow or stop it holds the
// brake key until the light says go, unless told to ignore the lights.
enum class Lights { Obeyed, Ignored };
std::function<void(const Frame&, Player&)> driveToCentre(Lights lights = Lights::Obeyed);

// The `Step::during` of a race step for a player's thumb on the drawn
// arrow buttons: every `kArrowReactionFrames` frames (a player's reaction,
// 200 ms at 25 frames a second) it looks at the race as the driver above
// does, and also at the cars up to two segments ahead, aiming beside one in
// its way, and at the hazard strips, obstacle boxes and things lying on the
// road up to six segments ahead, aiming well clear of them; it holds the
// left or the right arrow, on the lower half of the button the race drew,
// or lets go, until its next look, pressing only for a turn larger than
// half of what a look's press gives, judged from the heading the car is
// coming to and the place it is drifting to.
inline constexpr std::int32_t kArrowReactionFrames = 5;
std::function<void(const Frame&, Player&)> steerWithArrows();

// The racers from the first place to the last: "P" for the player, the
// racer's number for the others.
std::string finishingOrder();

// Waits in the race state for the finish ("Tap to continue"), driving the
// car with `during` (none: no input at all), then notes the race's own
// account of the race (its "race over" line) and the finishing order in
// `outcome`.
Step raceToFinish(std::function<void(const Frame&, Player&)> during, std::string& outcome);

// The steps of one quick race started with `--race` by a player who has
// never played: the sound question answered, the start prompt tapped, the race run to its finish as
// `raceToFinish` does.
std::vector<Step> quickRaceSteps(std::function<void(const Frame&, Player&)> during, std::string& outcome);

} // namespace tour
