// Event goals: one table of finish rules over the event types with the
// cases where a rule is easy to get wrong (the stop zone's early stop and
// its overrun, off-road kinds, a score at a target, a first run over the
// limit, the one-second points tick and lap 0), the best-time list, the
// random delay and the set-up of each type from its event row.

#include "game/race/sim/EventGoals.h"
#include "classlib/util/Random.h"
#include "game/data/EventSlots.h"
#include "game/data/SaveRecords.h"
#include "game/data/TextPacks.h"
#include "game/framework/StartupLoad.h"
#include "game/framework/States.h"
#include "game/framework/Texts.h"
#include "game/race/data/RaceKernel.h"
#include "game/race/data/RaceTables.h"
#include "game/race/data/RacerData.h"
#include "game/race/data/TrackData.h"
#include "game/race/sim/RaceGuide.h"
#include "game/race/sim/RaceRelease.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/cEntity.h"
#include "game/ui/MenuStatics.h"
#include "tests/game/framework/GameFixture.h"
#include "tests/game/race/RaceDataFixture.h"

#include <climits>
#include <functional>
#include <vector>

namespace {

using race_testing::ints;
using race_testing::values;

constexpr std::int32_t kSegments = 20;

struct EventGoalsTest : race_testing::RaceDataTest {
    game::cEntity* player = nullptr;

    EventGoalsTest() {
        game::trackStatics().s_segmentCount = kSegments;
        game::raceStatics().s_laps = 2;
        game::initEventSlots();
        player = game::cEntity::cEntityWithType(0);
        player->m_lap = 1;
        game::racerStatics().s_playerCar = player;
        game::SaveRecordStatics& records = game::saveRecordStatics();
        // The chosen event is the second of its list, as the pre-race
        // selection remembers it when the player leaves it for the race.
        game::rememberSelection(game::State::PreRaceSelect, 1);
        records.s_eventBestTimes = ints({0, 0, 0, 4096, 8192, 12288});
        records.s_eventRefs4 = ints({0, 20000});
        records.s_eventRefs5 = ints({0, 30});
    }

