// The head-up display: its elements in their order for the element bits
// of every event type and where each is left out, the values and places
// they draw (the splits, shown through a race: HudAsSeenTest), the item
// panel's tables, the shake, the lap box's pixels and a frame without new
// objects; and, on stand-in sprites, the held HUD button's highlight.

#include "game/racepaint/Hud.h"
#include "game/race/state/ScreenShake.h"

#include "classlib/io/ByteArrayInputStream.h"
#include "classlib/lang/StringBuffer.h"
#include "game/framework/GameGraphics.h"
#include "game/framework/Touch.h"
#include "game/race/assembly/RaceSetup.h"
#include "game/race/sim/CarPhysics.h"
#include "game/race/sim/EventGoals.h"
#include "game/race/sim/HudState.h"
#include "game/race/sim/RaceEntity.h"
#include "game/race/sim/RacePlacement.h"
#include "game/racepaint/HudText.h"
#include "game/sprite/Font.h"
#include "game/sprite/TextLayout.h"
#include "game/ui/MenuPaint.h"
#include "platform/lcdui/Graphics.h"
#include "platform/lcdui/Image.h"
#include "runtime/Runtime.h"
#include "tests/classlib/ClassLibraryFixture.h"
#include "tests/game/framework/TouchFixture.h"
#include "tests/game/racepaint/HudFixture.h"
#include "tools/datakit/TextTable.h"

#include <algorithm>
#include <array>
#include <climits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using hud_testing::HudTest;
using testing_support::DrawingLog;

// Which element a described call begins, or "" for the calls inside one.
std::string elementOf(const std::string& line) {
    auto has = [&](const char* part) { return line.find(part) != std::string::npos; };
    if (line.starts_with("frame 63:"))
        return "strip";
    if (line.starts_with("frame 12:") && has("@540,"))
        return "place";
    if (line.starts_with("frame 12:") && has("@440,"))
        return "laps";
    if (line.starts_with("text 'T45'"))
        return "box";
    if (line.starts_with("frame 30:6 "))
        return "gauge";
    if (line.starts_with("text") && has("@320,12 "))
        return "times";
    if (line.starts_with("text") && has("@300,12 "))
        return "numbers";
    if (line.starts_with("frame 14:9 "))
        return "big";
    if (line.starts_with("text 'T46'"))
        return "two";
    if (line.starts_with("text 'T48"))
        return "number";
    if (line.starts_with("frame 39:"))
        return "notice";
    if (line.starts_with("text") && has("@145,"))
        return "split";
    if (line.starts_with("frame 26:18 "))
        return "item";
    return "";
}

std::string without(const std::string& elements, std::initializer_list<const char*> dropped) {
    std::istringstream in(elements);
    std::string out, word;
    while (in >> word)
        if (std::none_of(dropped.begin(), dropped.end(), [&](const char* d) { return word == d; }))
            out += (out.empty() ? "" : " ") + word;
    return out;
}

struct HudPaintTest : HudTest {
    HudPaintTest() {
        game::raceEntityStatics().s_splitShown = 0;
        player->m_itemSlot = 2;
        player->m_heldItem = 1;
    }

    // One painted frame as the view pass frames the painter.
    static void frame() {
        game::hudViewPass();
        game::paintHud();
        game::hudClosingPass();
    }

