// The results state: rows revealed five slide frames apart, keys before
// ready ignored, where a race leads on, modes without rows; and the panels
// of modes 1, 4 and 5 with their band, values and place mark. (A
// championship's sub-phases and points: RaceResultsTest.)

#include "game/racescreens/ResultsScreen.h"

#include "game/framework/Keys.h"
#include "game/framework/LoopStatics.h"
#include "game/race/sim/EventGoals.h"
#include "game/race/sim/RaceFrame.h"
#include "game/race/sim/RaceResults.h"
#include "game/race/state/RaceState.h"
#include "game/race/view/RaceView.h"
#include "game/racepaint/ResultScreens.h"
#include "game/racescreens/RaceMenus.h"
#include "game/racescreens/RaceStates.h"
#include "platform/lcdui/pixels.h"
#include "tests/game/frontend/ModeChoice.h"
#include "tests/game/racescreens/ResultsFixture.h"

#include <cctype>

namespace {

using results_testing::ResultsTest;
using testing_support::DrawingLog;

TEST_F(ResultsTest, RowsComeInFiveSlideFramesApartAndOnlyThenAKeyLeads) {
    game::RaceResultsStatics& s = game::raceResultsStatics();
    game::stateRaceResults(game::kEnter);
    EXPECT_EQ(s.s_resultsRows, 6) << "eight racers show six rows";
    std::vector<std::int32_t> rowFrames;
    for (std::int32_t f = 1; f <= 60 && !s.s_resultsReady; ++f) {
        const std::int32_t before = s.s_resultsRow;
        // Keys while the rows come in do nothing.
        frame(s.s_resultsRow < 6 ? 5 : -1);
        EXPECT_EQ(game::stateStatics().s_nextState, game::State::Quit) << "a key before ready does nothing";
        if (s.s_resultsRow != before)
            rowFrames.push_back(f);
    }
    EXPECT_EQ(rowFrames, (std::vector<std::int32_t>{6, 12, 18, 24, 30, 36}));
    EXPECT_EQ(s.s_resultsReady, 1);
    // Ready: the next event loads, or the last one opens the after-race menu.
    frame(11);
    EXPECT_EQ(game::stateStatics().s_nextState, game::State::Loading);
    EXPECT_EQ(game::stateStatics().s_loadKind, game::kLoadNextRace);
    EXPECT_EQ(game::stateStatics().s_loadNextState, game::State::TrackFlyover);
    game::eventSlotStatics().s_currentEvent = 1;
    frame(5);
    EXPECT_EQ(game::stateStatics().s_nextState, game::State::RaceEndMenu);

    // Modes with panels, and modes without rows, are ready at once: each
    // chosen on the race menu, over the game's statics.
    mode_choice::makeGameStatics();
    for (game::GameMode mode : {game::GameMode::TimeTrial, game::GameMode::Collection, game::GameMode::Score,
                                game::GameMode::StopAndGo, game::GameMode::Points, game::GameMode::Guided}) {
        mode_choice::chooseGameMode(mode);
        game::stateRaceResults(game::kEnter);
        frame();
        EXPECT_EQ(s.s_resultsReady, 1) << "mode " << mode;
    }
}

struct PanelTest : ResultsTest {
    // Stand-in sprite 4: frame 3 is 15 wide; its box 0 (2, 4, 300, 153).
    static constexpr std::int32_t kX = (640 - 15) / 2;
    static constexpr std::int32_t kY = (480 - 153) / 2;

