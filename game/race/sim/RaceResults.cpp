#include "game/race/sim/RaceResults.h"

#include "game/framework/Keys.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/States.h"
#include "game/framework/Touch.h"
#include "game/race/data/RaceKernel.h"
#include "game/race/data/RacerData.h"
#include "game/race/sim/EventGoals.h"
#include "game/race/sim/RaceFrame.h"
#include "game/race/state/DrivingTuning.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/cEntity.h"
#include "runtime/StaticClass.h"

#include <algorithm>

namespace game {

namespace {

// Points by finishing place.
constexpr std::int32_t kPlacePoints[] = {10, 8, 6, 5, 4, 3, 2, 1};

// Grows `table` to `seats` entries at least, keeping its values.
void fitTable(rt::IntArray*& table, std::int32_t seats) {
    if (table && table->length() >= seats)
        return;
    rt::IntArray* grown = rt::newIntArray(seats);
    for (std::int32_t i = 0; table && grown && i < table->length(); ++i)
        rt::IntArray::set(grown, i, rt::IntArray::get(table, i));
    table = grown;
}

// Makes the tables hold every racer of this race.
void fitCupSeats() {
    RaceResultsStatics& s = raceResultsStatics();
    std::int32_t seats = kDriverKinds;
    for (std::int32_t i = 0; i < racerCount(); ++i)
        seats = std::max(seats, cupSeat(racerAt(i)) + 1);
    seats = std::max(seats, cupSeat(racerStatics().s_playerCar) + 1);
    fitTable(s.s_cupShownPoints, seats);
    fitTable(s.s_cupPoints, seats);
    fitTable(s.s_cupStandings, seats);
}

std::int32_t placePoints(std::int32_t place) {
    return intAt(raceResultsStatics().s_cupPlacePoints, place);
}

} // namespace

bool isChampionship() {
    return raceResultsStatics().s_championship != 0;
}

void raceResultsStaticInit() {
    RaceResultsStatics& s = raceResultsStatics();
    if (!s.s_cupPlacePoints) {
        constexpr std::int32_t n = static_cast<std::int32_t>(std::size(kPlacePoints));
        s.s_cupPlacePoints = rt::newIntArray(n);
        for (std::int32_t i = 0; s.s_cupPlacePoints && i < n; ++i)
            rt::IntArray::set(s.s_cupPlacePoints, i, kPlacePoints[i]);
    }
    resetChampionship();
}

void resetChampionship() {
    RaceResultsStatics& s = raceResultsStatics();
    s.s_cupRace = 0;
    s.s_cupShownPoints = rt::newIntArray(kDriverKinds);
    s.s_cupPoints = rt::newIntArray(kDriverKinds);
    s.s_cupStandings = rt::newIntArray(kDriverKinds);
    s.s_cupField = nullptr;
    updateCupStandings();
}

std::int32_t cupSeat(const cEntity* car) {
    if (!car)
        return -1;
    const RacerStatics& racers = racerStatics();
    return car == racers.s_playerCar ? racers.s_playerRacerId : car->m_carType;
}

void updateCupStandings() {
    RaceResultsStatics& s = raceResultsStatics();
    fitCupSeats();
    rt::IntArray* order = s.s_cupStandings;
    const std::int32_t seats = order ? order->length() : 0;
    for (std::int32_t i = 0; i < seats; ++i)
        setIntAt(order, i, i);
    // Insertion sort: most points first, equal points by racer id.
    for (std::int32_t i = 1; i < seats; ++i) {
        const std::int32_t seat = intAt(order, i);
        std::int32_t j = i;
        while (j > 0 && intAt(s.s_cupPoints, intAt(order, j - 1)) < intAt(s.s_cupPoints, seat)) {
            setIntAt(order, j, intAt(order, j - 1));
            --j;
        }
        setIntAt(order, j, seat);
    }
    const std::int32_t mine = cupSeat(playerCar());
    s.s_cupPlayerStanding = 0;
    for (std::int32_t i = 0; i < seats; ++i)
        if (intAt(order, i) == mine)
            s.s_cupPlayerStanding = i;
}

void awardCupPoints() {
    RaceResultsStatics& s = raceResultsStatics();
    fitCupSeats();
    // A championship's first race counts from nothing, whatever an earlier
    // championship left for its end screen.
    if (s.s_cupRace == 0)
        for (std::int32_t seat = 0; s.s_cupPoints && seat < s.s_cupPoints->length(); ++seat)
            setIntAt(s.s_cupPoints, seat, 0);
    for (std::int32_t i = 0; i < racerCount(); ++i) {
        const std::int32_t seat = cupSeat(racerAt(i));
        setIntAt(s.s_cupShownPoints, seat, intAt(s.s_cupPoints, seat));
        addIntAt(s.s_cupPoints, seat, placePoints(i));
    }
    updateCupStandings();
}

bool isClockRace() {
    const GameMode mode = stateStatics().s_gameMode;
    return mode == GameMode::TimeTrial || mode == GameMode::StopAndGo;
}

std::int32_t resultsTime() {
    switch (stateStatics().s_gameMode) {
    case GameMode::StopAndGo:
        return eventGoalStatics().s_stopGoClock;
    case GameMode::TimeTrial:
        // The clock the display showed and the best times keep. The racers'
        // times add each racer's place times 50 at the finish, to sort equal
        // times, and a time trial's place is its medal: its race time ran
        // 12 or 24 ms over the time the silver or bronze was won with.
        return eventGoalStatics().s_eventClock;
    default:
        break;
    }
    const cEntity* player = playerCar();
    return player ? intAt(raceFrameStatics().s_racerTimes, player->m_racerIndex) : 0;
}

std::int32_t penaltyTime() {
    const EventGoalStatics& g = eventGoalStatics();
    return mulWrap(g.s_stopGoPenalties, g.s_stopGoPenalty);
}

} // namespace game
