// The computer cars in the demo's race, as `vorlax --headless --script
// tools/demo/demo.script` plays it from the splash through the menus, in
// this process. The player starts last and overtakes:
//   - every computer car painted while it is placed ahead of the player
//     gets the number of its place, centred over it and above its ground
//     point, and a car the player has passed gets none. A race load that
//     leaves the place-number sprite out, or a measure of the number's frame
//     into the rectangle that the start-up's race release dropped, draws
//     none (the second also reports a missing array every car, every frame);
//   - in the race, every other frame, each car's tail lights are drawn over
//     its body from the zoom cache, which a load that caches only the two
//     bodies leaves without them (the light is then asked for and not drawn);
//   - a car in a sharp bend is drawn turned into it, as the view pass puts
//     the car and the camera: mirrored in a left bend, not in a right one;
//   - every computer car passes the track's timing points, each pass noted
//     in its own record with the point's section, and stands with its
//     driver's step at -1, as the grid placed it.

#include "game/framework/CarFrames.h"
#include "game/framework/HudFrames.h"
#include "game/framework/SpriteSlots.h"
#include "game/framework/States.h"
#include "game/race/data/RacerData.h"
#include "game/race/sim/RaceEntity.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/TrackQueries.h"
#include "game/race/state/cEntity.h"
#include "game/race/view/CarViewPass.h"
#include "game/racepaint/CarPainting.h"
#include "game/sprite/ASprite.h"
#include "runtime/checks.h"
#include "tests/game/framework/GameFixture.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/DemoSet.h"
#include "tests/support/DrawingLog.h"
#include "tools/mkdata/DemoSet.h"

#include <map>