    std::vector<std::string> drawn(void (*paint)()) {
        DrawingLog log;
        paint();
        return described(log);
    }
    static bool has(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

TEST_F(PanelTest, TheBandDarkensTheLightenedScene) {
    screen.graphics->setColor(0x204060);
    screen.graphics->fillRect(0, 0, 640, 480);
    game::paintResultsMode1(4096);
    // 0x80FFFFFF over the scene, then 0x99111111 over that, per 8-bit channel.
    auto over = [](std::uint32_t argb, std::uint32_t rgb) {
        const std::uint32_t a = argb >> 24;
        std::uint32_t out = 0;
        for (std::int32_t shift : {0, 8, 16}) {
            const std::uint32_t src = (argb >> shift) & 0xFF, dst = (rgb >> shift) & 0xFF;
            out |= ((src * a + dst * (255 - a)) / 255) << shift;
        }
        return out;
    };
    const std::uint32_t expected = over(0x99111111u, over(0x80FFFFFFu, 0x204060u));
    const std::uint16_t pixel = screen.at(kX + 2 + 150, kY + 4 + 70 + 30);
    const std::uint16_t want = sprite_testing::on565(expected);
    EXPECT_NEAR(pixel >> 11, want >> 11, 1);
    EXPECT_NEAR((pixel >> 5) & 63, (want >> 5) & 63, 2);
    EXPECT_NEAR(pixel & 31, want & 31, 1);
    // Outside the odd band the scene stays.
    EXPECT_EQ(screen.at(kX + 2 + 150, kY + 4 + 30), sprite_testing::on565(0x204060));
}

TEST_F(PanelTest, ValuesStandInTheirColumnAndMode5DimsBehindTheLeader) {
    game::eventGoalStatics().s_eventBestTime = 8192;
    std::vector<std::string> lines;
    {
        DrawingLog log;
        game::paintResultsMode1(4096);
        lines = described(log);
    }
    // Each value with its label at the panel's left on its row: the
    // player's own time, then the best.
    const std::string x = std::to_string(kX + 150 + 10);
    const std::string labelX = std::to_string(kX + 4);
    EXPECT_TRUE(has(lines, "text 'T47' @" + labelX + "," + std::to_string(kY + 48) + " a20 p0"));
    EXPECT_TRUE(has(lines, "text '0:01.000' @" + x + "," + std::to_string(kY + 50) + " a20 p3"));
    EXPECT_TRUE(has(lines, "text 'T46' @" + labelX + "," + std::to_string(kY + 122) + " a20 p0"));
    EXPECT_TRUE(has(lines, "text '0:02.000' @" + x + "," + std::to_string(kY + 124) + " a20 p3"));
    EXPECT_FALSE(has(lines, "text 'T51' @" + labelX + "," + std::to_string(kY + 150) + " a20 p0"))
        << "the penalties are stop-and-go's alone";
    // In stop-and-go a third row gives the penalties the time holds.
    game::stateStatics().s_gameMode = game::GameMode::StopAndGo;
    game::eventGoalStatics().s_stopGoPenalties = 12;
    game::eventGoalStatics().s_stopGoPenalty = 30 * 4096;
    {
        DrawingLog log;
        game::paintResultsMode1(4096);
        lines = described(log);
    }
    EXPECT_TRUE(has(lines, "text 'T51' @" + labelX + "," + std::to_string(kY + 150) + " a20 p0"));
    EXPECT_TRUE(has(lines, "text '12 (+6:00.000)' @" + x + "," + std::to_string(kY + 152) + " a20 p3"));

    game::EventGoalStatics& g = game::eventGoalStatics();
    g.s_points = 12345;
    g.s_pointsReference = 2000;
    // The player, last of eight on the grid, passes four cars and then the
    // rest, placed by the race's ranking.
    struct Pass {
        std::int32_t halfSegments, place;
    };
    for (const Pass& pass : {Pass{9, 3}, Pass{6, 0}}) {
        const std::int32_t place = pass.place;
        racepaint_testing::drive(player, pass.halfSegments / 2);
        game::moveOnTrack(player, pass.halfSegments % 2 * game::kSegmentLength / 2);
        game::rankRacers();
        ASSERT_EQ(player->m_racePosition, place);
        DrawingLog log;
        game::paintResultsMode5();
        lines = described(log);
        const std::string x5 = std::to_string(kX + 120 + 10);
        EXPECT_TRUE(has(lines, "text 'T49' @" + labelX + "," + std::to_string(kY + 48) + " a20 p0"));
        EXPECT_TRUE(has(lines, "text '12,345' @" + x5 + "," + std::to_string(kY + 50) + " a20 p3"));
        EXPECT_TRUE(has(lines, "text 'T46' @" + labelX + "," + std::to_string(kY + 126) + " a20 p0"));
        EXPECT_TRUE(has(lines, "text '2000' @" + x5 + "," + std::to_string(kY + 124) + " a20 p3"));
        EXPECT_EQ(has(lines, "fillRectAlpha 0 0 640 480"), place != 0);
        EXPECT_EQ(has(lines, "frame 15:13 @320,100"), place != 0);
    }
}

TEST_F(PanelTest, TheMode0TableShowsAtMostItsRowsInRaceOrderOnItsPanel) {
    // The table's panel: its left, its first row's top and the rows' pitch;
    // a badge stands 56 px into its row, centred on the row's 42 px.
    constexpr std::int32_t kLeft = 60, kFirstRow = 80, kPitch = 46;
    const std::int32_t badgeY = kFirstRow + (42 - hud_testing::standInHeight(0)) / 2;
    // Every row with the first helmet, whose stand-in height is known.
    for (std::int32_t i = 0; i < game::racerCount(); ++i)
        game::racerAt(i)->m_carType = 0;
    // The results' own frames bring every row in.
    game::RaceResultsStatics& s = game::raceResultsStatics();
    game::stateRaceResults(game::kEnter);
    for (std::int32_t f = 0; f < 60 && !s.s_resultsReady; ++f)
        frame();
    ASSERT_EQ(s.s_resultsRow, 6);
    std::vector<std::string> lines = drawn(game::paintResultsMode0);
    std::vector<std::string> icons, places;
    for (const std::string& line : lines) {
        if (line.starts_with("frame 63:"))
            icons.push_back(line);
        if (line.starts_with("text '") && line.size() > 8 && line[7] == '\'' && std::isdigit(line[6]))
            places.push_back(line.substr(6, 1));
    }
    std::vector<std::string> want;
    for (std::int32_t i = 0; i < 6; ++i)
        want.push_back("frame 63:0 @" + std::to_string(kLeft + 56) + "," +
                       std::to_string(badgeY + kPitch * i));
    EXPECT_EQ(icons, want);
    EXPECT_EQ(places, (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
    // The row coming in stands right by its slide: the second row, a frame
    // after it started.
    game::stateRaceResults(game::kEnter);
    for (std::int32_t f = 0; f < 60 && !(s.s_resultsRow == 2 && s.s_resultsSlide == 30); ++f)
        frame();
    ASSERT_EQ(s.s_resultsRow, 2);
    ASSERT_EQ(s.s_resultsSlide, 30);
    lines = drawn(game::paintResultsMode0);
    const auto badgeAt = [](std::int32_t x, std::int32_t y) {
        return "frame 63:0 @" + std::to_string(x) + "," + std::to_string(y);
    };
    EXPECT_TRUE(has(lines, badgeAt(kLeft + 56, badgeY)));
    EXPECT_TRUE(has(lines, badgeAt(kLeft + (140 - 30) * 4 + 56, badgeY + kPitch)));
}

TEST_F(PanelTest, TheMode0TableMarksThePlayersRow) {
    // Four racers, the player last: its row's band is the marked one.
    setRacers(4);
    game::RaceResultsStatics& s = game::raceResultsStatics();
    game::stateRaceResults(game::kEnter);
    for (std::int32_t f = 0; f < 60 && !s.s_resultsReady; ++f)
        frame();
    ASSERT_EQ(s.s_resultsRow, 4);
    DrawingLog log;
    game::paintResultsMode0();
    std::vector<std::int32_t> bandColours;
    for (const game::DrawRecord& r : log.outer(game::DrawCall::FillRect))
        if (r.args[2] == 520 - 12 && r.args[3] == 42)
            bandColours.push_back(r.colour & 0xFFFFFF);
    ASSERT_EQ(bandColours.size(), 4u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NE(bandColours[i], bandColours[3]) << i;
    EXPECT_EQ(bandColours[0], bandColours[2]);
}

} // namespace
