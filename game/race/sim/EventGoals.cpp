/*
 * Sets up and judges the current event's goal by its type. At race start, setupEntryByType reads
 * the chosen event's row fields and saved records into the event goal statics. applyFinishRule
 * takes the player car, the step's dt and the wall-clock ms and hands them to a per-type check.
 * That check advances clocks, scores or stages and, once the goal is decided, sets s_raceFinished,
 * s_raceResult and the player's position: places 0..2 rank a win against three times or targets,
 * and 3 marks a loss. A saved reference of 0 marks a first run, whose result becomes the new
 * reference; setupMode6Event fills the current slot for the guided event.
 */
#include "game/race/sim/EventGoals.h"

#include "classlib/lang/System.h"
#include "game/data/EventSlots.h"
#include "game/data/SaveRecords.h"
#include "game/data/SoundRequests.h"
#include "game/framework/Seams.h"
#include "game/framework/SoundIds.h"
#include "game/framework/States.h"
#include "game/framework/TextIds.h"
#include "game/framework/Texts.h"
#include "game/race/data/RaceKernel.h"
#include "game/race/data/RaceTables.h"
#include "game/race/data/RacerData.h"
#include "game/race/data/TrackData.h"
#include "game/race/sim/Impacts.h"
#include "game/race/sim/RaceEntity.h"
#include "game/race/sim/RaceGuide.h"
#include "game/race/sim/RaceRelease.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/cEntity.h"
#include "game/ui/MenuStatics.h"
#include "host/Log.h"
#include "runtime/StaticClass.h"

