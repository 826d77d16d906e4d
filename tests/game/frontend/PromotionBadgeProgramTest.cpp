// The main menu's promotion badge as a returning player meets it: the real
// program on the demo set, whose saved progress says the promotion waits
// for its first visit. The badge blinks beside the promotion item until
// the player has visited the promotion screen, and is gone afterwards.

#include "game/data/Progress.h"
#include "game/framework/DrawingTap.h"
#include "tests/support/DemoSet.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/datakit/RecordStore.h"
#include "tools/datakit/SaveRecords.h"
#include "tools/mkdata/DemoSet.h"
#include "tools/tour/Tour.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

// Its own namespace: this file compiles in one batch with its neighbours.
namespace promotion_badge_program_test {

namespace {

using game::State;
using namespace tour::steps;

constexpr std::int32_t kBadgeX = 351;

// Whether the frame draws an image with its top left at x = 351.
bool drawsBadge(const tour::Frame& frame) {
    for (const game::DrawRecord& draw : frame.frameDraws)
        if (draw.call == game::DrawCall::DrawImage && draw.args[0] == kBadgeX)
            return true;
    return false;
}

// The unlocks a first run writes, the promotion still waiting.
datakit::SaveRecordC waitingPromotion() {
    datakit::SaveRecordC r;
    r.maskA = 7;
    r.maskB = 7;
    r.maskC = 3;
    r.gridA = 17;
    r.promotionPending = true;
    r.triplets.assign(game::kTripletItems, 0);
    return r;
}

TEST(PromotionBadgeProgram, TheBadgeBlinksBesideThePromotionItemUntilTheScreenIsVisited) {
    testing_support::TemporaryFolder folder("vorlax-badge");
    ASSERT_TRUE(mkdata::writeProgramFolder(testing_support::demoSet(), folder).ok());
    const datakit::RecordStoreNames names{"rms_", ".dat", "_"};
    for (const auto& [file, bytes] : datakit::writeRecordStore(
             {"VorlaxProgress", 1, {{1, datakit::writeSaveRecordC(waitingPromotion())}}}, names))
        std::ofstream(folder.path() / file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    // Frames of the main menu seen and those with the badge, before and
    // after the visit.
    auto before = std::make_shared<std::array<int, 2>>();
    auto after = std::make_shared<std::array<int, 2>>();
    auto count = [](std::shared_ptr<std::array<int, 2>> seen, int frames) {
        return [seen, frames](const tour::Frame& frame) {
            if (frame.state != State::MainMenu)
                return false;
            (*seen)[0] += 1;
            (*seen)[1] += drawsBadge(frame) ? 1 : 0;
            return (*seen)[0] >= frames;
        };
    };
    const std::vector<tour::Step> steps = {
        tour::steps::step("the sound question", inState(State::SoundQuestion), press(tour::SoftKey::Left)),
        tour::steps::step("the title", inState(State::Title), tapAt(320, 240)),
        tour::steps::step("the main menu, watched", count(before, 60), tapText(u"More Games")),
        tour::steps::step("the notice", inState(State::PromotionNotice), tapAt(320, 240)),
        tour::steps::step("the promotion screen", inState(State::Promotion, 2000),
                          press(tour::SoftKey::Right)),
        tour::steps::step("the main menu again, watched", count(after, 60), nothing()),
    };
    tour::TourResult run = tour::runTour(folder, steps, 1, tour::TourPlayer::Returning);
    ASSERT_TRUE(run.finished) << run.problem;
    // The badge shows and hides: painted in some of the menu's repaints.
    EXPECT_GT((*before)[1], 1);
    EXPECT_LT((*before)[1], (*before)[0]);
    EXPECT_EQ((*after)[1], 0) << "the visit clears the waiting promotion";
}

} // namespace

} // namespace promotion_badge_program_test