    // The current event: type `type` with fields 1 to 3, 6 and 7.
    static void event(game::EventType type, std::int32_t f1, std::int32_t f2, std::int32_t f3,
                      std::int32_t f6, std::int32_t f7) {
        std::vector<std::int32_t> row(17, 0);
        row[0] = game::eventTypeNumber(type);
        row[1] = f1;
        row[2] = f2;
        row[3] = f3;
        row[6] = f6;
        row[7] = f7;
        rt::ObjectArray* variants = rt::newObjectArray(1);
        rt::ObjectArray::set(variants, 0, ints(row));
        game::eventStatics().s_eventRows = rt::newObjectArray(1);
        rt::ObjectArray::set(game::eventStatics().s_eventRows, 0, variants);
        game::setSlotEventType(0, type);
    }
    void at(std::int32_t lap, std::int32_t segment, std::int32_t speed = 0) {
        player->m_lap = lap;
        player->m_segment = segment;
        player->m_speed = speed;
    }
    bool rule(std::int32_t dt = 163, std::int64_t now = 0) { return game::applyFinishRule(player, dt, now); }
    // A distance run of the chosen event, set up from its row (a lap to
    // drive), over the line after `clock`.
    void finishDistanceRun(std::int32_t clock) {
        event(game::EventType::Distance, 0, 0, 0, -1, -1);
        game::setupEntryByType();
        at(1, 0);
        EXPECT_FALSE(rule(clock));
        at(2, 0);
        EXPECT_TRUE(rule());
    }
    // The score event's player scraping the verge at speed for `ms`, short
    // of the stretch's end.
    void scrape(std::int32_t ms) {
        at(0, 5, 100);
        player->m_sideContact = 1;
        rule(ms);
        player->m_sideContact = 0;
    }
    // The points event's one-second ticks, `n` of them in the player's place.
    void tickPoints(int n) {
        for (int i = 0; i < n; ++i)
            rule(163, game::eventGoalStatics().s_pointsTick + 1001);
    }
    // Takes the guided race through its lessons up to `step`: each lesson
    // done as its control or trigger marks it, then its second waited out.
    void lessonsDoneUpTo(std::int32_t step) {
        while (game::eventGoalStatics().s_guideStep < step) {
            game::completeGuideStep();
            rule(4097);
        }
    }
};

TEST_F(EventGoalsTest, EachEventTypeFinishesByItsOwnRule) {
    struct Row {
        const char* name;
        std::function<void(EventGoalsTest&)> run; // sets up the event and drives it to the frame judged
        bool finished;
        std::int32_t result, position;
    };
    // The player starts each row at lap 1, segment 0, position 1, stopped.
    const std::vector<Row> rows = {
        {"0: laps done in third place",
         []([[maybe_unused]] auto& t) {
             event(game::EventType::Laps, 0, 0, 0, 0, 0), t.at(3, 0), t.player->m_racePosition = 2;
         },
         true, 1, 2},
        {"0: laps done in fourth place",
         []([[maybe_unused]] auto& t) {
             event(game::EventType::Laps, 0, 0, 0, 0, 0), t.at(3, 0), t.player->m_racePosition = 3;
         },
         true, 0, 3},
        {"0: last lap running",
         []([[maybe_unused]] auto& t) { event(game::EventType::Laps, 0, 0, 0, 0, 0), t.at(2, 19); }, false, 0,
         1},
        {"2: enough collected",
         []([[maybe_unused]] auto& t) {
             event(game::EventType::Collection, 5, 0, 0, 0, 0), t.at(3, 0), t.player->m_collected = 5;
         },
         true, 1, 1},
        {"2: too few collected",
         []([[maybe_unused]] auto& t) {
             event(game::EventType::Collection, 5, 0, 0, 0, 0), t.at(3, 0), t.player->m_collected = 4;
         },
         true, 0, 1},
        // The target met ends the race at once, won: the count stops there.
        {"2: target collected on the first lap",
         []([[maybe_unused]] auto& t) {
             event(game::EventType::Collection, 5, 0, 0, 0, 0), t.at(1, 7), t.player->m_collected = 5;
         },
         true, 1, 1},
        {"2: one short of the target runs on",
         []([[maybe_unused]] auto& t) {
             event(game::EventType::Collection, 5, 0, 0, 0, 0), t.at(2, 19), t.player->m_collected = 4;
         },
         false, 0, 1},
        {"2: a target of 0 runs its laps",
         []([[maybe_unused]] auto& t) { event(game::EventType::Collection, 0, 0, 0, 0, 0), t.at(1, 7); },
         false, 0, 1},
        // Type 1 from the segment before the line for a full lap: the end is
        // progress 19 + 20 + 1 = 40. Best times of the event: 1, 2, 3 s.
        {"1: one segment short runs the clock",
         [&]([[maybe_unused]] auto& t) {
             event(game::EventType::Distance, 0, 0, 0, -1, -1), game::setupEntryByType(), t.at(1, 19),
                 t.rule();
         },
         false, 0, 1},
        {"1: in second time",
         [&]([[maybe_unused]] auto& t) {
             event(game::EventType::Distance, 0, 0, 0, -1, -1), game::setupEntryByType(), t.rule(8000),
                 t.at(2, 0);
         },
         true, 1, 1},
        {"1: over the third time",
         [&]([[maybe_unused]] auto& t) {
             event(game::EventType::Distance, 0, 0, 0, -1, -1), game::setupEntryByType(), t.rule(12289),
                 t.at(2, 0);
         },
         true, 0, 1},
        // Type 3 over segments 4 to 9 with the targets 300, 200 and 100.
        {"3: score equal to the second target",
         [&]([[maybe_unused]] auto& t) {
             event(game::EventType::Score, 300, 200, 100, 4, 5), game::setupEntryByType(), t.scrape(2000),
                 t.at(0, 10);
         },
         true, 1, 1},
        {"3: below every target",
         [&]([[maybe_unused]] auto& t) {
             event(game::EventType::Score, 300, 200, 100, 4, 5), game::setupEntryByType(), t.scrape(990),
                 t.at(0, 10);
         },
         true, 0, 3},
        // Type 4: the event's limit is 20000 unless a row makes it a first run.
        {"4: over the limit on a first run wins",
         [&]([[maybe_unused]] auto& t) {
             event(game::EventType::StopAndGo, 0, 0, 0, 0, 0),
                 game::saveRecordStatics().s_eventRefs4 = ints({0, 0}), game::setupEntryByType(),
                 t.rule(99999), t.at(3, 0);
         },
         true, 1, 0},
        {"4: over the limit",
         [&]([[maybe_unused]] auto& t) {
             event(game::EventType::StopAndGo, 0, 0, 0, 0, 0), game::setupEntryByType(), t.rule(20001),
                 t.at(3, 0);
         },
         true, 0, 3},
        {"4: within the limit",
         [&]([[maybe_unused]] auto& t) {
             event(game::EventType::StopAndGo, 0, 0, 0, 0, 0), game::setupEntryByType(), t.rule(20000),
                 t.at(3, 0);
         },
         true, 1, 0},
        {"5: laps done in first place",
         [&]([[maybe_unused]] auto& t) {
             event(game::EventType::Points, 0, 0, 0, 0, 0), game::setupEntryByType(), t.at(3, 0),
                 t.player->m_racePosition = 0;
         },
         true, 1, 0},
        {"5: laps done in second place",
         [&]([[maybe_unused]] auto& t) {
             event(game::EventType::Points, 0, 0, 0, 0, 0), game::setupEntryByType(), t.at(3, 0),
                 t.player->m_racePosition = 1;
         },
         true, 0, 1},
        // Type 7 over segments 4 to 9 with 1, 2 and 3 s (in milliseconds).
        {"7: off-road kind 1 fails at once",
         [&]([[maybe_unused]] auto& t) {
             event(game::EventType::Section, 1000, 2000, 3000, 4, 5), game::setupEntryByType(), t.at(0, 5),
                 t.player->m_offRoad = 1;
         },
         true, 0, 3},
        {"7: off-road kind 3 drives on",
         [&]([[maybe_unused]] auto& t) {
             event(game::EventType::Section, 1000, 2000, 3000, 4, 5), game::setupEntryByType(), t.at(0, 5),
                 t.player->m_offRoad = 3;
         },
         false, 0, 1},
        {"7: spinning fails",
         [&]([[maybe_unused]] auto& t) {
             event(game::EventType::Section, 1000, 2000, 3000, 4, 5), game::setupEntryByType(), t.at(0, 5),
                 t.player->m_spinning = 1;
         },
         true, 0, 3},
        {"7: at the end in the first time",
         [&]([[maybe_unused]] auto& t) {
             event(game::EventType::Section, 1000, 2000, 3000, 4, 5), game::setupEntryByType(), t.at(0, 5),
                 t.rule(4096), t.at(0, 9);
         },
         true, 1, 0},
        {"7: the clock past the third time",
         [&]([[maybe_unused]] auto& t) {
             event(game::EventType::Section, 1000, 2000, 3000, 4, 5), game::setupEntryByType(), t.at(0, 5),
                 t.rule(12289);
         },
         true, 0, 3},
        {"9: its own clock, in the second time",
         [&]([[maybe_unused]] auto& t) {
             // A section event run over its time before: type 7's clock
             // plays no part.
             event(game::EventType::Section, 1000, 2000, 3000, 4, 5), game::setupEntryByType(), t.at(0, 5),
                 t.rule(99999);
             event(game::EventType::SecondSection, 1000, 2000, 3000, 4, 5), game::setupEntryByType(),
                 t.at(0, 5), t.rule(8192), t.at(0, 9);
         },
         true, 1, 1},
        // Type 8: the zone is segments 9 and 10.
        {"8: stopped a segment early keeps the clock running",
         [&]([[maybe_unused]] auto& t) {
             event(game::EventType::StopZone, 1000, 2000, 3000, 4, 5), game::setupEntryByType(), t.at(0, 8),
                 t.rule();
         },
         false, 0, 1},
        {"8: rolling in the zone",
         [&]([[maybe_unused]] auto& t) {
             event(game::EventType::StopZone, 1000, 2000, 3000, 4, 5), game::setupEntryByType(),
                 t.at(0, 10, 5);
         },
         false, 0, 1},
        {"8: stopped in the zone's second segment",
         [&]([[maybe_unused]] auto& t) {
             event(game::EventType::StopZone, 1000, 2000, 3000, 4, 5), game::setupEntryByType(), t.at(0, 8),
                 t.rule(8192), t.at(0, 10);
         },
         true, 1, 1},
        {"8: reaching end + 2 has overrun",
         [&]([[maybe_unused]] auto& t) {
             event(game::EventType::StopZone, 1000, 2000, 3000, 4, 5), game::setupEntryByType(), t.at(0, 11);
         },
         true, 0, 3},
        {"8: off-road kind 2",
         [&]([[maybe_unused]] auto& t) {
             event(game::EventType::StopZone, 1000, 2000, 3000, 4, 5), game::setupEntryByType(), t.at(0, 9),
                 t.player->m_offRoad = 2;
         },
         true, 0, 3},
        {"10: running",
         [&]([[maybe_unused]] auto& t) {
             event(game::EventType::StateJudged, 1000, 2000, 3000, 0, 0), game::setupEntryByType(),
                 t.at(5, 0);
         },
         false, 0, 1},
        {"10: timed out",
         [&]([[maybe_unused]] auto& t) {
             event(game::EventType::StateJudged, 1000, 2000, 3000, 0, 0), game::setupEntryByType(),
                 t.rule(12289);
         },
         true, 0, 3},
        // Nothing in the race judges its state yet: at the third time the
        // event still runs.
        {"10: at the third time",
         [&]([[maybe_unused]] auto& t) {
             event(game::EventType::StateJudged, 1000, 2000, 3000, 0, 0), game::setupEntryByType(),
                 t.rule(12288);
         },
         false, 0, 1},
        // Type 11 to segment 4 + 5.
        {"11: at the end first",
         [&]([[maybe_unused]] auto& t) {
             event(game::EventType::Sprint, 0, 0, 0, 4, 5), game::setupEntryByType(), t.at(0, 9),
                 t.player->m_racePosition = 0;
         },
         true, 1, 0},
        {"11: at the end second",
         [&]([[maybe_unused]] auto& t) {
             event(game::EventType::Sprint, 0, 0, 0, 4, 5), game::setupEntryByType(), t.at(0, 9);
         },
         true, 0, 1},
        {"11: a segment short",
         [&]([[maybe_unused]] auto& t) {
             event(game::EventType::Sprint, 0, 0, 0, 4, 5), game::setupEntryByType(), t.at(0, 8);
         },
         false, 0, 1},
        // Type 6 ends with its guide: the frame the last lesson's time runs
        // out (the ten-coin caught in the air), won; a lesson still waiting
        // for its input keeps it going.
        {"6: the last lesson's time runs out",
         [&]([[maybe_unused]] auto& t) {
             game::setupMode6Event(), event(game::EventType::Guided, 0, 0, 0, 0, 0), t.lessonsDoneUpTo(8),
                 game::completeGuideStep(), t.rule(4095);
         },
         true, 1, 1},
        {"6: the last lesson waits",
         [&]([[maybe_unused]] auto& t) {
             game::setupMode6Event(), event(game::EventType::Guided, 0, 0, 0, 0, 0), t.lessonsDoneUpTo(8),
                 t.rule(4095);
         },
         false, 0, 1},
    };
    for (const Row& r : rows) {
        game::raceStatics().s_raceFinished = 0;
        game::raceStatics().s_raceResult = 0;
        player->m_racePosition = 1;
        player->m_offRoad = 0;
        player->m_spinning = 0;
        game::saveRecordStatics().s_eventRefs4 = ints({0, 20000});
        at(1, 0);
        r.run(*this);
        bool finished = rule();
        EXPECT_EQ(finished, r.finished) << r.name;
        EXPECT_EQ(game::raceFinished(), r.finished) << r.name;
        EXPECT_EQ(game::raceStatics().s_raceResult, r.result) << r.name;
        EXPECT_EQ(player->m_racePosition, r.position) << r.name;
    }
}

TEST_F(EventGoalsTest, ClocksAndScoresRunOnlyWhileTheGoalIsOpen) {
    game::EventGoalStatics& g = game::eventGoalStatics();
    event(game::EventType::Score, 300, 200, 100, 4, 5);
    game::setupEntryByType();
    at(0, 5, 100);
    rule(163); // no verge contact
    player->m_sideContact = 1;
    rule(163); // 163 / 10
    at(0, 5, 0);
    rule(163); // stopped
    EXPECT_EQ(g.s_score, 16);

    event(game::EventType::StopZone, 1000, 2000, 3000, 4, 5);
    game::setupEntryByType();
    at(0, 8);
    rule(100);
    at(0, 9, 5);
    rule(100);
    EXPECT_EQ(g.s_stopZoneClock, 200);

    // A first distance run shows its running clock as the best time and,
    // once finished, becomes the event's record in first place.
    game::saveRecordStatics().s_eventBestTimes = ints({0, 0, 0, 0, 0, 0});
    event(game::EventType::Distance, 0, 0, 0, -1, -1);
    game::setupEntryByType();
    EXPECT_EQ(g.s_firstRun, 1);
    at(1, 0);
    rule(300);
    rule(300);
    EXPECT_EQ(g.s_eventBestTime, 300);
    at(2, 0);
    player->m_racePosition = 4;
    EXPECT_TRUE(rule());
    EXPECT_EQ(player->m_racePosition, 0);
    EXPECT_EQ(values(game::saveRecordStatics().s_eventBestTimes),
              (std::vector<std::int32_t>{0, 0, 0, 600, 600, 600}));
}

TEST_F(EventGoalsTest, PointsComeOncePerStrictlyMoreThanASecondAndNotBeforeTheLine) {
    game::EventGoalStatics& g = game::eventGoalStatics();
    event(game::EventType::Points, 0, 0, 0, 0, 0);
    game::setupEventType5(5000);
    EXPECT_EQ(g.s_firstRun, 0);
    EXPECT_EQ(g.s_pointsReference, 30);
    player->m_racePosition = 1;
    rule(163, 6000); // exactly 1000 ms
    EXPECT_EQ(g.s_points, 0);
    rule(163, 6001);
    EXPECT_EQ(g.s_points, 8);
    player->m_lap = 0;
    rule(163, 7500);
    EXPECT_EQ(g.s_points, 8);
    // A place past the table is paid as its last entry.
    player->m_lap = 1;
    player->m_racePosition = 40;
    rule(163, 7600);
    EXPECT_EQ(g.s_points, 9);
    // First place with more than the event's best stores the new best:
    // three seconds in front pay 30 more.
    player->m_racePosition = 0;
    tickPoints(3);
    EXPECT_EQ(g.s_points, 39);
    at(3, 0);
    EXPECT_TRUE(rule(163, g.s_pointsTick + 1001));
    EXPECT_EQ(game::raceStatics().s_raceResult, 1);
    EXPECT_EQ(values(game::saveRecordStatics().s_eventRefs5), (std::vector<std::int32_t>{0, 39}));
}

TEST_F(EventGoalsTest, StopAndGoWarnsAsksToStopAndPenalisesAMovingCar) {
    game::EventGoalStatics& g = game::eventGoalStatics();
    event(game::EventType::StopAndGo, 0, 0, 0, 0, 0);
    game::setupEntryByType();
    EXPECT_EQ(g.s_stopGoLimit, 20000);
    // The first wait is the random delay.
    const std::int32_t wait = g.s_stopGoTimer;
    EXPECT_GE(wait, 8 * 4096);
    EXPECT_LE(wait, 11 * 4096);
    at(1, 0, 50);
    rule(wait - 1);
    EXPECT_EQ(g.s_stopGoStage, 0);
    rule(1); // the wait ends: the warning
    EXPECT_EQ(g.s_stopGoStage, 1);
    EXPECT_EQ(g.s_stopGoTimer, g.s_stopGoStageTimes[0]);
    rule(g.s_stopGoStageTimes[0]); // the stop window
    EXPECT_EQ(g.s_stopGoStage, 2);
    EXPECT_EQ(g.s_stopGoTimer, g.s_stopGoStageTimes[1]);
    EXPECT_EQ(g.s_stopGoPenalties, 0);
    rule(100); // moving: one penalty, once
    rule(100);
    EXPECT_EQ(g.s_stopGoPenalties, 1);
    EXPECT_EQ(g.s_stopGoPenalised, 1);
    EXPECT_EQ(g.s_stopGoClock, wait + g.s_stopGoStageTimes[0] + 2 * 100 + g.s_stopGoPenalty);
    EXPECT_EQ(g.s_stopGoTimer, g.s_stopGoStageTimes[2] - 100);
    rule(g.s_stopGoTimer); // the window closes: no item after a penalty
    EXPECT_EQ(g.s_stopGoStage, 0);
    EXPECT_EQ(g.s_stopGoPenalised, 0);
    EXPECT_EQ(player->m_itemUses, 0);

    // Standing still through the next window earns the item.
    at(1, 0, 0);
    rule(g.s_stopGoTimer);
    rule(g.s_stopGoTimer);
    EXPECT_EQ(g.s_stopGoStage, 2);
    rule(g.s_stopGoTimer);
    EXPECT_EQ(g.s_stopGoPenalties, 1);
    EXPECT_EQ(player->m_itemSlot, 2);
    EXPECT_EQ(player->m_itemUses, 1);
}

// Each row's distance run is won with a time that earns the medal of a
// place against the event's best times, and the best times move down from
// that place. The times before it are the records of the runs finished
// before it on the same event (the first fills all three places); each row
// runs its own event of the list, with none recorded yet, so event 0's
// times show that only the chosen event's are written.
TEST_F(EventGoalsTest, BestTimesMoveDownFromThePlaceTaken) {
    struct Row {
        std::vector<std::int32_t> runsBefore; // finished in turn
        std::int32_t time;
        std::int32_t place; // -1: no medal
        std::vector<std::int32_t> after;
    };
    const Row rows[] = {
        {{30, 20, 10}, 25, 2, {10, 20, 25}},  {{30, 20, 10}, 5, 0, {5, 10, 20}},
        {{30, 20, 10}, 15, 1, {10, 15, 20}},  {{}, 7, 0, {7, 7, 7}}, // no record yet: all three
        {{30, 20, 10}, 35, -1, {10, 20, 30}},
    };
    std::vector<std::int32_t> all = {1, 2, 3};
    all.resize(3 * (std::size(rows) + 1), 0);
    game::saveRecordStatics().s_eventBestTimes = ints(all);
    std::vector<std::int32_t> expected = {1, 2, 3};
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].time);
        game::rememberSelection(game::State::PreRaceSelect, static_cast<std::int32_t>(i + 1));
        for (std::int32_t before : rows[i].runsBefore)
            finishDistanceRun(before);
        finishDistanceRun(rows[i].time);
        EXPECT_EQ(game::raceStatics().s_raceResult, rows[i].place >= 0 ? 1 : 0);
        if (rows[i].place >= 0) {
            EXPECT_EQ(player->m_racePosition, rows[i].place);
        }
        expected.insert(expected.end(), rows[i].after.begin(), rows[i].after.end());
    }
    EXPECT_EQ(values(game::saveRecordStatics().s_eventBestTimes), expected);
    // An event past the table writes nothing.
    game::rememberSelection(game::State::PreRaceSelect, 9);
    game::recordBestTime(0, 99);
    EXPECT_EQ(values(game::saveRecordStatics().s_eventBestTimes), expected);
}