    std::string elementsDrawn() {
        DrawingLog log;
        game::paintHud();
        std::string out;
        for (const std::string& line : described(log)) {
            const std::string element = elementOf(line);
            if (!element.empty() && !out.ends_with(element))
                out += (out.empty() ? "" : " ") + element;
        }
        return out;
    }
    std::vector<std::string> drawn() {
        DrawingLog log;
        game::paintHud();
        return described(log);
    }
    static bool contains(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

// Each event type's display as the race's set-up makes it, in the race, in
// the states around it, and in the guided race (set up as the race menu
// sets it up).
TEST_F(HudPaintTest, EachEventTypesElementsComeInOrderAndOnlyWhereTheyBelong) {
    struct Row {
        game::EventType type;
        std::int32_t bits;
        const char* elements;
    };
    using game::EventType;
    const Row rows[] = {
        {EventType::Laps, 0x19002F, "strip place laps gauge split item"},
        {EventType::Distance, 0x190826, "gauge two split item"},
        {EventType::Collection, 0x100226, "box item"},
        {EventType::Score, 0x191086, "gauge numbers number split item"},
        {EventType::StopAndGo, 0x1A0020, "gauge notice two item"},
        {EventType::Points, 0x1D002F, "strip place laps gauge number split item"},
        {EventType::Guided, 0x19002F, "strip place laps gauge split item"},
        {EventType::Section, 0x110446, "times big split item"},
        {EventType::StopZone, 0x110146, "times big split item"},
        {EventType::SecondSection, 0x12046, "times big split"},
        {EventType::StateJudged, 0x4000, ""},
        {EventType::Sprint, 0x118006, "split item"},
        {EventType::OpenDistance, 0x1002F, "strip place laps split"},
    };
    for (const Row& row : rows) {
        showHudOf(row.type);
        ASSERT_EQ(game::hudStatics().s_hudFlags, row.bits) << row.type;
        for (game::State state : {game::State::Race, game::State::RaceCountdown, game::State::PauseMenu,
                                  game::State::RaceResults}) {
            racepaint_testing::enterState(state);
            const std::string expected = state == game::State::Race
                                             ? row.elements
                                             : without(row.elements, {"big", "two", "number", "notice"});
            EXPECT_EQ(elementsDrawn(), expected) << std::hex << row.bits << std::dec << " in state " << state;
        }
    }
    racepaint_testing::enterState(game::State::Race);
    game::setupMode6Event();
    ASSERT_TRUE(game::guidedMode());
    for (const Row& row : rows) {
        showHudOf(row.type);
        EXPECT_EQ(elementsDrawn(), without(row.elements, {"strip", "place", "laps", "gauge"}))
            << std::hex << row.bits << " in the guided race";
    }
}

TEST_F(HudPaintTest, HiddenDisplayDrawsNothingButTakesTheShakeBack) {
    // The points race's display as its set-up makes it, before its intro.
    std::int32_t kind = 0;
    std::int32_t elements = 0;
    game::hudLayoutOf(game::EventType::Points, kind, elements);
    game::initHud(kind, elements);
    ASSERT_EQ(game::hudStatics().s_hudPhase, 0);
    game::setShakeOffset(5, -3);
    ASSERT_EQ(screen.graphics->getTranslateX(), 5);
    EXPECT_EQ(elementsDrawn(), "");
    EXPECT_EQ(screen.graphics->getTranslateX(), 5) << "a paint leaves the Graphics as it found it";
    game::hudClosingPass();
    EXPECT_EQ(game::shakeStatics().s_shakeX, 0);
    EXPECT_EQ(game::shakeStatics().s_shakeY, 0);
    EXPECT_EQ(screen.graphics->getTranslateX(), 0);
    EXPECT_EQ(screen.graphics->getTranslateY(), 0);

    // Shown, the display is drawn where it would be without the shake.
    showHudOf(game::EventType::Laps);
    game::setShakeOffset(7, 4);
    const std::vector<std::uint16_t> before = screen.pixels();
    game::paintHud();
    EXPECT_NE(screen.at(12, 2), before[640 * 2 + 12]) << "the strip's first icon at (10, 1) of the screen";
}

// The lap race's display shows the racers, the place and the laps; the
// collection's the collected box.
TEST_F(HudPaintTest, PlaceLapsAndCollectedBoxShowTheRaceValues) {
    // The player passes the car ahead of it but not the leader, and the
    // race's ranking gives it second place.
    racepaint_testing::drive(player, 1);
    game::moveOnTrack(player, game::kSegmentLength / 2);
    game::rankRacers();
    ASSERT_EQ(player->m_racePosition, 1);
    player->m_collected = 3;
    std::vector<std::string> lines = drawn();
    EXPECT_TRUE(contains(lines, "frame 63:4 @10,1")) << "a computer car shows its car type";
    EXPECT_TRUE(contains(lines, "frame 63:6 @90,1"))
        << "the player shows its car type too, not its driver kind, in its place in the strip";
    EXPECT_TRUE(contains(lines, "frame 63:5 @170,1")) << "the car the player passed is last";
    EXPECT_TRUE(contains(lines, "frame 12:1 @540,106"));
    EXPECT_TRUE(contains(lines, "frame 15:18 @540,106"));
    HudTest::event(game::EventType::Collection, {10, 60000, 600000, 30000, 3});
    showHudOf(game::EventType::Collection);
    lines = drawn();
    EXPECT_TRUE(contains(lines, "text '3/10' @225,53 a3 p0"));
    DrawingLog log;
    game::paintHud();
    std::vector<std::string> fills;
    for (const game::DrawRecord& r : log.outer(game::DrawCall::FillRect))
        fills.push_back(DrawingLog::line(r).substr(0, DrawingLog::line(r).find(" clip")) + " " +
                        DrawingLog::line(r).substr(DrawingLog::line(r).find("colour")));
    EXPECT_TRUE(contains(fills, "fillRect 175 35 100 36 colour ffffff"));
    EXPECT_TRUE(contains(fills, "fillRect 177 37 96 32 colour 000000"));

    // The laps on the grid, past the line and on to the finish of the
    // three: the lap after the last shows the last.
    struct Lap {
        std::int32_t segments, lap, frame;
    };
    HudTest::event(game::EventType::Laps, {10, 60000, 600000, 30000, 3});
    showHudOf(game::EventType::Laps);
    game::placeRacersOnGrid();
    for (const Lap& c : {Lap{0, 0, 0}, Lap{kLineCrossing, 1, 0}, Lap{2 * hud_testing::kRingSegments, 3, 2},
                         Lap{hud_testing::kRingSegments, 4, 2}}) {
        racepaint_testing::drive(player, c.segments);
        ASSERT_EQ(player->m_lap, c.lap);
        EXPECT_TRUE(contains(drawn(), "frame 12:" + std::to_string(c.frame) + " @440,106"))
            << "lap " << c.lap;
    }
}

TEST_F(HudPaintTest, TheLapBoxesAreFilledInTheirBlue) {
    racepaint_testing::drive(player, hud_testing::kRingSegments);
    ASSERT_EQ(player->m_lap, 2);
    game::paintHud();
    // The label's box: left of the lap's frame by the label's width + 6.
    game::ASprite* font = game::loadedFont(2);
    game::measureString(font, game::getString(30), nullptr);
    const std::int32_t w1 = game::fontStatics().s_textWidth + 6;
    const std::int32_t h = game::fontStatics().s_textHeight;
    const std::int32_t top = 106 - hud_testing::standInHeight(1) / 2 - (h + 4) / 2;
    const std::int32_t left = 440 - hud_testing::standInWidth(1) - w1;
    EXPECT_EQ(screen.at(left + 1, top + 2), sprite_testing::on565(0x6088C8));
    EXPECT_EQ(screen.at(left, top + 2), sprite_testing::on565(0xFFFFFF));
}

// The lap counter copies its boxed labels from a picture painted once:
// over any background, on every lap (the lap's frame moves the boxes) and
// for another race's lap count (which paints the picture again), the
// screen holds what painting each box and text leaves (as the counter
// does while a drawing tap listens).
TEST_F(HudPaintTest, TheLapBoxesPictureGivesThePixelsOfThePaintedBoxes) {
    const game::HudPaintStatics& kept = game::hudPaintStatics();
    auto paintedOver = [&](std::int32_t background, bool painted) {
        screen.graphics->setColor(background);
        screen.graphics->fillRect(0, 0, racepaint_testing::kScreenWidth, racepaint_testing::kScreenHeight);
        std::optional<DrawingLog> log;
        if (painted)
            log.emplace();
        game::paintHud();
        return screen.pixels();
    };
    auto samePixels = [&](const std::string& where) {
        for (const std::int32_t background : {0x000000, 0xFFFFFF, 0x6088C8, 0x8040F0}) {
            const std::vector<std::uint16_t> copied = paintedOver(background, false);
            ASSERT_NE(kept.s_lapBoxPicture, nullptr) << where;
            EXPECT_EQ(copied, paintedOver(background, true)) << where << ", background " << background;
        }
    };
    for (const std::int32_t lap : {2, 3}) {
        racepaint_testing::drive(player, hud_testing::kRingSegments);
        ASSERT_EQ(player->m_lap, lap);
        samePixels("lap " + std::to_string(lap));
    }
    HudTest::event(game::EventType::Laps, {10, 60000, 600000, 30000, 12});
    const std::vector<std::uint16_t> threeLaps = paintedOver(0x000000, true);
    game::setupRace();
    ASSERT_EQ(game::raceStatics().s_laps, 12);
    showHudOf(game::EventType::Laps);
    ASSERT_NE(paintedOver(0x000000, true), threeLaps) << "the count shows the laps";
    // A picture kept from the 3 laps would show "/3" where "/12" is painted.
    samePixels("12 laps");
}

TEST_F(HudPaintTest, GaugeTargetsAndBigTimesFormatTheirValues) {
    // The target times of a section and the target numbers of a score
    // event, each event's display as its set-up makes it.
    HudTest::event(game::EventType::Section, {60000, 600000, 3000});
    showHudOf(game::EventType::Section);
    std::vector<std::string> lines = drawn();
    for (const char* line : {"text '1:00.000' @320,12 a24 p1", "text '10:00.000' @320,37 a24 p1",
                             "text '0:03.000' @320,62 a24 p1", "frame 14:6 @200,10", "frame 14:8 @200,60"})
        EXPECT_TRUE(contains(lines, line)) << line;
    HudTest::event(game::EventType::Score, {60000, 600000, 3000});
    showHudOf(game::EventType::Score);
    lines = drawn();
    for (const char* line : {"text '60,000' @300,12 a24 p1", "text '600,000' @300,37 a24 p1",
                             "text '3000' @300,62 a24 p1", "frame 14:6 @200,10", "frame 14:8 @200,60"})
        EXPECT_TRUE(contains(lines, line)) << line;

    // 12.5 s cut at the point: the stop zone keeps it with the fraction.
    game::EventGoalStatics& goals = game::eventGoalStatics();
    goals.s_stopZoneClock = goals.s_sectionClock = goals.s_section2Clock = 12 * 4096 + 2048;
    struct Cut {
        game::EventType type;
        const char *left, *right;
    };
    for (const Cut& c :
         {Cut{game::EventType::StopZone, "0:12", ".500"}, Cut{game::EventType::Section, "0:12.", "500"},
          Cut{game::EventType::SecondSection, "0:12.", "500"}}) {
        HudTest::event(c.type);
        showHudOf(c.type);
        lines = drawn();
        EXPECT_TRUE(contains(lines, std::string("text '") + c.left + "' @25,135 a20 p1")) << c.type;
        EXPECT_TRUE(contains(lines, std::string("text '") + c.right + "' @63,135 a20 p1")) << c.type;
    }

    // The gauge fills 9.9 pixels an object; in the guided race (set up as
    // the race menu sets it up) it sits higher.
    game::hudStateStatics().s_collectedShown = 10;
    struct Gauge {
        bool guided;
        game::State state;
        std::int32_t top;
    };
    for (const Gauge& c :
         {Gauge{false, game::State::Race, 90}, Gauge{true, game::State::Race, 67},
          Gauge{true, game::State::PauseMenu, 67}, Gauge{true, game::State::RaceResults, 90}}) {
        if (c.guided && !game::guidedMode())
            game::setupMode6Event();
        racepaint_testing::enterState(c.state);
        DrawingLog log;
        game::paintHudCollectedGauge();
        const std::int32_t barY = hud_testing::standInHeight(17) + c.top + 4;
        bool clipped = false;
        for (const game::DrawRecord& r : log.outer(game::DrawCall::PaintFrame))
            if (r.args[0] == 7)
                clipped = r.args[2] == barY && r.clip == std::array<std::int32_t, 4>{10, barY, 99, 10};
        EXPECT_TRUE(clipped) << "guided " << c.guided << " state " << c.state;
        EXPECT_EQ(screen.graphics->getClipWidth(), 640);
        EXPECT_TRUE(contains(described(log), "frame 30:17 @10," + std::to_string(c.top)));
    }
}

TEST_F(HudPaintTest, TheItemPanelShowsTheSlotIconAndNameInsideItsTables) {
    player->m_itemSlot = 2;
    player->m_itemTimer = 0;
    std::vector<std::string> lines = drawn();
    EXPECT_TRUE(contains(lines, "frame 26:18 @540,375"));
    EXPECT_TRUE(contains(lines, "frame 26:2 @555,390"));
    EXPECT_TRUE(contains(lines, "text 'T84' @440,112 a17 p0"));

    // Dimmed while the car has a target: the slot's frame rectangle.
    player->m_hasTarget = 1;
    DrawingLog log;
    game::paintHud();
    ASSERT_EQ(log.outer(game::DrawCall::FillRectAlpha).size(), 1U);
    EXPECT_EQ(DrawingLog::call(log.outer(game::DrawCall::FillRectAlpha)[0]),
              "fillRectAlpha 540 375 " + std::to_string(hud_testing::standInWidth(18)) + " " +
                  std::to_string(hud_testing::standInHeight(18)));
    EXPECT_EQ(static_cast<std::uint32_t>(game::graphicsStatics().s_fillColour), 0xBB100000u);
    player->m_hasTarget = 0;

    // Item 8 by driver kind; kinds, items and names outside the tables draw no icon.
    struct Icon {
        std::int32_t slot, kind;
        const char* icon;
    };
    for (const Icon& c :
         {Icon{8, 0, "frame 26:8 @555,390"}, Icon{8, 5, "frame 26:25 @555,390"}, Icon{8, 6, nullptr},
          Icon{8, -1, nullptr}, Icon{9, 0, nullptr}, Icon{-7, 0, nullptr}}) {
        player->m_itemSlot = c.slot;
        player->m_driverKind = c.kind;
        lines = drawn();
        const bool anyIcon = std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
            return l.find("@555,390") != std::string::npos;
        });
        if (c.icon)
            EXPECT_TRUE(contains(lines, c.icon)) << c.slot << " kind " << c.kind;
        else
            EXPECT_FALSE(anyIcon) << c.slot << " kind " << c.kind;
    }

