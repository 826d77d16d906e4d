// What the view decides about the dynamic triggers: an entry of the next
// lap shows only across the ring's end, within ten segments of it.

#include "game/race/view/DynamicTriggerView.h"
#include "game/race/data/RacerData.h"
#include "game/race/data/TrackData.h"
#include "game/race/state/cEntity.h"
#include "tests/game/race/RaceDataFixture.h"

namespace {

using race_testing::RaceDataTest;

TEST_F(RaceDataTest, NextLapTriggersShowOnlyAcrossTheRingsEnd) {
    game::trackStatics().s_segmentCount = 100;
    game::cEntity* player = game::cEntity::cEntityWithType(0);
    player->m_lap = 2;
    game::racerStatics().s_playerCar = player;
    struct Case {
        std::int32_t entry, playerSegment, sliceSegment;
        bool shown;
    };
    const Case cases[] = {
        {0x2000, 50, 60, true},  {0x3000, 95, 5, true},         {0x3000, 95, 10, true},
        {0x3000, 95, 11, false}, {0x3000, 50, 60, false},       {0x4000, 95, 5, false},
        {0x1000, 95, 5, false},  {0x8000 | 0x5000, 0, 0, true},
    };
    for (const Case& c : cases) {
        player->m_segment = c.playerSegment;
        EXPECT_EQ(game::isEntryOnPlayersLap(c.entry, c.sliceSegment), c.shown)
            << std::hex << c.entry << std::dec << " player " << c.playerSegment << " slice "
            << c.sliceSegment;
    }
    game::racerStatics().s_playerCar = nullptr;
    EXPECT_FALSE(game::isEntryOnPlayersLap(0x2000, 60));
}

} // namespace