TEST_F(EventGoalsTest, SetUpReadsTheRowWithTheSixtyFourBitMillisecondConversion) {
    game::EventGoalStatics& g = game::eventGoalStatics();
    // 600 000 ms would wrap in a 32-bit (m << 12).
    event(game::EventType::Section, 1000, 524288, 600000, -1, -1);
    game::setupEntryByType();
    EXPECT_EQ(g.s_sectionTimes[0], 4096);
    EXPECT_EQ(g.s_sectionTimes[1], 2147483);
    EXPECT_EQ(g.s_sectionTimes[2], 2457600);
    // Types 7 to 11 keep -1 as the row has it; types 1 and 3 replace it.
    EXPECT_EQ(g.s_sectionStart, -1);
    EXPECT_EQ(g.s_sectionEnd, -2);
    event(game::EventType::Score, 0, 0, 0, -1, -1);
    game::setupEntryByType();
    EXPECT_EQ(g.s_scoreStart, 19);
    EXPECT_EQ(g.s_scoreEnd, 40);
    event(game::EventType::Distance, 0, 0, 0, 3, 4);
    game::setupEntryByType();
    EXPECT_EQ(g.s_targetStart, 3);
    EXPECT_EQ(g.s_targetDistance, 8);
    EXPECT_EQ(g.s_medalTimes[2], 12288);
    EXPECT_EQ(g.s_firstRun, 0);
    EXPECT_EQ(g.s_eventBestTime, 4096);
    // Types 0 and 2 take their target; every set-up lifts a penalty, here
    // one a stop-and-go gave a car moving in its stop window.
    event(game::EventType::StopAndGo, 0, 0, 0, 0, 0);
    game::setupEntryByType();
    at(1, 0, 50);
    rule(g.s_stopGoTimer);
    rule(g.s_stopGoTimer);
    rule(100);
    ASSERT_EQ(g.s_stopGoPenalised, 1);
    event(game::EventType::Collection, 12, 0, 0, 0, 0);
    game::setupEntryByType();
    EXPECT_EQ(g.s_eventTarget, 12);
    EXPECT_EQ(g.s_stopGoPenalised, 0);
}