namespace game {

// The three getters each bundle start, end, the three place times and the clock of one timed
// stretch in the goal statics, so setupStretch and checkFinishSection serve section, stop zone and
// second section alike.
TimedStretch sectionStretch() {
    EventGoalStatics& g = eventGoalStatics();
    return {g.s_sectionStart, g.s_sectionEnd, g.s_sectionTimes, g.s_sectionClock};
}

TimedStretch stopZoneStretch() {
    EventGoalStatics& g = eventGoalStatics();
    return {g.s_stopZoneStart, g.s_stopZoneEnd, g.s_stopZoneTimes, g.s_stopZoneClock};
}

TimedStretch section2Stretch() {
    EventGoalStatics& g = eventGoalStatics();
    return {g.s_section2Start, g.s_section2End, g.s_section2Times, g.s_section2Clock};
}

namespace {

// Position given by fail: one past places 0..2 that winWithPlace, the medal times and the
// best-time rows use.
constexpr std::int32_t kFailedPosition = 3;
// The guided event is the variant of track 0 with the guided mode's number.
constexpr std::int32_t kGuidedVariant = gameModeNumber(GameMode::Guided);

// Field f of the current event's row, read with 0 as the second argument; fields 1..3 hold the
// three times or targets, 6 and 7 a stretch.
std::int32_t field(std::int32_t f) {
    return currentEventField(f, 0);
}

// Field 6 and field 7 + field 6, as the row stores them.
void readStretch(std::int32_t& start, std::int32_t& end) {
    start = field(6);
    // The unsigned add wraps instead of overflowing; field 6 = 10 and field 7 = 5 give start 10
    // and end 15, in playerProgress units.
    end = static_cast<std::int32_t>(static_cast<std::uint32_t>(field(7)) + static_cast<std::uint32_t>(start));
}

// Field 6 with -1 as the segment before the start line; the end is one past
// field 7 (-1 a full lap) segments on from there.
void readLapStretch(std::int32_t& start, std::int32_t& end) {
    std::int32_t count = trackStatics().s_segmentCount;
    start = field(6) == -1 ? count - 1 : field(6);
    std::int32_t length = field(7) == -1 ? count : field(7);
    // On a 20-segment track with both fields -1: start 19, length 20, end 20 + 19 + 1 = 40, which
    // progress reaches at lap 2, segment 0.
    end = static_cast<std::int32_t>(static_cast<std::uint32_t>(length) + static_cast<std::uint32_t>(start) +
                                    1u);
}

// Fields 1..3 go into times[0..2]; msToTime converts them when they are milliseconds, while the
// score targets of type 3 stay raw.
void readTimes(std::int32_t (&times)[3], bool milliseconds) {
    for (std::int32_t i = 0; i < 3; ++i)
        times[i] = milliseconds ? msToTime(field(1 + i)) : field(1 + i);
}

void setupStretch(const TimedStretch& stretch) {
    readStretch(stretch.start, stretch.end);
    readTimes(stretch.times, true);
    // Every setup starts the stretch's clock from zero.
    stretch.clock = 0;
}

// Reference value `value` of the chosen event decides whether this is a
// first run.
void takeReference(std::int32_t value, bool keepBest) {
    EventGoalStatics& g = eventGoalStatics();
    // A stored reference of 0 means none was saved yet, so the run counts as first; keepBest
    // copies a real reference into s_eventBestTime, and type 5 passes false.
    g.s_firstRun = value == 0 ? 1 : 0;
    if (value != 0 && keepBest)
        g.s_eventBestTime = value;
}

// Ends the race lost at kFailedPosition; callers that can still win set the result and position
// again after it.
void fail(cEntity* player) {
    RaceStatics& race = raceStatics();
    race.s_raceFinished = 1;
    race.s_raceResult = 0;
    player->m_racePosition = kFailedPosition;
}

// Wins with the first place whose time `clock` meets; a clock that meets
// none leaves the position as it was.
void winWithPlace(cEntity* player, std::int32_t clock, const std::int32_t (&times)[3]) {
    RaceStatics& race = raceStatics();
    race.s_raceFinished = 1;
    race.s_raceResult = 1;
    // With times {30, 40, 50}, clock 35 fails 30 and meets 40, giving place 1; clock 60 meets
    // none, yet the result stays won.
    for (std::int32_t i = 0; i < 3; ++i)
        if (clock <= times[i]) {
            player->m_racePosition = i;
            return;
        }
}

std::int32_t chosenBestTimeIndex(std::int32_t place) {
    // Three best-time entries per event, for places 0..2.
    return 3 * chosenEvent() + place;
}

void addClock(std::int32_t& clock, std::int32_t dt) {
    // Goes through unsigned so a long clock wraps instead of overflowing; called with -dt, it
    // counts a timer down.
    clock = static_cast<std::int32_t>(static_cast<std::uint32_t>(clock) + static_cast<std::uint32_t>(dt));
}

} // namespace

EventType currentEventType() {
    // A negative stored type maps to None, which setupEntryByType and applyFinishRule pass over.
    const std::int32_t type = getEventType(eventSlotStatics().s_currentEvent);
    return type < 0 ? EventType::None : eventTypeFromNumber(type);
}

std::int32_t chosenEvent() {
    return rememberedSelection(State::PreRaceSelect);
}

void setSlotEventType(std::int32_t slot, EventType type) {
    rt::ByteArray::set(eventSlotStatics().s_eventType, slot, static_cast<std::int8_t>(eventTypeNumber(type)));
}

std::int32_t playerProgress(const cEntity* player) {
    // Progress counts segments over all laps: lap 2 at segment 5 of a 20-segment track gives 2 *
    // 20 + 5 = 45, with mulWrap and the unsigned add wrapping rather than overflowing.
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(mulWrap(player->m_lap, trackStatics().s_segmentCount)) +
        static_cast<std::uint32_t>(player->m_segment));
}

void setupEventType1() {
    EventGoalStatics& g = eventGoalStatics();
    // The stretch end is the target progress; the medal times are this event's three saved best
    // times, and a saved gold of 0 marks a first run.
    readLapStretch(g.s_targetStart, g.s_targetDistance);
    const rt::IntArray* best = saveRecordStatics().s_eventBestTimes;
    for (std::int32_t i = 0; i < 3; ++i)
        g.s_medalTimes[i] = intAt(best, chosenBestTimeIndex(i));
    g.s_eventClock = 0;
    takeReference(g.s_medalTimes[0], true);
}

void setupEventType3() {
    EventGoalStatics& g = eventGoalStatics();
    readLapStretch(g.s_scoreStart, g.s_scoreEnd);
    readTimes(g.s_scoreTargets, false);
    g.s_score = 0;
}

void setupEventType4() {
    EventGoalStatics& g = eventGoalStatics();
    // Stop-and-go starts at stage 0 with a random wait; this event's saved clock is the limit to
    // beat, with 0 meaning a first run.
    g.s_stopGoStage = 0;
    g.s_stopGoPenalised = 0;
    g.s_stopGoPenalties = 0;
    g.s_stopGoClock = 0;
    g.s_stopGoTimer = nextRandomDelay();
    g.s_stopGoLimit = intAt(saveRecordStatics().s_eventRefs4, chosenEvent());
    takeReference(g.s_stopGoLimit, true);
}