    // An empty slot whose item is spent empties in the view pass; an offer
    // blinks and its time runs down after the paint.
    player->m_itemSlot = 3;
    player->m_heldItem = -1;
    player->m_offeredItem = 5;
    player->m_offerTimer = 4096;
    game::raceStatics().s_raceFrameTime = 100;
    game::hudViewPass();
    EXPECT_EQ(player->m_itemSlot, -1);
    game::loopStatics().s_paintCount = 1;
    EXPECT_TRUE(contains(drawn(), "frame 26:5 @555,390"));
    game::loopStatics().s_paintCount = 2;
    lines = drawn();
    EXPECT_TRUE(contains(lines, "frame 26:18 @540,375"));
    EXPECT_FALSE(contains(lines, "frame 26:5 @555,390"));
    game::hudClosingPass();
    EXPECT_EQ(player->m_offerTimer, 3996);
}

// A text drawn again as it was comes from its kept picture: over any
// background the screen, the measure and the Graphics' colour are what
// painting its glyphs leaves (as they paint while a drawing tap listens),
// for texts of each anchor and palette, and after its palette's colours
// change in place.
TEST_F(HudPaintTest, KeptTextsGiveThePixelsOfTheTextsPainted) {
    struct Case {
        const char* text;
        std::int32_t palette, x, y, anchor;
    };
    const Case cases[] = {{"12 345", 0, 100, 50, game::kAnchorTopLeft},
                          {"9:59.99", 1, 320, 200, game::kAnchorTopRight},
                          {"A B", 0, 639, 470, game::kAnchorCentre}};
    struct Drawn {
        std::vector<std::uint16_t> pixels;
        std::int32_t width, height, colour;
        bool operator==(const Drawn&) const = default;
    };
    auto drawOver = [&](const Case& c, std::int32_t background, bool painted) {
        screen.graphics->setColor(background);
        screen.graphics->fillRect(0, 0, racepaint_testing::kScreenWidth, racepaint_testing::kScreenHeight);
        screen.graphics->setColor(0x123456);
        std::optional<DrawingLog> log;
        if (painted)
            log.emplace();
        game::drawHudString(game::kLabelFont, c.palette, rt::String::newFromCString(c.text), c.x, c.y,
                            c.anchor);
        const game::FontStatics& f = game::fontStatics();
        return Drawn{screen.pixels(), f.s_textWidth, f.s_textHeight, screen.graphics->getColor()};
    };
    auto samePixels = [&](const std::string& where) {
        for (const Case& c : cases)
            for (const std::int32_t background : {0x000000, 0xFFFFFF, 0x6088C8, 0x8040F0})
                EXPECT_TRUE(drawOver(c, background, false) == drawOver(c, background, true))
                    << where << ": '" << c.text << "' over " << background;
        EXPECT_EQ(game::keptTextPictures(), static_cast<std::int32_t>(std::size(cases))) << where;
    };
    samePixels("kept");
    game::ASprite* font = game::loadedFont(game::kLabelFont);
    for (const std::int32_t palette : {0, 1}) {
        auto* colours = static_cast<rt::IntArray*>(rt::ObjectArray::get(font->m_palettes, palette));
        for (std::int32_t k = 0; k < colours->length(); ++k)
            rt::IntArray::set(colours, k, rt::IntArray::get(colours, k) ^ 0x00FF8040);
    }
    samePixels("palettes changed");
}