TEST_F(EventGoalsTest, TheRandomDelayIsEightToElevenSeconds) {
    lib::java_util_Random::seedSharedRandom(7);
    for (int i = 0; i < 200; ++i) {
        std::int32_t d = game::nextRandomDelay();
        EXPECT_GE(d, 8 * 4096);
        EXPECT_LE(d, 11 * 4096);
        EXPECT_EQ(d % 4096, 0);
    }
    // INT_MIN's magnitude, 2^31, is a multiple of 4.
    EXPECT_EQ(game::magnitudeMod(INT_MIN, 4) + 8, 8);
}

TEST_F(EventGoalsTest, TheGuidedRaceTakesOneSlotOfVariantSix) {
    std::vector<std::int32_t> row(17, 0);
    row[0] = game::eventTypeNumber(game::EventType::Guided);
    rt::ObjectArray* variants = rt::newObjectArray(7);
    rt::ObjectArray::set(variants, 6, ints(row));
    game::eventStatics().s_eventRows = rt::newObjectArray(1);
    rt::ObjectArray::set(game::eventStatics().s_eventRows, 0, variants);
    game::raceTableStatics().s_raceTable = rt::newShortArray(8);
    rt::ShortArray::set(game::raceTableStatics().s_raceTable, 2, 17);
    rt::ShortArray::set(game::raceTableStatics().s_raceTable, 3, 4);
    // The car list's choice (the sixth racer), and a guided race left at
    // its fifth lesson.
    game::racerStatics().s_playerRacerId = 5;
    for (int lesson = 0; lesson < 4; ++lesson) {
        game::completeGuideStep();
        (void)game::updateGuideSteps(4097);
    }
    ASSERT_EQ(game::eventGoalStatics().s_guideStep, 4);
    lib::java_util_Random::seedSharedRandom(11);
    game::setupMode6Event();
    const std::int32_t next = game::raceRandom(1000);
    const game::EventSlotStatics& slots = game::eventSlotStatics();
    EXPECT_EQ(game::stateStatics().s_gameMode, game::GameMode::Guided);
    EXPECT_EQ(slots.s_eventSlotCount, 1);
    EXPECT_EQ(rt::ByteArray::get(slots.s_eventVariant, 0), game::gameModeNumber(game::GameMode::Guided));
    EXPECT_EQ(rt::ByteArray::get(slots.s_eventType, 0), game::eventTypeNumber(game::EventType::Guided));
    EXPECT_EQ(rt::ByteArray::get(slots.s_eventIcon, 0), 17);
    EXPECT_EQ(rt::ByteArray::get(slots.s_eventIcon2, 0), 4);
    EXPECT_EQ(game::racerStatics().s_playerRacerId, 0);
    EXPECT_EQ(game::eventGoalStatics().s_guideStep, 0);
    // The tip nothing shows is still drawn: the shared generator moves on by
    // exactly that one draw.
    lib::java_util_Random::seedSharedRandom(11);
    (void)game::raceRandom(game::kTipTextCount);
    EXPECT_EQ(next, game::raceRandom(1000));
}