void setupEventType5(std::int64_t nowMs) {
    EventGoalStatics& g = eventGoalStatics();
    g.s_points = 0;
    // Wall-clock start for the one-second points ticks; the saved points serve only as a reference
    // and never become the best time.
    g.s_pointsTick = nowMs;
    g.s_pointsReference = intAt(saveRecordStatics().s_eventRefs5, chosenEvent());
    takeReference(g.s_pointsReference, false);
}

void setupEventType7() {
    setupStretch(sectionStretch());
}

void setupEventType8() {
    setupStretch(stopZoneStretch());
}

void setupEventType9() {
    setupStretch(section2Stretch());
}

void setupEventType10() {
    EventGoalStatics& g = eventGoalStatics();
    // Clock, show timer and state start at zero; nothing in this file moves s_type10State past 0,
    // and checkFinishType10 reads 2 as lost and 3 as won.
    g.s_type10Clock = 0;
    g.s_type10ShowTimer = 0;
    readTimes(g.s_type10Times, true);
    g.s_type10State = 0;
    host::logf(host::LogCategory::Game,
               "event type 10: nothing sets its result, it ends only by its time-out");
}

void setupEventType11() {
    EventGoalStatics& g = eventGoalStatics();
    // A sprint reads a plain stretch, without the lap handling of readLapStretch; only its end is
    // checked.
    readStretch(g.s_sprintStart, g.s_sprintEnd);
}

void setupEntryByType() {
    EventGoalStatics& g = eventGoalStatics();
    // Cleared for every type, including those without a stop-and-go stage.
    g.s_stopGoPenalised = 0;
    switch (currentEventType()) {
    case EventType::Laps:
    case EventType::Collection:
        // Laps and Collection keep field 1 as their target.
        g.s_eventTarget = field(1);
        break;
    case EventType::Distance:
    case EventType::OpenDistance:
        setupEventType1();
        break;
    case EventType::Score:
        setupEventType3();
        break;
    case EventType::StopAndGo:
        setupEventType4();
        break;
    case EventType::Points:
        setupEventType5(lib::java_lang_System::currentTimeMillis());
        break;
    case EventType::Section:
        setupEventType7();
        break;
    case EventType::StopZone:
        setupEventType8();
        break;
    case EventType::SecondSection:
        setupEventType9();
        break;
    case EventType::StateJudged:
        setupEventType10();
        break;
    case EventType::Sprint:
        setupEventType11();
        break;
    default:
        break;
    }
}

bool checkFinishDistance(cEntity* player, std::int32_t dt) {
    EventGoalStatics& g = eventGoalStatics();
    RaceStatics& race = raceStatics();
    // On a first run, the best time follows the running clock, read before this step's dt is
    // added.
    if (g.s_firstRun)
        g.s_eventBestTime = g.s_eventClock;
    if (playerProgress(player) < g.s_targetDistance) {
        addClock(g.s_eventClock, dt);
        return false;
    }
    race.s_raceFinished = 1;
    // The run is won when its clock meets the slowest medal time; winWithPlace then picks the
    // place, and recordBestTime inserts the time there.
    race.s_raceResult = g.s_eventClock <= g.s_medalTimes[2] ? 1 : 0;
    if (race.s_raceResult) {
        winWithPlace(player, g.s_eventClock, g.s_medalTimes);
        recordBestTime(player->m_racePosition, g.s_eventClock);
        (void)saveRecordB();
    }
    // A first run wins at place 0 whatever its time; with the saved gold at 0, afterwards all
    // three saved places hold this time.
    if (g.s_firstRun) {
        race.s_raceResult = 1;
        player->m_racePosition = 0;
        recordBestTime(0, g.s_eventClock);
        (void)saveRecordB();
    }
    return true;
}