TEST_F(HudPaintTest, ALabelledNumberIsTakenAsTheSharedBufferAppendsIt) {
    // The gauge's "label + count" written straight into the taken text: the
    // units of the buffer's two appends, signs and the widest values
    // included, a null label as "null", and a text past the capacity cut
    // where the buffer's take cuts it.
    const std::string longLabel(game::kHudTextCapacity - 3, 'x');
    rt::String* labels[] = {rt::String::newFromCString("x"), nullptr, rt::String::newFromCString(""),
                            rt::String::newFromCString(longLabel.c_str())};
    for (rt::String* label : labels) {
        for (const std::int32_t value : {0, 7, -1, 10, -305, 1234567, INT_MAX, INT_MIN}) {
            lib::StringBuffer* text = game::clearedHudBuffer();
            text->append(label);
            text->append(value);
            const std::int32_t appended = game::takeHudBuffer();
            const std::u16string expected(
                rt::CharArray::span(game::hudTextStatics().s_hudChars, 0, appended).data(),
                static_cast<std::size_t>(appended));
            const std::int32_t taken = game::takeLabelledNumber(label, value);
            const std::u16string got(rt::CharArray::span(game::hudTextStatics().s_hudChars, 0, taken).data(),
                                     static_cast<std::size_t>(taken));
            EXPECT_EQ(got, expected) << (label ? label->toUtf8() : "null") << " " << value;
            EXPECT_EQ(game::hudTextStatics().s_hudLength, taken);
        }
    }
}