// The guided race on the started game's data: its slot as the event
// getters read it, and the player and texts it sets up. The slot held a
// stop-and-go before, whose type text must not survive. Slots past the
// tables, and below them, read -1 and no title.
std::string textOf(const rt::Object* text) {
    return text ? static_cast<const rt::String*>(text)->toUtf8() : "(none)";
}

TEST(EventSetUp, TheGuidedRaceFillsItsSlotAndThePlayerAsTheGettersRead) {
    framework_testing::StartedGame game;
    ASSERT_TRUE(game.started);
    ASSERT_TRUE(game.frame()); // state 1 loads the race data
    // The menus' texts, which the menus that start the guided race show.
    ASSERT_TRUE(game::loadTextPack(game::startupStatics().s_textPackName, 2));
    game::initEventSlots();
    game::setSlotEventType(0, game::EventType::StopAndGo);
    game::setupMode6Event();

    const std::int32_t guided = rt::IntArray::get(game::eventRow(0, 6), 0);
    EXPECT_EQ(guided, game::eventTypeNumber(game::EventType::Guided));
    struct Row {
        std::int32_t slot, track, variant, icon, type;
        std::string title;
    };
    for (const Row& row :
         {Row{0, 0, 6, game::raceRowValue(0, 2), guided, textOf(game::getString(59))},
          Row{game::kEventSlots, -1, -1, -1, -1, "(none)"}, Row{-1, -1, -1, -1, -1, "(none)"}}) {
        EXPECT_EQ(game::getEventTrack(row.slot), row.track) << row.slot;
        EXPECT_EQ(game::getEventVariant(row.slot), row.variant) << row.slot;
        EXPECT_EQ(game::getEventIcon(row.slot), row.icon) << row.slot;
        EXPECT_EQ(game::getEventType(row.slot), row.type) << row.slot;
        EXPECT_EQ(textOf(game::getEventTitleText(row.slot)), row.title) << row.slot;
    }
    const game::EventSlotStatics& slots = game::eventSlotStatics();
    EXPECT_EQ(slots.s_eventSelected, 1);
    EXPECT_EQ(textOf(rt::ObjectArray::get(slots.s_eventTypeText, 0)), textOf(game::getString(177 + guided)));
    const game::RacerStatics& racers = game::racerStatics();
    EXPECT_EQ(racers.s_playerRacerId, 0);
    EXPECT_EQ(racers.s_playerRacerIndex, 0);
    EXPECT_EQ(racers.s_playerCarChoice, 0);
    EXPECT_EQ(textOf(game::raceResourceStatics().s_raceLabel), textOf(game::getString(174)));
}

} // namespace