bool checkFinishStopGo(cEntity* player, std::int32_t dt) {
    EventGoalStatics& g = eventGoalStatics();
    RaceStatics& race = raceStatics();
    if (g.s_firstRun)
        g.s_eventBestTime = g.s_stopGoClock;
    // After the last lap, the run is lost unless its clock is within the saved limit or this is a
    // first run; a win saves the clock as the new limit, so a lower clock is better.
    if (player->m_lap > race.s_laps) {
        fail(player);
        if (g.s_stopGoClock > g.s_stopGoLimit && !g.s_firstRun)
            return true;
        race.s_raceResult = 1;
        player->m_racePosition = 0;
        setIntAt(saveRecordStatics().s_eventRefs4, chosenEvent(), g.s_stopGoClock);
        (void)saveRecordA();
        return true;
    }
    // The stage timer runs down before the stage is judged.
    addClock(g.s_stopGoTimer, -dt);
    // Stage 0 waits, stage 1 lasts s_stopGoStageTimes[0], and stage 2 is the stop: moving during
    // it costs s_stopGoPenalty on the clock and a knock-out, once per stop.
    switch (g.s_stopGoStage) {
    case 0:
        if (g.s_stopGoTimer <= 0) {
            g.s_stopGoStage = 1;
            g.s_stopGoTimer = g.s_stopGoStageTimes[0];
        }
        break;
    case 1:
        if (g.s_stopGoTimer <= 0) {
            g.s_stopGoStage = 2;
            g.s_stopGoTimer = g.s_stopGoStageTimes[1];
        }
        break;
    default:
        if (player->m_speed != 0 && !g.s_stopGoPenalised) {
            addClock(g.s_stopGoClock, g.s_stopGoPenalty);
            ++g.s_stopGoPenalties;
            g.s_stopGoPenalised = 1;
            applyImpact(player, ImpactFlag::KnockOut, player->m_speed, nullptr);
            g.s_stopGoTimer = g.s_stopGoStageTimes[2];
        }
        // At the stop's end, a car that stayed still gets item slot 2 with one use; the cycle
        // restarts at stage 0, now waiting s_stopGoStageTimes[1] instead of a random delay.
        if (g.s_stopGoTimer <= 0) {
            if (!g.s_stopGoPenalised) {
                player->m_itemSlot = 2;
                player->m_itemUses = 1;
            }
            g.s_stopGoPenalised = 0;
            g.s_stopGoStage = 0;
            g.s_stopGoTimer = g.s_stopGoStageTimes[1];
        }
        break;
    }
    // The event clock runs every step, with penalties on top.
    addClock(g.s_stopGoClock, dt);
    return false;
}

bool checkFinishPoints(cEntity* player, std::int64_t nowMs) {
    EventGoalStatics& g = eventGoalStatics();
    RaceStatics& race = raceStatics();
    if (player->m_lap <= race.s_laps) {
        // Points tick once more than a second of wall-clock time has passed, but not during lap 0.
        if (nowMs - g.s_pointsTick > 1000 && player->m_lap != 0) {
            g.s_pointsTick = nowMs;
            std::int32_t place = player->m_racePosition;
            // Out-of-range positions are clamped: -1 becomes 0, and a position past the table
            // becomes its last entry.
            place = place < 0 ? 0 : (place >= kPointsPlaces ? kPointsPlaces - 1 : place);
            addClock(g.s_points, g.s_pointsPerPosition[place]);
        }
        return false;
    }
    race.s_raceFinished = 1;
    // A first run's points become the reference before the position is judged.
    if (g.s_firstRun)
        g.s_pointsReference = g.s_points;
    if (player->m_racePosition != 0) {
        race.s_raceResult = 0;
        return true;
    }
    SaveRecordStatics& records = saveRecordStatics();
    // Only a first place ends won; its points are saved when they beat the stored ones.
    if (g.s_points > intAt(records.s_eventRefs5, chosenEvent())) {
        setIntAt(records.s_eventRefs5, chosenEvent(), g.s_points);
        (void)saveRecordA();
    }
    race.s_raceResult = 1;
    return true;
}

bool checkFinishScore(cEntity* player, std::int32_t dt) {
    EventGoalStatics& g = eventGoalStatics();
    if (playerProgress(player) < g.s_scoreEnd) {
        // Score grows by a tenth of dt while the car has side contact and moves; integer division
        // drops any dt below 10.
        if (player->m_sideContact != 0 && player->m_speed != 0)
            addClock(g.s_score, dt / 10);
        return false;
    }
    // The run is failed first; then the first target met, in order 0..2, turns it into a win at
    // that place, so targets {300, 200, 100} with score 250 give place 1.
    fail(player);
    for (std::int32_t i = 0; i < 3; ++i)
        if (g.s_score >= g.s_scoreTargets[i]) {
            player->m_racePosition = i;
            raceStatics().s_raceResult = 1;
            break;
        }
    return true;
}

