// The race load on the demo set as mkdata makes it: every race row loads
// whole (no step gives up for a missing sprite, picture or track object)
// and hands over to the flyover; the road images it makes empty, one list
// of them per surface of the track, are the ones its conversions fill.

#include "game/framework/Seams.h"
#include "game/framework/States.h"
#include "game/framework/Touch.h"
#include "game/frontend/Loading.h"
#include "game/race/data/TrackData.h"
#include "game/racepaint/RoadImages.h"
#include "tests/game/framework/GameFixture.h"
#include "tests/game/frontend/RaceStart.h"

#include <algorithm>
#include <string>
#include <vector>

// Its own namespace: this file compiles in one batch with its neighbours.
namespace demo_race_load_test {

namespace {

using framework_testing::StartedGame;

std::int32_t s_row = 0;
bool s_started = false;
bool s_flyover = false;

// The main menu's first update starts race row `s_row` (its track has the
// row's number in the demo set).
void mainMenuStartsARace(std::int32_t message) {
    if (message != game::kUpdate || s_started)
        return;
    s_started = true;
    frontend_testing::startRaceLoad(s_row, game::GameMode::LapRace);
}

TEST(DemoRaceLoadTest, EveryRaceRowLoadsWholeAndReachesTheFlyover) {
    for (std::int32_t row = 0; row < 6; ++row) {
        SCOPED_TRACE(row);
        s_row = row;
        s_started = false;
        s_flyover = false;
        framework_testing::s_register = [] {
            game::setStateHandler(game::State::Splash, [](std::int32_t message) {
                if (message == game::kUpdate)
                    game::pushState(game::State::MainMenu);
            });
            game::setStateHandler(game::State::MainMenu, mainMenuStartsARace);
            game::setStateHandler(game::State::TrackFlyover, [](std::int32_t message) {
                if (message == game::kEnter)
                    s_flyover = true;
            });
        };
        StartedGame game;
        ASSERT_TRUE(game.started);
        game.log.clear();
        std::vector<const rt::Object*> made;
        for (int f = 0; f < 600 && !s_flyover; ++f) {
            ASSERT_TRUE(game.frame());
            const game::LoadingStatics& loading = game::loadingStatics();
            if (s_started && made.empty() && loading.s_raceStepRan && loading.s_loadStepIndex == 8) {
                // The frame that ran step 7: a list per surface, none filled.
                const rt::ObjectArray* rows = game::roadImageStatics().s_backgroundRows;
                ASSERT_NE(rows, nullptr);
                ASSERT_EQ(rows->length(), rt::lengthOf(game::trackStatics().s_trackImageIds));
                for (const rt::Object* row : rt::Array::objectElementsAt(rows)) {
                    ASSERT_NE(row, nullptr);
                    const auto* images = static_cast<const rt::ObjectArray*>(row);
                    ASSERT_EQ(images->length(), game::kRoadImageCount);
                    EXPECT_EQ(std::ranges::count(rt::Array::objectElementsAt(images), nullptr),
                              game::kRoadImageCount);
                    made.push_back(row);
                }
            }
            // The prompt after the load waits for a tap.
            if (game::loadingStatics().s_loadDone) {
                game::pointerPressed(10, 10);
                game.frame();
                game::pointerReleased(10, 10);
            }
        }
        for (const std::string& line : game.log.lines())
            EXPECT_EQ(line.find("abandoned"), std::string::npos) << line;
        EXPECT_TRUE(s_flyover);
        ASSERT_FALSE(made.empty());
        const rt::ObjectArray* rows = game::roadImageStatics().s_backgroundRows;
        for (std::int32_t k = 0; k < static_cast<std::int32_t>(made.size()); ++k) {
            const rt::Object* row = rt::ObjectArray::get(rows, k);
            EXPECT_EQ(row, made[static_cast<std::size_t>(k)]) << "surface " << k;
            EXPECT_EQ(std::ranges::count(
                          rt::Array::objectElementsAt(static_cast<const rt::ObjectArray*>(row)), nullptr),
                      0)
                << "surface " << k;
        }
    }
}

} // namespace

} // namespace demo_race_load_test
