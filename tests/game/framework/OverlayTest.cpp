// The overlay's soft keys and pause button on recorded paint calls.

#include "game/framework/Overlay.h"
#include "game/framework/Texts.h"
#include "game/race/sim/RaceTouch.h"
#include "game/race/state/RaceState.h"
#include "platform/lcdui/Graphics.h"
#include "platform/lcdui/Image.h"
#include "tests/game/framework/TouchFixture.h"

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

namespace {

using framework_testing::s_paints;
using framework_testing::TouchTest;

using OverlayTest = TouchTest;

// Counts the recorded paint calls that start with `prefix`: `rfind(prefix, 0)` can only match at
// position 0, so it is a starts-with test. A call such as "text 'L1' @606,463 a3" counts for both
// "text 'L1'" and the bare "text".
std::int32_t countPainted(const char* prefix) {
    return static_cast<std::int32_t>(std::count_if(
        s_paints.begin(), s_paints.end(), [&](const std::string& p) { return p.rfind(prefix, 0) == 0; }));
}

TEST_F(OverlayTest, SoftKeysArePaintedInExactlyTheirStates) {
    using game::State;
    // The eleven states in which the test expects label 1 to be painted exactly once. `count`
    // gives 0 or 1, so every other state must paint it not at all.
    const std::set<State> rightKeyStates = {State::PreRaceSelect, State::RacerList,     State::ModeMenu,
                                            State::CupSelect,     State::RaceMenu,      State::BonusMenu,
                                            State::Options,       State::ReferenceList, State::TextScreen,
                                            State::RaceOptions,   State::RaceHelp};
    setLabels();
    for (game::GameMode mode : {game::GameMode::LapRace, game::GameMode::Guided}) {
        // Every number a state can have, named or not, with the keys set
        // after the mode's choice on the menus, which set their own.
        for (std::int32_t number = -1; number < game::kStateSlots - 1; ++number) {
            // Unnamed numbers (and -1) still map to a State, so the overlay is painted for values
            // outside the named states too.
            const State state = game::stateFromNumber(number);
            setState(state, mode);
            game::setSoftKeys(2, 1);
            // Emptied before each paint so the counts below see only this one `paintOverlay` call.
            s_paints.clear();
            game::paintOverlay(game::loopStatics().s_graphics);
            // The left key is expected only in the guided race; every other mode and state pair
            // must paint neither L2 nor L3.
            bool left = mode == game::GameMode::Guided && state == State::Race;
            // In the guided race the left key is painted twice: with its own
            // label, then with label 3 (while it exists).
            EXPECT_EQ(countPainted("text 'L2'"), left ? 1 : 0) << "mode " << mode << " state " << state;
            EXPECT_EQ(countPainted("text 'L3'"), left ? 1 : 0) << "mode " << mode << " state " << state;
            EXPECT_EQ(countPainted("text 'L1'"), rightKeyStates.count(state))
                << "mode " << mode << " state " << state;
            // In every exact sequence below, each text follows its own frame, so equal totals mean
            // no key's text is painted without its frame.
            EXPECT_EQ(countPainted("frame"), countPainted("text")) << "mode " << mode << " state " << state;
        }
    }

    // The full call sequence for the right key alone: its frame, a palette call, then label 1's
    // text 35 pixels right of and 17 pixels below the frame's corner (606 - 571, 463 - 446).
    setState(game::State::PreRaceSelect, game::GameMode::LapRace);
    game::setSoftKeys(2, 1);
    s_paints.clear();
    game::paintOverlay(game::loopStatics().s_graphics);
    EXPECT_EQ(s_paints,
              (std::vector<std::string>{"frame 65:5 @571,446", "palette 2:1", "text 'L1' @606,463 a3"}));
    setState(game::State::Race, game::GameMode::Guided);
    game::setSoftKeys(2, 1);
    // The press lands inside the left key's frame, whose corner is at 0,446. Both labels are
    // expected over the same frame 65:4, and the text sits 34 pixels right of the frame's corner.
    pressAt(0, 460);
    s_paints.clear();
    game::paintOverlay(game::loopStatics().s_graphics);
    EXPECT_EQ(s_paints,
              (std::vector<std::string>{"frame 65:4 @0,446", "palette 2:1", "text 'L2' @34,463 a3",
                                        "frame 65:4 @0,446", "palette 2:1", "text 'L3' @34,463 a3"}));

    // The race's own key stays after the finish; without label 3 it is gone.
    game::raceStatics().s_raceFinished = 1;
    s_paints.clear();
    // `paintRaceSoftKey` is called on its own, so the finished race's L3 is checked apart from the
    // rest of the overlay.
    game::paintRaceSoftKey(game::loopStatics().s_graphics);
    EXPECT_EQ(countPainted("text 'L3'"), 1);
    // Only the fourth flag is false here, and that alone leaves the finished race's key unpainted.
    setLabels({true, true, true, false});
    s_paints.clear();
    game::paintRaceSoftKey(game::loopStatics().s_graphics);
    EXPECT_TRUE(s_paints.empty());
    // The race statics are globals; the finish flag is put back so the race counts as unfinished
    // again.
    game::raceStatics().s_raceFinished = 0;
}

TEST_F(OverlayTest, NoKeysMeansNothingPaintedAndNoZonesBuilt) {
    setLabels();
    // -1 for both keys: neither state paints anything, and painting builds no soft-key zones, so
    // the zone table stays null.
    game::setSoftKeys(-1, -1);
    for (game::State state : {game::State::PreRaceSelect, game::State::Race}) {
        setState(state, game::GameMode::LapRace);
        game::paintOverlay(game::loopStatics().s_graphics);
    }
    EXPECT_TRUE(s_paints.empty());
    EXPECT_EQ(game::touchStatics().s_softKeyZones, nullptr);
}

TEST_F(OverlayTest, ThePauseButtonIsPaintedUntilTheRaceHasFinished) {
    setState(game::State::Race, game::GameMode::LapRace);
    // The pause button goes in as the left key with no right key. It is painted only once its zone
    // exists, as a single frame at 567,0, and no longer once the race is finished.
    game::setSoftKeys(game::kPauseButtonLabel, -1);
    game::paintOverlay(game::loopStatics().s_graphics);
    EXPECT_TRUE(s_paints.empty()) << "no button before its zone is built";
    game::buildPauseButtonZone();
    game::paintOverlay(game::loopStatics().s_graphics);
    EXPECT_EQ(s_paints, (std::vector<std::string>{"frame 65:8 @567,0"}));
    game::raceStatics().s_raceFinished = 1;
    s_paints.clear();
    game::paintOverlay(game::loopStatics().s_graphics);
    EXPECT_TRUE(s_paints.empty());
}

// The decorative column: its image down the left edge, 14 pixels apart;
// the edge column over the whole height only with bit 0 of its flags. And
// the menu's scroll window made from its row count.
TEST_F(OverlayTest, TheColumnRepeatsItsImageDownTheEdgeAndTheScrollDoublesTheRows) {
    // A 640 x 480 image is the paint target, so the test can read back what was drawn pixel by
    // pixel.
    platform::javax_microedition_lcdui_Image* target =
        platform::javax_microedition_lcdui_Image::createImage(640, 480);
    game::loopStatics().s_graphics = target->getGraphics();
    rt::IntArray* red = rt::newIntArray(4);
    // -65536 is 0xFFFF0000, opaque red in ARGB, so the 2 x 2 image is red in all four pixels.
    rt::Array::fill32(red, {-65536, -65536, -65536, -65536});
    // Rows of the target whose left pixel is red.
    auto redRows = [&] {
        std::vector<std::int32_t> rows;
        // A one-pixel buffer, reused for each row's left pixel.
        rt::IntArray* pixel = rt::newIntArray(1);
        for (std::int32_t y = 0; y < 480; ++y) {
            target->getRGB(pixel, 0, 1, 0, y, 1, 1);
            // The mask drops the alpha byte, so only the colour decides whether a row counts as
            // red.
            if ((rt::IntArray::get(pixel, 0) & 0xFFFFFF) == 0xFF0000)
                rows.push_back(y);
        }
        return rows;
    };
    struct Case {
        const char* name;
        bool image;
        std::function<void()> draw;
        std::vector<std::int32_t> rows; // of the 2 x 2 image's top rows
    };
    std::vector<std::int32_t> everyRow;
    // With the 14-pixel step this gives rows 0, 14, ..., 476: 480 / 14 = 34 whole steps plus row 0
    // makes 35, which is checked below.
    for (std::int32_t y = 0; y < 480; y += game::kColumnStep)
        everyRow.push_back(y);
    const Case cases[] = {
        {"three images from the top", true, [] { game::drawImageColumn(0, 3); }, {0, 14, 28}},
        {"one image lower down", true, [] { game::drawImageColumn(100, 1); }, {100}},
        {"none", true, [] { game::drawImageColumn(100, 0); }, {}},
        {"the edge column, 480 / 14 + 1 images", true, [] { game::paintEdgeColumn(3); }, everyRow},
        {"no edge column without bit 0", true, [] { game::paintEdgeColumn(2); }, {}},
        {"no image, no column", false, [] { game::paintEdgeColumn(1); }, {}},
    };
    for (const Case& c : cases) {
        // Each case starts from an all-black target, so any red rows come only from its own draw.
        game::loopStatics().s_graphics->setColor(0);
        game::loopStatics().s_graphics->fillRect(0, 0, 640, 480);
        // Every case gets a fresh red image, or a null one for the case without an image.
        game::overlayStatics().s_columnImage =
            c.image ? platform::javax_microedition_lcdui_Image::createRGBImage(red, 2, 2, false) : nullptr;
        c.draw();
        // Each 2 x 2 image colours its top row and the one below it. For example, image rows {0,
        // 14} give red rows 0, 1, 14, 15; rows at 480 or more would fall outside the target.
        std::vector<std::int32_t> expected;
        for (std::int32_t row : c.rows)
            for (std::int32_t y : {row, row + 1})
                if (y < 480)
                    expected.push_back(y);
        EXPECT_EQ(redRows(), expected) << c.name;
    }
    EXPECT_EQ(everyRow.size(), 35u);

    // With 5 menu rows the scroll window is expected to hold 5 rows, span 10 (twice the rows) and
    // be switched on.
    game::touchStatics().s_menuRows = 5;
    game::initMenuScroll();
    const game::TouchStatics& touch = game::touchStatics();
    EXPECT_EQ(touch.s_menuScrollRows, 5);
    EXPECT_EQ(touch.s_menuScrollSpan, 10);
    EXPECT_EQ(touch.s_menuScrollOn, 1);
}

} // namespace