bool checkFinishSection(cEntity* player, const TimedStretch& stretch, std::int32_t dt) {
    // Off-road values other than 0 and 3, or a spin, lose at once.
    if ((player->m_offRoad != 0 && player->m_offRoad != 3) || player->m_spinning) {
        fail(player);
        return true;
    }
    // The clock is checked before the distance, so a finished stretch always has clock <=
    // times[2], and winWithPlace finds a place.
    if (stretch.clock > stretch.times[2]) {
        stretch.clock = stretch.times[2];
        fail(player);
        return true;
    }
    if (playerProgress(player) < stretch.end) {
        addClock(stretch.clock, dt);
        return false;
    }
    winWithPlace(player, stretch.clock, stretch.times);
    return true;
}

bool checkFinishStopZone(cEntity* player, std::int32_t dt) {
    const TimedStretch zone = stopZoneStretch();
    // Timing out, or off-road value 2, loses with the clock held at the slowest time.
    if (zone.clock > zone.times[2] || player->m_offRoad == 2) {
        zone.clock = zone.times[2];
        fail(player);
        return true;
    }
    std::int32_t d = playerProgress(player);
    // Progress two or more past the end is an overshoot, and the 64-bit sum keeps end + 2 from
    // overflowing; with end 40, stopping at 40 or 41 wins and reaching 42 loses.
    if (static_cast<std::int64_t>(d) >= std::int64_t{zone.end} + 2) {
        fail(player);
        return true;
    }
    // The clock runs until the car stands at speed 0 inside the zone.
    if (d < zone.end || player->m_speed != 0) {
        addClock(zone.clock, dt);
        return false;
    }
    winWithPlace(player, zone.clock, zone.times);
    return true;
}

bool checkFinishType10(cEntity* player, std::int32_t dt) {
    EventGoalStatics& g = eventGoalStatics();
    // A clock past the slowest time loses; state 2 loses, state 3 wins at the place its clock
    // meets and starts the show timer, and any other state lets the clock run.
    if (g.s_type10Clock > g.s_type10Times[2]) {
        g.s_type10Clock = g.s_type10Times[2];
        fail(player);
        return true;
    }
    switch (g.s_type10State) {
    case 2:
        fail(player);
        return true;
    case 3:
        g.s_type10ShowTimer = g.s_type10ShowTime;
        winWithPlace(player, g.s_type10Clock, g.s_type10Times);
        return true;
    default:
        addClock(g.s_type10Clock, dt);
        return false;
    }
}

bool checkFinishSprint(cEntity* player) {
    // Reaching the sprint end decides the race: only first place wins.
    if (playerProgress(player) < eventGoalStatics().s_sprintEnd)
        return false;
    RaceStatics& race = raceStatics();
    race.s_raceFinished = 1;
    race.s_raceResult = player->m_racePosition == 0 ? 1 : 0;
    return true;
}

bool applyFinishRule(cEntity* player, std::int32_t dt, std::int64_t nowMs) {
    RaceStatics& race = raceStatics();
    switch (currentEventType()) {
    case EventType::Laps:
        if (player->m_lap <= race.s_laps)
            return false;
        race.s_raceFinished = 1;
        // After the last lap, a place in the top three wins, and the finish sound is requested
        // either way.
        race.s_raceResult = player->m_racePosition < 3 ? 1 : 0;
        requestSound(kFinishSound);
        return true;
    case EventType::Distance:
        return checkFinishDistance(player, dt);
    case EventType::Collection: {
        // The race must end once the target is collected, not only after
        // its laps: the count stops at the target, so nothing done later
        // can change the result, and the player drove on for up to a lap
        // with the goal met and nothing left to do. A target of 0 is no
        // goal to meet: such a race runs its laps.
        const std::int32_t target = currentEventField(1, 0);
        const bool collected = target >= 1 && player->m_collected >= target;
        if (player->m_lap <= race.s_laps && !collected)
            return false;
        race.s_raceFinished = 1;
        race.s_raceResult = player->m_collected >= target ? 1 : 0;
        return true;
    }
    case EventType::Score:
        return checkFinishScore(player, dt);
    case EventType::StopAndGo:
        return checkFinishStopGo(player, dt);
    case EventType::Points:
        return checkFinishPoints(player, nowMs);
    case EventType::Guided:
        // The guided race ends by its steps, never by a rule, and is won.
        if (!updateGuideSteps(dt))
            return false;
        race.s_raceFinished = 1;
        race.s_raceResult = 1;
        return true;
    case EventType::Section:
        return checkFinishSection(player, sectionStretch(), dt);
    case EventType::StopZone:
        return checkFinishStopZone(player, dt);
    case EventType::SecondSection:
        return checkFinishSection(player, section2Stretch(), dt);
    case EventType::StateJudged:
        return checkFinishType10(player, dt);
    case EventType::Sprint:
        return checkFinishSprint(player);
    // None, and any type without a rule here (OpenDistance among them), never finishes by this
    // call.
    default:
        return false;
    }
}

