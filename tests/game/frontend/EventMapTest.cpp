// The event screen's map of each demo track, drawn as the screen draws it
// from the demo set's wire models: one closed outline, no line of it far
// longer than the others (a stray line across the map) and no two of its
// lines crossing.

#include "game/framework/LoopStatics.h"
#include "game/frontend/PreRaceSelection.h"
#include "game/race/data/TrackData.h"
#include "game/race/data/TrackEntryLayout.h"
#include "tests/game/framework/GameFixture.h"
#include "tests/support/DrawingLog.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

// Its own namespace: this file compiles in one batch with its neighbours.
namespace event_map_test {

namespace {

using Line = std::array<std::int32_t, 4>; // x1, y1, x2, y2

double length(const Line& l) {
    return std::hypot(l[2] - l[0], l[3] - l[1]);
}

// Whether the segments cross at a point inside both (touching ends do not).
bool cross(const Line& a, const Line& b) {
    auto side = [](const Line& l, std::int32_t x, std::int32_t y) {
        const std::int64_t d = static_cast<std::int64_t>(l[2] - l[0]) * (y - l[1]) -
                               static_cast<std::int64_t>(l[3] - l[1]) * (x - l[0]);
        return (d > 0) - (d < 0);
    };
    return side(a, b[0], b[1]) * side(a, b[2], b[3]) < 0 && side(b, a[0], a[1]) * side(b, a[2], a[3]) < 0;
}

TEST(EventMap, EveryDemoTracksMapIsOneClosedOutlineWithoutAStrayLine) {
    framework_testing::StartedGame game;
    ASSERT_TRUE(game.started);
    ASSERT_TRUE(game.frame()); // the race data, wire models too, load in the first state
    ASSERT_NE(game::trackStatics().s_wireModels, nullptr);
    ASSERT_NE(game::loopStatics().s_graphics, nullptr);
    for (std::int32_t track = 0; track < game::kTrackCount; ++track) {
        SCOPED_TRACE("track " + std::to_string(track));
        testing_support::DrawingLog log;
        game::paintWireModel(track);
        std::vector<Line> lines;
        for (const game::DrawRecord& r : log.outer(game::DrawCall::DrawLine))
            lines.push_back({r.args[0], r.args[1], r.args[2], r.args[3]});
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(game::kWireModelPoints));
        // One chain, each line going on from where the last one ended, the
        // last back to where the first began.
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const Line& next = lines[(i + 1) % lines.size()];
            EXPECT_EQ(lines[i][2], next[0]) << "line " << i;
            EXPECT_EQ(lines[i][3], next[1]) << "line " << i;
        }
        // The points lie a like distance apart along the ring: no line spans
        // much more than the others, as a line across a gap in the outline
        // does.
        std::vector<double> lengths;
        for (const Line& l : lines)
            lengths.push_back(length(l));
        std::vector<double> sorted = lengths;
        std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
        const double median = sorted[sorted.size() / 2];
        ASSERT_GT(median, 2.0);
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_LE(lengths[i], 1.5 * median) << "line " << i << " of " << lengths[i] << " px";
        // The outline does not cross itself.
        for (std::size_t i = 0; i < lines.size(); ++i) {
            for (std::size_t j = i + 2; j < lines.size(); ++j) {
                if (i != 0 || j != lines.size() - 1) {
                    EXPECT_FALSE(cross(lines[i], lines[j])) << "lines " << i << " and " << j;
                }
            }
        }
    }
}

} // namespace

} // namespace event_map_test
