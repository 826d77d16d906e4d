#pragma once
// The result panels that the results state shows over the race scene, by
// game mode: the table of racers of the lap race, and one panel layout for
// the time trial and stop-and-go (the player's time and the event's best)
// and the points race (the score and the best score).
//
// Game thread only.
#include "runtime/ReferenceFields.h"
#include "runtime/StaticClass.h"

#include <cstdint>

namespace game {

// The results table's columns from a row's left: the badge (the name follows
// it, 10 px on, or takes its place while the badges are not loaded) and the
// right edge of the time (further left in a championship, where the points
// follow).
inline constexpr std::int32_t kBadgeColumn = 56;
inline constexpr std::int32_t kResultsNameGap = 10;
inline constexpr std::int32_t kTimeColumn = 490;
inline constexpr std::int32_t kCupTimeColumn = 360;

struct ResultScreenStatics {
    // Added to the x of the panel's value column.
    std::int32_t s_resultValueOffset = 10;
    // Where the points race's place mark (`kPlaceMarkFrame`) stands when the
    // player does not lead: its centre, over the middle of the panel,
    // between the screen's top and the panel's (the mark as wide as a place's
    // banner ran off the screen's corner from 470, 40).
    std::int32_t s_placeMarkX = 320;
    std::int32_t s_placeMarkY = 100;

    RT_NO_REFERENCE_FIELDS(ResultScreenStatics, rt::NoReferenceBase)
};

inline ResultScreenStatics& resultScreenStatics() {
    return rt::statics<ResultScreenStatics>();
}

// The results by game mode (nothing for the collection, score and guided
// modes).
void paintResults();
// At most `s_resultsRows` rows in race order, revealed by `s_resultsRow`:
// the row coming in slides from the right by `s_resultsSlide` (the whole
// table slides in a championship's sub-phases 1 and 2). A row: the racer's
// badge, the name, the race time and, in a championship, the points
// shown and held.
void paintResultsMode0();
// The results of the time trial and the points race (`GameMode::TimeTrial`,
// `GameMode::Points`), and of stop-and-go with its time: one panel of the
// player's two values, each with its label on its row at the panel's left
// ("Time" or "Score" for the player's, "Best" for the one to beat), and in
// stop-and-go a third row of the penalties its time holds. Beside the
// player's helmet the panel names the player, as the lap race's table names
// each racer beside its helmet; the helmet alone, a colour the player may
// share with a rival, did not say whose time it was.
void paintResultsMode1(std::int32_t time);
void paintResultsMode5();

} // namespace game