void recordBestTime(std::int32_t place, std::int32_t time) {
    // Places outside 0..2 are not recorded.
    if (place < 0 || place > 2)
        return;
    rt::IntArray* best = saveRecordStatics().s_eventBestTimes;
    // An empty gold entry means no record yet, so all three places take this time.
    if (intAt(best, chosenBestTimeIndex(0)) == 0) {
        for (std::int32_t i = 0; i < 3; ++i)
            setIntAt(best, chosenBestTimeIndex(i), time);
        return;
    }
    // Slower entries shift down one and the last drops off; {30, 40, 50} with time 35 at place 1
    // becomes {30, 35, 40}.
    for (std::int32_t i = 2; i > place; --i)
        setIntAt(best, chosenBestTimeIndex(i), intAt(best, chosenBestTimeIndex(i - 1)));
    setIntAt(best, chosenBestTimeIndex(place), time);
}

std::int32_t nextRandomDelay() {
    // A wait of 8 plus raceRandom(4), in kRaceOne units.
    return (raceRandom(4) + 8) * kRaceOne;
}

void setupMode6Event() {
    // The guided event takes over the current slot: guided mode, theme 0, track 0 and the guided
    // variant.
    stateStatics().s_gameMode = GameMode::Guided;
    EventSlotStatics& slots = eventSlotStatics();
    initEventSlots();
    std::int32_t slot = slots.s_currentEvent;
    rt::ByteArray::set(slots.s_eventTheme, slot, 0);
    rt::ByteArray::set(slots.s_eventTrack, slot, 0);
    rt::ByteArray::set(slots.s_eventVariant, slot, kGuidedVariant);
    const rt::ShortArray* themes = raceTableStatics().s_raceTable;
    // Icons come from entries 2 and 3 of the race table, but only when it has more than three
    // entries; otherwise they are 0.
    bool hasTheme = themes && themes->length() > 3;
    rt::ByteArray::set(slots.s_eventIcon, slot,
                       static_cast<std::int8_t>(hasTheme ? rt::ShortArray::get(themes, 2) : 0));
    rt::ByteArray::set(slots.s_eventIcon2, slot,
                       static_cast<std::int8_t>(hasTheme ? rt::ShortArray::get(themes, 3) : 0));
    slots.s_eventSelected = 1;
    // The type is stored first, so that the type text names this event's
    // type and not the one the slot held before.
    const rt::IntArray* row = eventRow(0, kGuidedVariant);
    rt::ByteArray::set(slots.s_eventType, slot,
                       static_cast<std::int8_t>(row && row->length() > 0 ? rt::IntArray::get(row, 0) : 0));
    const std::int32_t type = getEventType(slot);
    rt::ObjectArray::set(slots.s_eventName, slot, getString(kGuidedRaceItemText));
    rt::ObjectArray::set(slots.s_eventTypeText, slot, getString(kFirstEventTypeDescriptionText + type));
    rt::ObjectArray::set(slots.s_eventTitleText, slot, getString(kGuidedEventTitleText));

    RacerStatics& racers = racerStatics();
    // The player races as racer 0 with car choice 0, and the guide restarts at step 0.
    racers.s_playerRacerIndex = racers.s_playerRacerId = 0;
    racers.s_playerCarChoice = 0;
    raceResourceStatics().s_raceLabel = getString(kTargetTimeText);
    EventGoalStatics& g = eventGoalStatics();
    g.s_guideStep = 0;
    g.s_guideTimer = 0;
    // The tip the guided race once kept is still drawn: the shared random
    // generator moves on as it always did.
    raceRandom(kTipTextCount);
}

} // namespace game
