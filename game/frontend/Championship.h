#pragma once

// The championship's two screens and the table they share: the cup selection
// (`State::CupSelect`), reached from the racer list when the race menu's
// championship item was chosen, and the reward screen (`State::RewardScreen`),
// shown after the cup's last race.
//
// A cup is a short list of race rows run one after another. The cup
// selection offers every cup of the table; a cup is available while its
// cell (cup, 0) of grid A is set and marked new while its cell of grid B
// is. Choosing an available cup clears its new mark, resets the cup's
// points, sets up the event slot for its first race and loads that race
// (`kLoadRace`) with the flyover next. Each later race is set up by the next
// race's load (`kLoadNextRace`) through `setupCupRace`.
//
// The cup selection shows the field the cup races: the player's helmet and
// the rivals' helmets, drawn for the cup when it is shown and raced in each
// of its races (`s_cupField`).
//
// The reward screen grants the reward of the player's final standing from
// the reward table: bit 0 of the standing's tier in the cup's triplet item,
// then reward (cup, grid row) with the unlocks it brings, and saves the
// progress so that the record holds them. A standing past the table is
// given nothing. It shows the player's helmet, the reward and the final
// standings: every racer with points, most first. Leaving it ends the
// championship and unwinds to the state the cup selection stored, else to
// the race menu.
//
// Game thread only.

#include "game/framework/SoundIds.h"
#include "game/framework/States.h"
#include "game/framework/TextIds.h"
#include "game/race/sim/RaceResults.h"
#include "runtime/ReferenceFields.h"
#include "runtime/StaticClass.h"

#include <cstdint>

namespace game {

// The race rows of each cup, game data.
inline constexpr std::int32_t kCupCount = 4;
// The reward screen's texts are broken to lines this wide, centred.
inline constexpr std::int32_t kRewardLineWidth = 600;
inline constexpr std::int32_t kCupRaceRows[kCupCount][kCupRaces] = {
    {0, 3, 5}, {1, 2, 4}, {2, 0, 1}, {3, 4, 5}};
// The cup selection sets its first race up from the chosen entry as a race
// row, the cup's number: each cup opens on the row of its own number.
static_assert([] {
    for (std::int32_t cup = 0; cup < kCupCount; ++cup)
        if (kCupRaceRows[cup][0] != cup)
            return false;
    return true;
}());

// The reward of each final standing (0 the leader), game data: the row of
// the reward grid, the triplet tier, the sound played and n of the reward
// text `kFirstRewardText` + n. A standing past the table gets the last row's sound and
// text without a reward.
struct CupReward {
    std::int32_t gridRow;
    std::int32_t tier;
    std::int32_t sound;
    std::int32_t text;
};
inline constexpr std::int32_t kCupRewardRows = 3;
inline constexpr CupReward kCupRewards[kCupRewardRows + 1] = {
    {0, 0, kWonSound, 0},
    {1, 1, kWonSound, 1},
    {2, 2, kWonSound, 2},
    {-1, -1, kLostSound, 3},
};

struct ChampionshipStatics {
    // The cup being run.
    std::int32_t s_cup = 0;
    // Where the reward screen goes back to.
    State s_rewardReturnState = State::RaceMenu;
    // What the reward shown unlocked: the racer list's entry of a new car
    // (-1 none), and whether cups or events were opened.
    std::int32_t s_rewardRacer = -1;
    std::int8_t s_rewardOpened = 0;
    // The field the cup selection shows, for the cup `s_fieldCup` (-1
    // none): the racers of its computer cars, which the cup races when it
    // is chosen; null for a locked cup.
    std::int32_t s_fieldCup = -1;
    rt::IntArray* s_shownField = nullptr;

    RT_REFERENCE_FIELDS(ChampionshipStatics, rt::NoReferenceBase, s_shownField)
};

inline ChampionshipStatics& championshipStatics() {
    return rt::statics<ChampionshipStatics>();
}

// Race row of race `race` of the cup being run; -1 outside the table.
std::int32_t cupRaceRow(std::int32_t race);
// Fills the current event slot for race `race` of the cup being run;
// answers false, changing nothing, for a race outside the cup.
bool setupCupRace(std::int32_t race);

// The event the next race's load (`kLoadNextRace`) sets up over the finished race:
// in a championship the cup's race that the results moved to; else the
// event the after-race menu chose as the next race, when it chose one
// (its choice is then spent).
void setupNextRaceEvent();

// Whether cup `cup` may be raced: its cell of grid A is set.
bool cupAvailable(std::int32_t cup);

// The reward screen's text: the standing's own words, then the car the
// reward unlocked (texts 42 and 43 round its name) and, when it opened cups
// or events, text 44; one text, for the screen to break into lines.
rt::String* rewardText();

// The handlers of the cup selection (state 16) and the reward screen (38).
void stateMenu16(std::int32_t message);
void stateMenu38(std::int32_t message);
// Registers the handlers of the cup selection and the reward screen.
void registerChampionshipScreens();

} // namespace game
