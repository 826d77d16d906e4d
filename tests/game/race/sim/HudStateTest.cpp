// The race's side of the head-up display. In a race of the demo set, frame
// by frame, in the real program driven by the tour's test driver
// (WatchedRace.h), with nothing set by hand:
//   - after a completed lap the lap counter's number blinks while the lap's
//     time shows, and is drawn in every other frame;
//   - each timing point's split shows for 51 frames, and from the second
//     lap on the difference from the lap before: as much as was gained
//     (palette 0) or lost (palette 2).
// And on the race frame's straight ring: a restart puts the display back as
// a first start finds it.

#include "game/race/sim/HudState.h"
#include "classlib/lang/StringBuffer.h"
#include "game/framework/DrawingTap.h"
#include "game/framework/SpriteSlots.h"
#include "game/race/data/RacerData.h"
#include "game/race/sim/RaceEntity.h"
#include "game/race/sim/RaceFrame.h"
#include "game/race/sim/TrackTriggers.h"
#include "game/race/state/TimeTexts.h"
#include "game/race/state/cEntity.h"
#include "game/racepaint/Hud.h"
#include "game/sprite/TextLayout.h"
#include "tests/game/race/WatchedRace.h"
#include "tests/game/race/sim/RaceFrameFixture.h"
#include "tests/support/DemoSet.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/mkdata/DemoSet.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Its own namespace: this file compiles in one batch with its neighbours.
namespace hud_state_test {

namespace {

using race_frame_testing::RaceFrameTest;

// Where the display draws the lap's number and the split (its difference
// below it, at the same x).
constexpr std::int32_t kLapX = 440;
constexpr std::int32_t kSplitX = 145;
constexpr std::int32_t kSplitY = 110;

struct Text {
    std::string text;
    std::int32_t palette = -1;
    bool operator==(const Text&) const = default;
};

struct SeenFrame {
    std::int32_t lap = 0;
    std::int32_t lapShowTimer = 0;
    bool lapNumberDrawn = false;
    Text split, difference;
    // The split shown and the difference's record, with the times the
    // record holds then: this lap's and the lap before's.
    std::int32_t splitShown = -1, differenceShown = -1;
    std::int32_t thisLap = 0, lapBefore = 0;
    // The time gained or lost, as a signed time text.
    std::string gainOrLoss;
};

std::string utf8(const std::u16string& text) {
    std::string out;
    for (char16_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

std::string signedTime(std::int32_t t) {
    return game::formatTime(t, true, true, true)->toString()->toUtf8();
}

std::vector<SeenFrame>& seen() {
    static std::vector<SeenFrame> s_frames;
    return s_frames;
}

void watch(const tour::Frame& frame) {
    const game::cEntity* car = game::playerCar();
    if (!car)
        return;
    SeenFrame f;
    f.lap = car->m_lap;
    f.lapShowTimer = game::raceFrameStatics().s_lapShowTimer;
    const void* numbers = game::raceSprite(game::kHudNumberSprite);
    for (const game::DrawRecord& r : frame.frameDraws) {
        if (r.call == game::DrawCall::PaintFrame && r.subject == numbers && r.args[1] == kLapX)
            f.lapNumberDrawn = true;
        if (r.call == game::DrawCall::DrawText && r.args[0] == kSplitX) {
            auto& shown = r.args[1] == kSplitY ? f.split : f.difference;
            shown.text = utf8(r.text);
            shown.palette = r.args[3];
        }
    }
    const game::RaceEntityStatics& e = game::raceEntityStatics();
    f.splitShown = e.s_splitShown;
    f.differenceShown = e.s_splitDeltaShown;
    if (const std::int32_t j = e.s_splitDeltaShown; j >= 0) {
        f.thisLap = rt::IntArray::get(e.s_splitTimes, j);
        f.lapBefore = rt::IntArray::get(e.s_splitTimes, j + 1);
        f.gainOrLoss =
            signedTime(f.thisLap > f.lapBefore ? f.thisLap - f.lapBefore : f.lapBefore - f.thisLap);
    }
    seen().push_back(std::move(f));
}

// 170 s of the first track's race: two laps and most of a third, which the
// test driver runs slower than the second.
const std::vector<SeenFrame>& watchedRace() {
    static bool s_ran = false;
    if (!s_ran) {
        s_ran = true;
        testing_support::TemporaryFolder root{"vorlax-hud-as-seen"};
        EXPECT_TRUE(mkdata::writeProgramFolder(testing_support::demoSet(), root.path()).ok());
        const tour::TourResult result = race_testing::runWatchedRace(root.path(), 0, 170000, watch);
        EXPECT_TRUE(result.finished) << result.problem;
    }
    return seen();
}

TEST(HudAsSeen, TheLapNumberBlinksWhileACompletedLapsTimeShows) {
    const std::vector<SeenFrame>& frames = watchedRace();
    ASSERT_GT(frames.size(), 100u);
    ASSERT_GE(frames.back().lap, 3) << "two laps completed";
    int completed = 0;
    for (std::size_t k = 1; k < frames.size(); ++k) {
        if (frames[k].lap != frames[k - 1].lap && frames[k].lap >= 2) {
            ++completed;
            // From the next frame the lap's time shows for 4 s: the number
            // is drawn in some of those frames and not in others, turning on
            // and off again.
            const std::size_t first = k + 1;
            ASSERT_LT(first, frames.size());
            EXPECT_GT(frames[first].lapShowTimer, 0) << "lap " << frames[k].lap;
            int drawn = 0, hidden = 0, turns = 0;
            std::size_t j = first;
            for (; j < frames.size() && frames[j].lapShowTimer > 0; ++j) {
                (frames[j].lapNumberDrawn ? drawn : hidden) += 1;
                turns += j > first && frames[j].lapNumberDrawn != frames[j - 1].lapNumberDrawn;
            }
            EXPECT_GT(drawn, 10) << "lap " << frames[k].lap;
            EXPECT_GT(hidden, 10) << "lap " << frames[k].lap;
            EXPECT_GE(turns, 4) << "lap " << frames[k].lap;
            EXPECT_GT(j - first, 90u) << "4 s of frames";
        }
    }
    EXPECT_EQ(completed, frames.back().lap - 1);
    for (std::size_t k = 0; k < frames.size(); ++k) {
        if (frames[k].lapShowTimer <= 0) {
            EXPECT_TRUE(frames[k].lapNumberDrawn) << "frame " << k << ", lap " << frames[k].lap;
        }
    }
}

TEST(HudAsSeen, ASplitAndWhatWasGainedOrLostShowFor51Frames) {
    const std::vector<SeenFrame>& frames = watchedRace();
    std::set<std::int32_t> palettes;
    int splits = 0, differences = 0;
    for (std::size_t k = 1; k < frames.size(); ++k) {
        const SeenFrame& f = frames[k];
        if (!f.split.text.empty()) {
            EXPECT_EQ(f.split.palette, 1);
        }
        // The record read after the frame: its difference was drawn (after
        // its last paint the display lets it go).
        if (f.differenceShown >= 0) {
            // The figure is the time gained or lost; the palette says which.
            const bool lost = f.thisLap > f.lapBefore;
            EXPECT_EQ(f.difference.palette, lost ? 2 : 0) << "frame " << k;
            EXPECT_EQ(f.difference.text, f.gainOrLoss) << "frame " << k;
            palettes.insert(f.difference.palette);
        }
        // A split's first frame: the same text for 51 frames, then none
        // (the timing points lie seconds apart).
        for (auto [text, count] :
             {std::pair{&SeenFrame::split, &splits}, {&SeenFrame::difference, &differences}}) {
            if ((f.*text).text.empty() || (frames[k - 1].*text).text == (f.*text).text)
                continue;
            ++*count;
            std::size_t j = k;
            while (j < frames.size() && (frames[j].*text) == (f.*text))
                ++j;
            if (j < frames.size()) {
                EXPECT_EQ(j - k, static_cast<std::size_t>(game::kSplitShownPaints)) << "from frame " << k;
            }
        }
    }
    EXPECT_GT(splits, 8);
    EXPECT_GT(differences, 4);
    EXPECT_EQ(palettes, (std::set<std::int32_t>{0, 2})) << "a faster lap and a slower one";
}

// A restart finds the display as a first start does: hidden until the
// start runs its intro, the gauge at the player's count of the grid (none),
// the lap display's blink at rest and showing, no split on show.
TEST_F(RaceFrameTest, ARestartPutsTheDisplayBackAsAFirstStartFindsIt) {
    const std::vector<game::cEntity*> cars = racers({200, 230});
    game::cEntity* player = cars.back();
    game::initHud(0, 0x19002F);
    game::isHudPhase(2);
    // A coin of the centre lane taken and counted by the gauge; then a lap
    // completed.
    game::triggerCoin(player, -100, 100, 3, false);
    ASSERT_EQ(player->m_collected, 1);
    const game::HudStateStatics& hud = game::hudStateStatics();
    for (int n = 0; n < 3000 && !(player->m_lap == 2 && game::raceFrameStatics().s_lapShowTimer > 0 &&
                                  hud.s_lapBlinkOn == 0);
         ++n) {
        steerScript(player);
        frame(40);
        game::hudViewPass();
        game::hudClosingPass();
    }
    ASSERT_EQ(player->m_lap, 2);
    ASSERT_EQ(hud.s_collectedShown, 1);
    ASSERT_EQ(hud.s_lapBlinkOn, 0) << "the lap number blinks";
    ASSERT_GE(game::raceEntityStatics().s_splitShown, 0) << "the lap's time shows";

    game::resetRaceRun();
    EXPECT_EQ(game::hudStatics().s_hudPhase, 0);
    EXPECT_EQ(hud.s_collectedShown, 0);
    EXPECT_EQ(hud.s_lapBlinkOn, 1);
    EXPECT_EQ(hud.s_lapBlinkTimer, 0);
    EXPECT_EQ(hud.s_hudSegment, player->m_segment);
    EXPECT_EQ(game::raceFrameStatics().s_lapShowTimer, 0);
    EXPECT_EQ(game::raceEntityStatics().s_splitShown, -1);
    EXPECT_EQ(game::raceEntityStatics().s_splitDeltaShown, -1);
}

// The lap display after a lap completed in the race: its show time runs
// down by each step and never below 0, and the blink's sub-timer turns the
// lap number off and on each time it falls below 1, taking the interval
// again; once the show time is over nothing moves.
TEST_F(RaceFrameTest, TheLapDisplayRunsDownAndBlinksWhileTheLapsTimeShows) {
    const std::vector<game::cEntity*> cars = racers({200, 230});
    game::cEntity* player = cars.back();
    game::initHud(0, 0x19002F);
    game::isHudPhase(2);
    for (int n = 0; n < 3000 && !(player->m_lap == 2 && game::raceFrameStatics().s_lapShowTimer > 0); ++n) {
        steerScript(player);
        frame(40);
    }
    ASSERT_EQ(player->m_lap, 2);
    game::resetRaceHud();
    const std::int32_t shown = game::raceFrameStatics().s_lapShowTimer;
    const std::int32_t interval = game::hudStateStatics().s_lapBlinkInterval;
    ASSERT_GT(shown, 2000);
    struct Step {
        std::int32_t dt;
        std::int32_t shownLeft;
        std::int8_t numberOn;
        std::int32_t subTimer;
    };
    const Step steps[] = {
        {100, shown - 100, 0, interval},               // the sub-timer at rest falls below 1 at once
        {interval - 24, shown - interval - 76, 0, 24}, // runs down with the show time
        {23, shown - interval - 99, 0, 1},             // 1 is not below 1
        {1, shown - interval - 100, 1, interval},      // 0 is: the number shows again
        {shown, 0, 0, interval},                       // the show time stops at 0
        {100, 0, 0, interval},                         // and nothing moves after it
    };
    for (const Step& step : steps) {
        game::updateLapDisplay(step.dt);
        EXPECT_EQ(game::raceFrameStatics().s_lapShowTimer, step.shownLeft) << step.dt;
        EXPECT_EQ(game::hudStateStatics().s_lapBlinkOn, step.numberOn) << step.dt;
        EXPECT_EQ(game::hudStateStatics().s_lapBlinkTimer, step.subTimer) << step.dt;
    }
}

} // namespace

} // namespace hud_state_test