// Every event type's display.
TEST_F(HudPaintTest, AHundredFramesMakeNoObject) {
    player->m_offeredItem = -1;
    for (std::int32_t type = 0; type <= game::eventTypeNumber(game::EventType::OpenDistance); ++type) {
        HudTest::event(game::eventTypeFromNumber(type), {10, 60000, 600000, 30000, 3});
        showHudOf(game::eventTypeFromNumber(type));
        frame(); // the shared text buffer grows once
        const std::size_t objects = runtime.getObjectManager().objectCount();
        for (std::int32_t i = 0; i < 100; ++i)
            frame();
        EXPECT_EQ(runtime.getObjectManager().objectCount(), objects) << "event type " << type;
    }
}

// A frame whose modules blend straight from their pixels is drawn over the
// part of each that its blend changes: over any background, cut by the
// clip and by the screen's edges, a module with margins of alpha 0 around
// translucent, opaque and nearly clear entries, and one of nothing but
// alpha 0, leave the pixels the frame's paint leaves (as it paints while a
// drawing tap listens).
TEST_F(HudPaintTest, AFramesPlainModulesGiveThePixelsOfTheFramesPaint) {
    datakit::SpriteModel model =
        sprite_testing::paletteModel({0x00000000u, 0x80FF8040u, 0xFF2040C0u, 0x01FFFFFFu});
    // 9 x 7: two clear rows on top and one below, a clear column on the left
    // and two on the right.
    std::vector<std::uint8_t> indexes(9 * 7, 0);
    for (std::int32_t y = 2; y < 6; ++y)
        for (std::int32_t x = 1; x < 7; ++x)
            indexes[static_cast<std::size_t>(y * 9 + x)] = static_cast<std::uint8_t>(1 + (x + y) % 3);
    model.modules.push_back({.type = 0, .width = 9, .height = 7, .params = {}});
    model.pixels->indexes.push_back(indexes);
    sprite_testing::addFlatModule(model, 5, 4, 0);
    sprite_testing::addFrame(
        model, {{.module = 0, .x = 3, .y = -2, .flags = 0}, {.module = 1, .x = -4, .y = 6, .flags = 0}});
    game::ASprite* sprite = sprite_testing::loadSprite(datakit::writeSprite(model));
    ASSERT_NE(sprite->m_hasTransparency, 0);
    rt::Array::setRef(game::startupStatics().s_sprites, game::kCoinSprite, sprite);
    using racepaint_testing::kScreenHeight;
    using racepaint_testing::kScreenWidth;
    struct Place {
        std::int32_t x, y;
        std::array<std::int32_t, 4> clip;
    };
    const Place places[] = {{20, 30, {0, 0, kScreenWidth, kScreenHeight}},
                            {-6, -1, {0, 0, kScreenWidth, kScreenHeight}},
                            {kScreenWidth - 9, kScreenHeight - 4, {0, 0, kScreenWidth, kScreenHeight}},
                            {20, 30, {25, 29, 3, 3}},
                            {20, 30, {0, 0, 26, kScreenHeight}}};
    auto painted = [&](const Place& p, std::int32_t background, bool tapped) {
        platform::javax_microedition_lcdui_Graphics* g = screen.graphics;
        g->setClip(0, 0, kScreenWidth, kScreenHeight);
        g->setColor(background);
        g->fillRect(0, 0, kScreenWidth, kScreenHeight);
        game::setClip(g, p.clip[0], p.clip[1], p.clip[2], p.clip[3]);
        std::optional<DrawingLog> log;
        if (tapped)
            log.emplace();
        game::paintBlendedRaceFrame(game::kCoinSprite, 0, p.x, p.y);
        return screen.pixels();
    };
    for (const Place& p : places) {
        for (const std::int32_t background : {0x000000, 0xFFFFFF, 0x8040F0}) {
            const std::vector<std::uint16_t> drawn = painted(p, background, false);
            EXPECT_EQ(drawn, painted(p, background, true))
                << "at " << p.x << "," << p.y << " clip " << p.clip[0] << "," << p.clip[1] << " over "
                << background;
        }
    }
    EXPECT_NE(game::hudPaintStatics().s_shownPixels, nullptr) << "the modules were drawn from their pixels";
}

