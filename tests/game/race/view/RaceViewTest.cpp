// The race's view pass around the race state's painter: the road is
// projected from the race camera before the painter runs, the slices
// wrapping past the ring's end.

#include "game/race/view/RaceView.h"
#include "game/race/sim/RaceCamera.h"
#include "game/race/view/RoadProjection.h"
#include "game/race/view/ViewPass.h"
#include "tests/game/race/RacePaintMessage.h"
#include "tests/game/racescreens/RaceStatesFixture.h"

#include <cstdint>

namespace {

using race_states_testing::RaceStates;

TEST_F(RaceStates, TheViewPassProjectsTheRoadFromTheRaceCameraBeforeThePainter) {
    game::CameraStatics& c = game::cameraStatics();
    c.s_cameraSegment = 11;
    c.s_cameraSegmentPos = 300;
    c.s_cameraLateral = 100;
    player()->m_segment = 0;
    player()->m_segmentPos = 0;
    game::viewPassStaticInit();
    static std::int32_t s_seenDepth;
    static std::int32_t s_seenSegment;
    s_seenDepth = s_seenSegment = -1;
    race_testing::paintRaceStateWith([] {
        s_seenDepth = game::roadSliceStatics().s_sliceDepth[0];
        s_seenSegment = game::roadSliceStatics().s_sliceSegment[1];
    });
    const game::RoadSliceStatics& s = game::roadSliceStatics();
    EXPECT_EQ(s.s_sliceSegment[0], 11);
    EXPECT_EQ(s_seenSegment, 0) << "the slices wrap past the ring's end";
    EXPECT_EQ(s.s_sliceX[0], -100);
    EXPECT_EQ(s_seenDepth, -300);
    EXPECT_GT(s.s_sliceScreenWidth[1], 0);
}

} // namespace
