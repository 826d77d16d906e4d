// Stylus points turned into game space and latched once per frame, the hit
// tests on the latched pair, the soft-key zones and the promotion screen's
// share of each pointer event.

#include "game/framework/Touch.h"
#include "game/race/sim/RaceTouch.h"
#include "tests/game/framework/TouchFixture.h"

#include <array>
#include <climits>
#include <vector>

namespace {

using framework_testing::TouchTest;

// The four latched values: the current point and the press, each -1 when absent.
struct Latched {
    std::int32_t pointX, pointY, pressX, pressY;
    bool operator==(const Latched&) const = default;
};

Latched latched() {
    const game::TouchStatics& touch = game::touchStatics();
    return {touch.s_latchedX, touch.s_latchedY, touch.s_latchedPressX, touch.s_latchedPressY};
}

// Lets gtest print a Latched in failure messages.
std::ostream& operator<<(std::ostream& out, const Latched& l) {
    return out << "point (" << l.pointX << ", " << l.pointY << ") press (" << l.pressX << ", " << l.pressY
               << ")";
}

// Turned, a touch (x, y) maps to (y, touchWidth - x). For example, (10, 20) with width 480 maps to
// (20, 470), and (479, 639) maps to (639, 1). Unturned, the point is unchanged.
TEST_F(TouchTest, APressIsTurnedIntoGameSpaceAndLatchedInExactlyOneFrame) {
    struct Case {
        std::int8_t rotated;
        std::int32_t touchWidth, x, y, gameX, gameY;
    };
    for (const Case& c :
         {Case{1, 480, 10, 20, 20, 470}, Case{1, 480, 479, 639, 639, 1}, Case{0, 640, 10, 20, 10, 20}}) {
        SCOPED_TRACE(testing::Message() << "rotated " << int(c.rotated) << " at " << c.x << "," << c.y);
        // Clears the point left by the previous case so the first latch sees no event.
        game::touchStatics().s_pointX = game::touchStatics().s_pointY = -1;
        game::loopStatics().s_rotated = c.rotated;
        game::loopStatics().s_touchWidth = c.touchWidth;
        game::latchPointer();
        EXPECT_EQ(latched(), (Latched{-1, -1, -1, -1})) << "no point before any event";

        game::pointerPressed(c.x, c.y);
        game::latchPointer();
        // A latched press sets both the point and the press.
        EXPECT_EQ(latched(), (Latched{c.gameX, c.gameY, c.gameX, c.gameY}));
        game::latchPointer();
        // The second latch after a press clears both the point and the press.
        EXPECT_EQ(latched(), (Latched{-1, -1, -1, -1})) << "the press is gone the frame after";

        game::pointerDragged(c.x + 1, c.y);
        game::pointerReleased(c.x + 2, c.y);
        for (int frame = 0; frame < 2; ++frame) {
            game::latchPointer();
            // The release is at x + 2. Turned, that changes only the game y, so the game x stays
            // gameX. Unturned, it is gameX + 2. The point holds over both frames.
            EXPECT_EQ(latched().pointX, c.rotated ? c.gameX : c.gameX + 2) << "the release point stays";
            EXPECT_EQ(latched().pressX, -1) << "a drag or release is no press";
        }
    }
}

// A rectangle (x, y, w, h) covers x..x+w and y..y+h inclusive. (-1, -1) is the absent point and
// never hits.
TEST_F(TouchTest, RectanglesIncludeAllFourEdgesAndNoPointNeverHits) {
    struct Case {
        std::int32_t px, py;
        bool inside;
    };
    // The rectangle (10, 20, 30, 40) covers x 10..40 and y 20..60.
    const Case cases[] = {
        {10, 20, true},  {40, 60, true},       {40, 20, true},  {10, 60, true},
        {25, 40, true},  {9, 40, false},       {41, 40, false}, {25, 19, false},
        {25, 61, false}, {INT_MIN, 40, false}, {-1, -1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::pointInRect(c.px, c.py, 10, 20, 30, 40), c.inside) << c.px << "," << c.py;
    EXPECT_FALSE(game::pointInRect(-1, -1, -5, -5, 10, 10)) << "even a rectangle around (-1, -1)";
    EXPECT_TRUE(game::pointInRect(-1, 5, -5, -5, 10, 10)) << "one coordinate of -1 is an ordinary point";
    EXPECT_TRUE(game::pointInRect(0, 0, 0, 0, 0, 0)) << "an empty zone still holds its corner";
}

TEST_F(TouchTest, HitTestsReadTheLatchedPairAndTheActiveZone) {
    // pressAt presses, releases and latches unturned, so the press (100, 200) is latched.
    pressAt(100, 200);
    // The corners are inclusive. x = 101 misses because the first corner is 100.
    EXPECT_TRUE(game::isPressInCorners(100, 200, 150, 250));
    EXPECT_FALSE(game::isPressInCorners(101, 200, 150, 250));
    EXPECT_TRUE(game::isPressOnScreen());
    EXPECT_FALSE(game::isPointerInActiveZone()) << "no active zone yet";

    game::touchStatics().s_activeZone = rt::newIntArray(3);
    // A zone array shorter than 4 ints is treated as no zone.
    EXPECT_FALSE(game::isPointerInActiveZone()) << "a zone shorter than 4";
    rt::IntArray* zone = rt::newIntArray(4);
    rt::Array::fill32(zone, {90, 190, 10, 10});
    game::setTouchZone(zone);
    rt::IntArray::set(zone, 0, 0); // a copy: later changes to the argument do not count
    EXPECT_TRUE(game::isPointerInActiveZone());
    // pressAt already released, so the zone is not tapped although the latched point lies inside
    // it.
    EXPECT_FALSE(game::isZoneTapped()) << "the stylus has left the screen";
    game::loopStatics().s_rotated = 0;
    // An unlatched drag is enough to make isZoneTapped answer true.
    game::pointerDragged(100, 200);
    EXPECT_TRUE(game::isZoneTapped());

    // A further latch drops the press.
    game::latchPointer();
    EXPECT_FALSE(game::isPressOnScreen());
}

// Sprite 65 frame 4 is 69 x 34: soft keys are their frames, in the
// screen's bottom corners, wholly on it.
TEST_F(TouchTest, SoftKeyZonesFollowTheLabelIndexesTheLabelsAndTheGuidedRace) {
    using Rect = std::array<std::int32_t, 4>;
    constexpr Rect kNone = {0, 0, 0, 0};
    constexpr Rect kLeft = {0, 446, 69, 34};
    constexpr Rect kRight = {571, 446, 69, 34};
    struct Case {
        const char* name;
        game::State state;
        game::GameMode mode;
        std::int32_t left, right;
        bool label3;
        Rect leftZone, rightZone;
    };
    const Case cases[] = {
        {"both keys", game::State::MainMenu, game::GameMode::LapRace, 0, 1, true, kLeft, kRight},
        {"no keys", game::State::MainMenu, game::GameMode::LapRace, -1, -1, true, kNone, kNone},
        {"index past the labels", game::State::MainMenu, game::GameMode::LapRace, 4, 4, true, kNone, kNone},
        {"index of a missing label", game::State::MainMenu, game::GameMode::LapRace, 3, 3, false, kNone,
         kNone},
        {"label 3 gives the guided race a left key", game::State::Race, game::GameMode::Guided, -1, -1, true,
         kLeft, kNone},
        {"but not without it", game::State::Race, game::GameMode::Guided, -1, -1, false, kNone, kNone},
        {"nor another mode's race", game::State::Race, game::GameMode::Points, -1, -1, true, kNone, kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Labels 0 to 2 are always present, and label 3 only when the case says so.
        setLabels({true, true, true, c.label3});
        setState(c.state, c.mode);
        game::setSoftKeys(c.left, c.right);
        // Zones are rebuilt from the current state, mode, indexes and labels. A missing or
        // out-of-range label gives an all-zero zone.
        game::buildSoftKeyZones();
        for (std::int32_t side = 0; side < 2; ++side) {
            auto* zone =
                static_cast<rt::IntArray*>(rt::ObjectArray::get(game::touchStatics().s_softKeyZones, side));
            Rect expected = side == 0 ? c.leftZone : c.rightZone;
            EXPECT_EQ(
                (Rect{zone->elements()[0], zone->elements()[1], zone->elements()[2], zone->elements()[3]}),
                expected)
                << "side " << side;
        }
    }
    // An empty zone is hit by (0, 0) alone.
    setState(game::State::PreRaceSelect, game::GameMode::LapRace);
    game::setSoftKeys(-1, -1);
    pressAt(0, 0);
    EXPECT_TRUE(game::touchMenuSoftKeys());
    pressAt(1, 0);
    EXPECT_FALSE(game::touchMenuSoftKeys());
}

TEST_F(TouchTest, SoftKeyTapsAndFramesOnlyInTheirStates) {
    setLabels();
    game::setSoftKeys(0, 1);
    const game::TouchStatics& touch = game::touchStatics();
    // (600, 470) lies in the right key (x 571..640, y 446..480). The press is latched before the
    // state changes.
    pressAt(600, 470); // on the right key
    setState(game::State::MainMenu, game::GameMode::LapRace);
    // The main menu refuses the right-key press and shows that key's frame as off.
    EXPECT_FALSE(game::touchMenuSoftKeys()) << "the main menu has no right key";
    EXPECT_EQ(touch.s_rightSoftKeyFrame, game::kSoftKeyFrameOff);
    // Race help takes the same latched press and shows the pressed frame.
    setState(game::State::RaceHelp, game::GameMode::LapRace);
    EXPECT_TRUE(game::touchMenuSoftKeys());
    EXPECT_EQ(touch.s_rightSoftKeyFrame, game::kSoftKeyFrame);

    pressAt(0, 470); // on the left key
    // In a lap race, the race state answers no left-key press.
    setState(game::State::Race, game::GameMode::LapRace);
    EXPECT_FALSE(game::touchSoftKeys());
    // The guided race is chosen on the menus, which set their own keys and
    // take the press: the keys and the press come again.
    setState(game::State::Race, game::GameMode::Guided);
    // Choosing the guided mode ran the menus, which set their own keys and took the press, so both
    // are given again.
    game::setSoftKeys(0, 1);
    pressAt(0, 470);
    EXPECT_TRUE(game::touchSoftKeys());
    EXPECT_EQ(touch.s_leftSoftKeyFrame, game::kSoftKeyFrame);
    // Once the press is latched away, the key no longer answers and its frame goes off.
    game::latchPointer();
    EXPECT_FALSE(game::touchSoftKeys());
    EXPECT_EQ(touch.s_leftSoftKeyFrame, game::kSoftKeyFrameOff);
}

// Frame 1 of sprite 65 is 66 x 33, so the rows step down by 33: 78, 111, 144. The main menu
// without the promotion item leaves row 1 all zero and moves row 2 up into its place.
TEST_F(TouchTest, MenuZonesStackDownwardsAndTheMainMenuSkipsThePromotionItem) {
    // Sprite 65 frame 1 is 66 x 33.
    struct Case {
        game::State state;
        bool promotion;
        std::array<std::int32_t, 3> tops, widths;
    };
    const Case cases[] = {
        {game::State::MainMenu, false, {78, 0, 111}, {66, 0, 66}},
        {game::State::MainMenu, true, {78, 111, 144}, {66, 66, 66}},
        {game::State::Options, false, {78, 111, 144}, {68, 68, 68}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " promotion " << c.promotion);
        setState(c.state, game::GameMode::LapRace);
        // The unary + turns each captureless lambda into the plain function the seam holds.
        game::seams().promotion.available = c.promotion ? +[] { return true; } : +[] { return false; };
        rt::ObjectArray* zones = game::buildMenuZones(3, 200, 100);
        for (std::int32_t i = 0; i < 3; ++i) {
            auto* zone = static_cast<rt::IntArray*>(rt::ObjectArray::get(zones, i));
            std::size_t at = static_cast<std::size_t>(i);
            EXPECT_EQ(zone->elements()[1], c.tops[at]) << i;
            EXPECT_EQ(zone->elements()[2], c.widths[at]) << i;
        }
    }
}

// The corner rectangle, the active zone, the zone tap and the drag test,
// each after a few stylus events and one latch (the screen not turned). The
// active zone is (90, 190, 20, 20): x 90..110, y 190..210.
TEST_F(TouchTest, CornerZoneTapAndDragTestsReadTheLatchedPair) {
    // Events are replayed in order, and each case ends with one latch, unturned.
    enum Kind { Press, Drag, Release, Latch };
    struct Event {
        Kind kind;
        std::int32_t x = 0, y = 0;
    };
    struct Case {
        const char* name;
        bool zone;
        std::vector<Event> events;
        bool corners, inZone, tapped;
    };
    // A press latched once is in the corners and the zone but is not a tap. A drag or release into
    // the zone in a later frame is a tap, while the press itself has gone from the corners.
    const Case cases[] = {
        {"a press inside: the latch takes the current point away",
         true,
         {{Press, 100, 200}, {Latch}},
         true,
         true,
         false},
        {"a press on the far corner is inside", true, {{Press, 110, 210}, {Latch}}, true, true, false},
        {"a press just beyond it is not", true, {{Press, 111, 200}, {Latch}}, false, false, false},
        {"no active zone", false, {{Press, 100, 200}, {Latch}}, true, false, false},
        {"dragged inside in the next frame",
         true,
         {{Press, 100, 200}, {Latch}, {Drag, 105, 195}, {Latch}},
         false,
         true,
         true},
        {"released inside",
         true,
         {{Press, 10, 10}, {Latch}, {Drag, 95, 195}, {Release, 95, 195}, {Latch}},
         false,
         true,
         true},
        {"dragged out", true, {{Press, 100, 200}, {Latch}, {Drag, 300, 300}, {Latch}}, false, false, false},
    };
    rt::IntArray* zone = game::makeRect(90, 190, 20, 20);
    game::loopStatics().s_rotated = 0;
    for (const Case& c : cases) {
        // Each case starts with no active zone. setTouchZone installs the rectangle again where
        // the case calls for a zone.
        game::touchStatics().s_activeZone = nullptr;
        if (c.zone)
            game::setTouchZone(zone);
        for (const Event& e : c.events) {
            if (e.kind == Press)
                game::pointerPressed(e.x, e.y);
            else if (e.kind == Drag)
                game::pointerDragged(e.x, e.y);
            else if (e.kind == Release)
                game::pointerReleased(e.x, e.y);
            else
                game::latchPointer();
        }
        EXPECT_EQ(game::isPressInCorners(90, 190, 110, 210), c.corners) << c.name;
        EXPECT_EQ(game::isPointerInActiveZone(), c.inZone) << c.name;
        EXPECT_EQ(game::isZoneTapped(), c.tapped) << c.name;
    }

    // The drag test passes the race's drag value (0 without a race) once
    // a - b, wrapping, is above 10.
    struct DragCase {
        std::int32_t a, b, answer;
    };
    for (const DragCase& d : {DragCase{20, 10, -1}, DragCase{21, 10, 0}, DragCase{-5, -16, 0},
                              DragCase{INT_MIN, 1, 0}, DragCase{INT_MAX, -1, -1}})
        EXPECT_EQ(game::dragExceeds(d.a, d.b), d.answer) << d.a << " - " << d.b;
}

// The item button (540, 375), sized by stand-in sprite 26 frame 18 (44 x
// 22): its held flag is up while the latched point is on it, and a press on
// it answers and lets it go.
TEST_F(TouchTest, TheHudButtonIsHeldUnderThePointAndAnswersAPress) {
    enum Kind { Press, Drag, Latch };
    struct Event {
        Kind kind;
        std::int32_t x = 0, y = 0;
    };
    struct Case {
        const char* name;
        std::vector<Event> events;
        bool answer, held;
    };
    // The button covers x 540..584 and y 375..397, so (584, 397) is inside and (585, 380) is
    // outside.
    const Case cases[] = {
        {"a press on it", {{Press, 560, 380}, {Latch}}, true, false},
        {"the far corner", {{Press, 584, 397}, {Latch}}, true, false},
        {"held there in the next frame",
         {{Press, 560, 380}, {Latch}, {Drag, 561, 381}, {Latch}},
         false,
         true},
        {"held, then dragged off it",
         {{Press, 560, 380}, {Latch}, {Drag, 561, 381}, {Latch}, {Drag, 600, 381}, {Latch}},
         false,
         false},
        {"a press beside it", {{Press, 585, 380}, {Latch}}, false, false},
    };
    // Events are unturned. The HUD state carries over between cases, which rely on each one ending
    // released or off the button.
    game::loopStatics().s_rotated = 0;
    for (const Case& c : cases) {
        for (const Event& e : c.events) {
            if (e.kind == Press)
                game::pointerPressed(e.x, e.y);
            else if (e.kind == Drag)
                game::pointerDragged(e.x, e.y);
            else
                game::latchPointer();
        }
        EXPECT_EQ(game::touchHudButtons(), c.answer) << c.name;
        EXPECT_EQ(game::raceTouchStatics().s_hudButtonHeld, c.held ? 1 : 0) << c.name;
    }
}

// A stylus lifted on one screen leaves its point behind until the next
// press. Once the state has changed, that point is latched as no point: the
// tap that opened a screen must not hover (and so select) whatever the new
// screen draws where the stylus was lifted.
TEST_F(TouchTest, ThePointALiftedStylusLeftIsDroppedOnceTheStateChanges) {
    game::loopStatics().s_rotated = 0;
    const std::int32_t x = 300, y = 200;
    rt::IntArray* item = game::makeRect(x - 20, y - 10, 40, 20);
    setState(game::State::MainMenu, game::GameMode::LapRace);
    // A first latch after entering the menu, so its own state change is passed before the tap.
    game::latchPointer();
    game::pointerPressed(x, y);
    game::latchPointer();
    ASSERT_TRUE(game::isPressInRectArray(item)) << "the main menu sees the tap";
    game::pointerReleased(x, y);
    game::latchPointer();
    // A released stylus keeps its point, which still hovers the item on the same screen.
    EXPECT_TRUE(game::isPointerInRectArray(item)) << "and the lifted stylus's point after it";

    // The tap opens the options; the frame step makes them current before
    // its latch.
    game::pushState(game::State::Options);
    // The latches that follow run on the options screen. Even the latched press must not reach the
    // item there.
    ASSERT_TRUE(game::applyStateChange());
    for (int frame = 0; frame < 3; ++frame) {
        game::latchPointer();
        EXPECT_FALSE(game::isPointerInRectArray(item)) << "frame " << frame << " of the options";
        EXPECT_FALSE(game::isPressInRectArray(item)) << "frame " << frame << " of the options";
    }

    // The next press there counts on the new screen, and so does its point.
    game::pointerPressed(x, y);
    game::latchPointer();
    EXPECT_TRUE(game::isPressInRectArray(item));
    game::pointerReleased(x, y);
    game::latchPointer();
    EXPECT_TRUE(game::isPointerInRectArray(item));
}

TEST_F(TouchTest, AListTapSelectsTheItemUnderThePress) {
    // buildRowZones lays three items in a row at x 47, 251 and 455 with top y 110. The press (260,
    // 112) falls in the second one.
    rt::ObjectArray* zones = game::buildRowZones(3); // items at x 47, 251, 455, y 110
    game::setList(3, zones);
    pressAt(260, 112);
    // A list tap selects the item and sets the tapped, pressed and used flags.
    game::touchList();
    const game::TouchStatics& touch = game::touchStatics();
    EXPECT_EQ(touch.s_menuSelection, 1);
    EXPECT_EQ(touch.s_listTouchTapped, 1);
    EXPECT_EQ(touch.s_listTouchPressed, 1);
    EXPECT_EQ(touch.s_touchUsed, 1);
}

TEST_F(TouchTest, SplitMenuIndexDividesByTheItemCount) {
    struct Case {
        std::int32_t count, v, answer, selection;
    };
    // The answer is v / count, or count when that quotient is 0. The selection is v % count,
    // truncating toward zero. For example, 12 with 5 gives 2 and 2, 4 gives 5 and 4, and -3 gives
    // 5 and -3. A count of 0 answers 0 and leaves v as the selection.
    const Case cases[] = {
        {5, 12, 2, 2}, {5, 5, 1, 0}, {5, 4, 5, 4}, {0, 12, 0, 12}, {5, -3, 5, -3},
    };
    for (const Case& c : cases) {
        game::resetMenu(c.count);
        EXPECT_EQ(game::splitMenuIndex(c.v), c.answer) << c.count << " " << c.v;
        EXPECT_EQ(game::touchStatics().s_menuSelection, c.selection) << c.count << " " << c.v;
    }
}

// What the promotion screen heard, in order.
std::vector<std::string> s_promotion;

TEST_F(TouchTest, EveryPointerEventReachesThePromotionScreenWithTheTurnedPoint) {
    // Each hook records its call and returns 0. Every event reaches the hooks, not only the press.
    s_promotion.clear();
    game::PromotionHooks& promotion = game::seams().promotion;
    promotion.pointerPressed = [](std::int32_t x, std::int32_t y) {
        s_promotion.push_back("pressed " + std::to_string(x) + "," + std::to_string(y));
        return 0;
    };
    promotion.pointerDragged = [](std::int32_t x, std::int32_t y) {
        s_promotion.push_back("dragged " + std::to_string(x) + "," + std::to_string(y));
        return 0;
    };
    promotion.pointerReleased = [](std::int32_t x, std::int32_t y) {
        s_promotion.push_back("released " + std::to_string(x) + "," + std::to_string(y));
        return 0;
    };
    // At touch width 480, turned, (10, y) maps to (y, 470), so the screen gets y as its x and 470
    // as its y.
    game::pointerPressed(10, 20);  // (20, 470)
    game::pointerDragged(10, 200); // (200, 470)
    game::pointerDragged(10, 20);
    game::pointerReleased(10, 300);
    EXPECT_EQ(s_promotion, (std::vector<std::string>{"pressed 20,470", "dragged 200,470", "dragged 20,470",
                                                     "released 300,470"}));
}

} // namespace