// With a text table read in, whose texts are decoded on every call, the
// display's labels are decoded once for the table: a hundred frames make
// no object, and after another table is read in its labels are the ones
// drawn.
TEST_F(HudPaintTest, LabelsOfATableReadInAreDecodedOnceAndFollowTheTableLoaded) {
    auto readTable = [](const std::u16string& lapLabel) {
        std::vector<std::u16string> texts;
        for (std::int32_t i = 0; i < hud_testing::kTexts; ++i) {
            std::u16string text = i == 81 ? u"," : u"T";
            for (const char c : i == 81 ? std::string() : std::to_string(i))
                text += static_cast<char16_t>(c);
            texts.push_back(i == game::kLapText ? lapLabel : text);
        }
        const datakit::Bytes entry = datakit::writeTextTable(texts);
        auto* in = rt::make<lib::java_io_ByteArrayInputStream>(testing_support::byteArray(entry));
        return game::readTextPack(in, 0, static_cast<std::int32_t>(entry.size()));
    };
    auto labelsDrawn = [&] {
        std::vector<std::string> labels;
        for (const std::string& line : drawn())
            if (line.starts_with("text '") && !line.starts_with("text 'x"))
                labels.push_back(line.substr(0, line.find(" @")));
        return labels;
    };
    game::unloadAllTexts();
    ASSERT_TRUE(readTable(u"LAP"));
    ASSERT_EQ(game::textStatics().s_textCache, nullptr);
    frame(); // the shared text buffer grows once
    const std::size_t objects = runtime.getObjectManager().objectCount();
    for (std::int32_t i = 0; i < 100; ++i)
        frame();
    EXPECT_EQ(runtime.getObjectManager().objectCount(), objects);
    const std::vector<std::string> first = labelsDrawn();
    EXPECT_TRUE(contains(first, "text 'LAP'")) << testing::PrintToString(first);
    EXPECT_TRUE(contains(first, "text 'T84'")) << testing::PrintToString(first);

    ASSERT_TRUE(readTable(u"RUNDE"));
    const std::vector<std::string> second = labelsDrawn();
    EXPECT_TRUE(contains(second, "text 'RUNDE'")) << testing::PrintToString(second);
    EXPECT_FALSE(contains(second, "text 'LAP'")) << testing::PrintToString(second);
    game::unloadAllTexts();
    EXPECT_FALSE(contains(labelsDrawn(), "text 'RUNDE'")) << "no table, no label";
}