// Its own namespace: this file compiles in one batch with its neighbours.
namespace computer_cars_as_seen_test {

namespace {

using game::cEntity;

// The demo's race runs from about frame 1,150 to its finish at 2,740; the
// player passes its first cars by frame 1,700.
constexpr int kFrames = 1800;

struct Seen {
    int frames = 0;
    int markers = 0;
    int mostInAFrame = 0;
    int paintedCarsAhead = 0;
    int paintedCarsBehind = 0;
    // A marker whose frame is not the place of a car ahead painted in the
    // same frame, or that does not stand centred over that car.
    std::vector<std::string> wrong;
    // The tail lights asked of the zoom cache over the computer cars, and
    // those it had no frame for.
    int lights = 0, lightsMissing = 0;
    // The bodies of cars in a sharp bend drawn turned, by the bend's way
    // (a left bend's curve sum is negative), and those turned the wrong way.
    int turnedLeft = 0, turnedRight = 0;
    std::vector<std::string> turnedWrong;
    // By racer index: the timing points seen passed, a pass whose record
    // does not name its point's section or a time after the last pass, and
    // the computer cars seen with their driver's step not at -1.
    std::map<std::int32_t, int> passes;
    std::map<std::int32_t, std::int32_t> lastPassTime;
    std::vector<std::string> passWrong;
    int aiStepNotPlaced = 0;
    std::int32_t computerCars = 0;
    // The runtime's reports over the run.
    std::uint64_t reports = 0;
    std::string firstReport;
};
Seen g_seen;
testing_support::DrawingLog* g_log = nullptr;

std::uint64_t watch() {
    const game::State state = game::stateStatics().s_state;
    const cEntity* player = game::playerCar();
    if ((state != game::State::RaceCountdown && state != game::State::Race) || !player ||
        !game::carPaintStatics().s_positionMarkerSprite) {
        g_log->clear();
        return 0;
    }
    Seen& s = g_seen;
    ++s.frames;
    // The computer cars ahead whose body was painted this frame, by place.
    std::map<std::int32_t, const cEntity*> ahead;
    for (const game::DrawRecord& r : g_log->outer(game::DrawCall::PaintZoomed))
        for (std::int32_t i = 0; i < game::racerCount(); ++i)
            if (const cEntity* car = game::racerAt(i);
                car && car != player && r.args[0] == car->m_spriteSet && r.args[3] == car->m_screenX &&
                car->m_racePosition < player->m_racePosition)
                ahead[car->m_racePosition] = car;
            else if (car && car != player && r.args[0] == car->m_spriteSet && r.args[3] == car->m_screenX)
                ++s.paintedCarsBehind;
    s.paintedCarsAhead += static_cast<int>(ahead.size());
    int markers = 0;
    for (const game::DrawRecord& r : g_log->outer(game::DrawCall::PaintFrame)) {
        if (r.subject != game::carPaintStatics().s_positionMarkerSprite)
            continue;
        ++markers;
        const std::int32_t place = r.args[0];
        const auto car = ahead.find(place);
        const std::int32_t centre = r.box[0] + r.box[2] / 2;
        const std::int32_t bottom = r.box[1] + r.box[3];
        if (car == ahead.end() || std::abs(centre - car->second->m_screenX) > 1 ||
            bottom > car->second->m_screenY)
            s.wrong.push_back("frame " + std::to_string(s.frames) + ": place " + std::to_string(place) +
                              " at " + std::to_string(centre) + "," + std::to_string(bottom));
    }
    s.markers += markers;
    for (const game::DrawRecord& r : g_log->outer(game::DrawCall::PaintZoomed))
        for (std::int32_t i = 0; i < game::racerCount(); ++i)
            if (const cEntity* car = game::racerAt(i);
                car && car != player && r.args[0] == car->m_spriteSet && r.args[3] == car->m_screenX &&
                r.args[1] >= game::kCarLightFrames) {
                ++s.lights;
                s.lightsMissing += r.subject ? 0 : 1;
                break;
            }
    s.mostInAFrame = std::max(s.mostInAFrame, markers);
    for (const game::DrawRecord& r : g_log->outer(game::DrawCall::PaintZoomed))
        for (std::int32_t i = 0; i < game::racerCount(); ++i)
            if (const cEntity* car = game::racerAt(i);
                car && car != player && r.args[0] == car->m_spriteSet && r.args[3] == car->m_screenX &&
                r.args[1] == game::kTurnedCarFrame && game::isInSharpBend(car) && !car->m_knocked &&
                car->m_effect == game::CarEffect::None && car->m_state != game::CarState::Ghost) {
                const bool left = game::getCurveSum(car->m_segment) < 0;
                ++(left ? s.turnedLeft : s.turnedRight);
                if (((r.args[5] & game::paint_flags::kMirrorX) != 0) != left)
                    s.turnedWrong.push_back("frame " + std::to_string(s.frames) + ": segment " +
                                            std::to_string(car->m_segment));
                break;
            }
    if (state == game::State::Race) {
        const game::RaceEntityStatics& e = game::raceEntityStatics();
        s.computerCars = game::racerCount() - 1;
        for (std::int32_t i = 0; i < game::racerCount(); ++i) {
            const cEntity* car = game::racerAt(i);
            if (!car || car == player)
                continue;
            s.aiStepNotPlaced += car->m_aiStep != -1 ? 1 : 0;
            const std::int32_t point = game::timingPointAt(car->m_segment);
            if (game::raceFinished() || car->m_segment == car->m_prevSegment || point < 0)
                continue;
            const std::int32_t index = car->m_racerIndex;
            const std::int32_t time = rt::IntArray::get(e.s_timingTime, index);
            ++s.passes[index];
            if (rt::IntArray::get(e.s_timingSection, index) != point || time > e.s_raceTime ||
                (s.lastPassTime.count(index) && time <= s.lastPassTime[index]))
                s.passWrong.push_back("racer " + std::to_string(index) + " at segment " +
                                      std::to_string(car->m_segment));
            s.lastPassTime[index] = time;
        }
    }
    g_log->clear();
    return 0;
}

// The demo's race, watched once for every test here.
const Seen& demoRace() {
    static const Seen s_seen = [] {
        testing_support::TemporaryFolder root{"vorlax-computer-cars"};
        EXPECT_TRUE(mkdata::writeProgramFolder(testing_support::demoSet(), root.path()).ok());
        testing_support::DrawingLog log;
        g_log = &log;
        g_seen = {};
        rt::resetRuntimeReports();
        platform::ProgramParts parts;
        parts.startup = framework_testing::testHooks(false);
        parts.startup.stateHash = watch;
        const std::string frames = std::to_string(kFrames);
        const std::string folder = root.path().string();
        const std::string script =
            (std::filesystem::path(VORLAX_SOURCE_DIR) / "tools" / "demo" / "demo.script").string();
        // The watch runs as the frame hashes are taken.
        const std::string hashes = (root.path() / "hashes.txt").string();
        const char* argv[] = {"vorlax",       "--headless", "--script",     script.c_str(), "--hashes",
                              hashes.c_str(), "--frames",   frames.c_str(), folder.c_str()};
        EXPECT_EQ(platform::runProgram(argv, parts), 0);
        g_log = nullptr;
        g_seen.reports = rt::runtimeReports().count;
        g_seen.firstReport = rt::runtimeReports().first;
        return g_seen;
    }();
    return s_seen;
}

TEST(ComputerCarsAsSeen, EveryCarAheadCarriesItsPlaceCentredOverIt) {
    const Seen& s = demoRace();
    ASSERT_GT(s.frames, 100);
    EXPECT_EQ(s.reports, 0u) << s.firstReport;
    EXPECT_EQ(s.markers, s.paintedCarsAhead);
    EXPECT_GE(s.mostInAFrame, 3);
    EXPECT_GT(s.paintedCarsBehind, 0) << "the player passed no car in view";
    EXPECT_TRUE(s.wrong.empty()) << s.wrong.size() << " wrong, the first " << s.wrong.front();
}

TEST(ComputerCarsAsSeen, ACarInASharpBendIsDrawnTurnedIntoIt) {
    const Seen& s = demoRace();
    ASSERT_GT(s.frames, 100);
    EXPECT_GT(s.turnedLeft, 0);
    EXPECT_GT(s.turnedRight, 0);
    EXPECT_TRUE(s.turnedWrong.empty())
        << s.turnedWrong.size() << " the wrong way, the first " << s.turnedWrong.front();
}

TEST(ComputerCarsAsSeen, EveryCarPassesTheTimingPointsInItsOwnRecord) {
    const Seen& s = demoRace();
    ASSERT_GT(s.frames, 100);
    EXPECT_EQ(s.aiStepNotPlaced, 0);
    EXPECT_GT(s.computerCars, 0);
    EXPECT_EQ(static_cast<std::int32_t>(s.passes.size()), s.computerCars) << "every computer car";
    for (const auto& [index, count] : s.passes)
        EXPECT_GE(count, 2) << "racer " << index;
    EXPECT_TRUE(s.passWrong.empty()) << s.passWrong.size() << " wrong, the first " << s.passWrong.front();
}

TEST(ComputerCarsAsSeen, TheirTailLightsBlinkOverThem) {
    const Seen& s = demoRace();
    ASSERT_GT(s.frames, 100);
    EXPECT_GT(s.lights, 100);
    EXPECT_EQ(s.lightsMissing, 0) << "of " << s.lights;
}

} // namespace

} // namespace computer_cars_as_seen_test