using HudButtonTest = framework_testing::TouchTest;

// The bounding box {x, y, w, h} of the pixels of `image` whose RGB is
// `rgb`; all 0 when there is none.
std::array<std::int32_t, 4> boxOf(platform::javax_microedition_lcdui_Image* image, std::int32_t rgb) {
    const std::int32_t width = image->getWidth();
    const std::int32_t height = image->getHeight();
    rt::IntArray* argb = rt::newIntArray(width * height);
    image->getRGB(argb, 0, width, 0, 0, width, height);
    std::int32_t left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            if ((rt::IntArray::get(argb, y * width + x) & 0xFFFFFF) != rgb)
                continue;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0)
        return {0, 0, 0, 0};
    return {left, top, right - left + 1, bottom - top + 1};
}

// Sprite 26 frame 18 is 44 x 22: the HUD button is (540, 375, 44, 22).
TEST_F(HudButtonTest, TheHeldHudButtonGetsATranslucentFillOnePixelBeyondItsZone) {
    using Image = platform::javax_microedition_lcdui_Image;
    Image* screen = Image::createImage(640, 480);
    platform::javax_microedition_lcdui_Graphics* graphics = screen->getGraphics();
    game::loopStatics().s_graphics = graphics;
    // The fill's own colour, 0xFF0000, has an alpha of 0 and shows nothing.
    // setFillColor keeps the tile image it made for an unchanged colour, so
    // an opaque green image put in its place shows where the fill goes.
    game::setFillColor(0xFF0000);
    rt::IntArray* green = rt::newIntArray(16 * 16);
    for (std::int32_t& pixel : rt::IntArray::span(green))
        pixel = static_cast<std::int32_t>(0xFF00FF00);
    game::graphicsStatics().s_fillTileImage = Image::createRGBImage(green, 16, 16, true);

    pressAt(539, 380);
    game::paintHudButtons();
    EXPECT_EQ(boxOf(screen, 0x00FF00), (std::array<std::int32_t, 4>{0, 0, 0, 0})) << "off the button";
    pressAt(584, 397);
    game::paintHudButtons();
    EXPECT_EQ(boxOf(screen, 0x00FF00), (std::array<std::int32_t, 4>{539, 374, 46, 24}));
    EXPECT_EQ(graphics->getClipWidth(), 640) << "the clip is given back";
    EXPECT_EQ(game::graphicsStatics().s_fillColour, 0xFF0000);
    game::loopStatics().s_graphics = nullptr;
}

} // namespace
