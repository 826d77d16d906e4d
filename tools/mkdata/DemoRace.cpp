// The demo set's race data: six tracks laid out by code (closed rings of
// straights, bends, hills and a ramp, each with its own sky, fog, verges,
// kerbs, walls, banks, section models, scenery and race objects, a mountain
// bend, a creek under a bridge, and on the mesa a wash and a ravine), the game
// tables with the racer records and
// six race rows, the racers, a three-lap race of six cars on every track,
// and the track zones.
//
// Everything comes from fixed tables and integer arithmetic, so every run
// writes the same bytes.

#include "game/framework/States.h"
#include "game/race/data/EventRowLayout.h"
#include "game/race/data/EventType.h"
#include "game/race/data/TriggerCodeLayout.h"
#include "game/racepaint/SectionModelLayout.h"
#include "tools/datakit/EventPackWriter.h"
#include "tools/datakit/GameTablesWriter.h"
#include "tools/datakit/PackWriter.h"
#include "tools/datakit/RacePictures.h"
#include "tools/datakit/RacerWriter.h"
#include "tools/datakit/TrackRing.h"
#include "tools/datakit/TrackRoadside.h"
#include "tools/datakit/TrackWriter.h"
#include "tools/datakit/TriggerCodes.h"
#include "tools/datakit/ZoneWriter.h"
#include "tools/mkdata/DemoSet.h"

#include <cmath>
#include <numbers>
#include <tuple>

namespace mkdata {

namespace {

// One stretch of a track: `segments` segments bending `curve` degrees each
// and climbing `slope` degrees each.
struct Stretch {
    int segments;
    int curve;
    int slope;
};

// A track's look. The verges alternate between their two shades segment by
// segment; the kerbs and the walls alternate the same way.
struct TrackLook {
    std::uint32_t sky, fog, ground, road;
    std::array<std::uint32_t, 2> verge, kerb, wall;
    // Where the fog starts (depth units; the fog is full at 15360).
    std::uint16_t fogStart;
    // Whether the ground beside the straights is banked.
    bool banked;
};

// What crosses a track's road besides its ramp, bits of a plan's
// `crossings`: a dry wash whose gravel covers the road for a segment (both
// lanes taken off: the ground runs across where the road was), and a
// ravine the road leaps from the ramp's lip (a gap segment, which the race
// paints as the ravine's depth across the view and which a car that lands
// in falls into).
enum Crossing : unsigned { kWash = 1, kRavine = 2 };

struct TrackPlan {
    const char* name;
    TrackLook theme;
    std::uint16_t halfWidth;
    int lanes;
    std::vector<Stretch> stretches;
    // The lap times of the first three places, in whole seconds: the track's
    // reference lap and the time trial's medals, the first of which the event
    // screen names as the time to beat. The tour's test driver, alone on the
    // track, beats it by a second or two; the third is about 9 % slower than
    // that driver's lap. A player who leaves the car alone takes half as long
    // again or more and wins nothing.
    std::array<std::uint8_t, 3> targetSeconds;
    unsigned crossings = 0;
};

// The bends of each plan add up to one full turn, so each ring closes.
const std::vector<TrackPlan>& plans() {
    static const std::vector<TrackPlan> s_plans = {
        {"Dune Loop",
         {0xF2C48A,
          0xF6DDB0,
          0xD9A441,
          0x6E6259,
          {0xC8B27A, 0xB89E62},
          {0xD02020, 0xF0F0F0},
          {0xB07040, 0x8E5A34},
          9000,
          true},
         900,
         3,
         {{60, 0, 0}, {30, 3, 1}, {40, 0, -1}, {45, 2, 0}, {50, 0, 2}, {30, 3, -2}, {60, 0, 0}, {45, 2, 0}},
         {74, 76, 79}},
        {"Glass Canyon",
         {0x9CC7E8,
          0xC4DCEE,
          0x8C5A3C,
          0x5A5652,
          {0x7A4A30, 0x6A3E28},
          {0x2050C0, 0xF0F0F0},
          {0xA0522D, 0x7F4125},
          7000,
          false},
         700,
         2,
         {{40, 0, 0}, {20, -4, 2}, {30, 5, 0}, {50, 0, -2}, {36, 5, 1}, {25, -2, 0}, {40, 4, -1}, {30, 0, 0}},
         {56, 58, 60}},
        {"Salt Flats",
         {0xE6EEF2,
          0xF4F6F8,
          0xF0EFE6,
          0x77777A,
          {0xDADAD2, 0xC8C8BE},
          {0x202020, 0xF0F0F0},
          {0x9090A0, 0x7A7A88},
          12000,
          false},
         1100,
         4,
         {{120, 0, 0}, {60, 3, 0}, {120, 0, 0}, {60, 3, 0}},
         {75, 78, 80}},
        {"Oasis Ridge",
         {0xF7D59C,
          0xE8E0B8,
          0x6E9E4A,
          0x625A50,
          {0x4F7A34, 0x5E8C3E},
          {0xE0A020, 0x305020},
          {0xC8B48C, 0xA8946C},
          8000,
          true},
         800,
         3,
         {{50, 0, 1}, {30, 4, 2}, {40, -3, -1}, {30, 0, -2}, {50, 4, 0}, {40, 4, 1}, {60, 0, 0}, {30, 0, -1}},
         {68, 70, 72}},
        {"Storm Mesa",
         {0x5E6A7A,
          0x7A8490,
          0x8E6A4E,
          0x4E4A48,
          {0x6A503C, 0x5A4432},
          {0xF0D000, 0x202020},
          {0x505860, 0x40484E},
          5000,
          true},
         750,
         2,
         {{35, 0, 3}, {25, 6, 0}, {35, 0, -3}, {30, -4, 1}, {40, 5, -1}, {30, 4, 2}, {45, 0, -2}, {10, 1, 0}},
         {53, 54, 56},
         kWash | kRavine},
        {"Crater Rim",
         {0xD88A5A,
          0xE0A080,
          0x7A6A5E,
          0x58504C,
          {0x9A8474, 0x887262},
          {0xE05010, 0xF0E0D0},
          {0x3A302C, 0x2C2420},
          10000,
          true},
         850,
         3,
         {{45, 2, 0}, {45, 2, 1}, {45, 2, 0}, {45, 2, -1}, {45, 0, 0}, {45, 0, 0}},
         {57, 59, 61}},
    };
    return s_plans;
}

// The section models, which are the track's objects: the start gate, a bend
// sign, a marshal's hut (these three never push a car), a crate and a stack
// of barrels narrowing the road (obstacle boxes: the crate stands on the
// left edge, the barrels come with the event's dynamic entries; either
// placed on the right edge, where a car left to itself runs, holds that car
// there for good), a billboard, the timed
// gate at the road's edges, then the models the dynamic bumps and ramps
// show, the sponsor boards that line the first segments of every straight
// and the sponsor's bridge over the first straight. The billboard, the gate,
// the boards and the bridge have no lateral extent, so they push nothing
// either; the gate's number is the one the race's gate rule reads. The race
// draws no box numbered 3 or less (and a box 3 pushes): those models are
// left empty, and every model a box places is numbered above them; the
// bumps and ramps keep the numbers their triggers draw.
enum SectionModel : int {
    kFirstDrawnModel = 4,
    kBarrels = kFirstDrawnModel,
    kBillboard,
    kGate,
    kBump,
    kRamp,
    kSponsorBoards,
    kSponsorBridge,
    kStartGate,
    kBendSign,
    kHut,
    kCrate,
    // The creek under the road's bridge and the bridge's railings: the
    // creek is drawn lowered under the road, before the road covers it.
    kCreek,
    kCreekRailings,
    kModelCount
};
static_assert(kBump == 7 && kRamp == 8, "the bump and ramp triggers draw models 7 and 8");
static_assert(kCreek == kCreekModel && kCreekRailings == kCreekRailingsModel);

// The sponsor boards stand on the first segments of each straight, on the
// right of the road on the even straights and on the left on the odd ones.
constexpr int kFirstBoardSegment = 1;
constexpr int kBoardSegments = 6;
// The bridge spans the first straight this many segments after its start.
constexpr int kBridgeSegment = 10;
// The start gate's time board: half its width and a digit's, in lateral
// units; the start lights' animation runs over the count's 4001 ms.
constexpr int kTimeBoardHalfWidth = 400;
constexpr int kTimeDigitWidth = 100;
constexpr std::int16_t kStartLightsLength = 4001;

// The dynamic entries of every race, indexed by the dynamic trigger codes.
enum DynamicEntry : int {
    kItemBoxLeft,
    kItemBoxCentre,
    kItemBoxRight,
    kCoinLeft,
    kCoinCentre,
    kCoinRight,
    kTenCoins,
    kLapTwoBoost,
    kLapTwoBump,
    kRampEveryLap,
    kLapThreeHazard,
    kBarrelsEveryLap,
    // The guided race's own: ten-coins beside the centre lane's, so that a
    // car leaving the ramp from any lane lands on one.
    kTenCoinsLeft,
    kTenCoinsRight,
};

std::vector<std::int32_t> dynamicEntries() {
    using datakit::DynamicAction;
    return {
        datakit::dynamicAction(DynamicAction::ItemBox, 0, true, 2, 1),
        datakit::dynamicAction(DynamicAction::ItemBox, 0, true, 3, 3),
        datakit::dynamicAction(DynamicAction::ItemBox, 0, true, 4, 5),
        datakit::dynamicAction(DynamicAction::Coin, 0, true, 2),
        datakit::dynamicAction(DynamicAction::Coin, 0, true, 3),
        datakit::dynamicAction(DynamicAction::Coin, 0, true, 4),
        datakit::dynamicAction(DynamicAction::TenCoins, 0, true, 3),
        datakit::dynamicAction(DynamicAction::Boost, 1, false, 3),
        datakit::dynamicAction(DynamicAction::Bump, 1, false, 4),
        datakit::dynamicAction(DynamicAction::Ramp, 0, true, 3),
        datakit::dynamicAction(DynamicAction::Hazard, 2, false, 2),
        datakit::dynamicBox(kBarrels, 0, true),
    };
}

// A dynamic code belongs to one event variant, and variant v is the event
// of game mode v: each segment keeps two slots per variant, those of the
// lap races (variant 0) holding the track's fixed codes too, so that the
// coins, item boxes and the other dynamic entries lie on the road in every
// mode's race and the guided race has slots of its own.
constexpr int kSlotsPerVariant = 2;
constexpr int kRaceVariants = 6;
constexpr int kTriggerSlots = kSlotsPerVariant * (kRaceVariants + 1);

// What stands on a straight, by its distance from the straight's start.
// The straights take turns at three groups, so every track shows each kind.
struct Placement {
    int offset;
    int slot;
    std::int16_t code;
    // On a straight too short for the offset it stands this many segments
    // before the straight's end instead; 0 leaves it out.
    int fromEnd = 0;
};

std::vector<Placement> straightPlacements(int group) {
    using datakit::TriggerKind;
    auto lane = datakit::laneTrigger;
    auto dynamic = [](int entry) { return datakit::dynamicTrigger(entry, 0); };
    switch (group) {
    case 0:
        return {{4, 1, lane(TriggerKind::Boost, 3)},
                {5, 1, lane(TriggerKind::Boost, 3)},
                {10, 1, dynamic(kCoinLeft)},
                {11, 1, dynamic(kCoinCentre)},
                {12, 1, dynamic(kCoinRight)},
                {18, 0, dynamic(kItemBoxLeft)},
                {18, 1, dynamic(kItemBoxRight)},
                {19, 1, dynamic(kItemBoxCentre)},
                {26, 0, datakit::boxTrigger(kCrate, true)}};
    case 1:
        return {{6, 1, lane(TriggerKind::Bump, 4)},
                {12, 1, dynamic(kTenCoins)},
                {24, 1, dynamic(kLapTwoBoost)},
                {30, 1, dynamic(kLapTwoBump)},
                {36, 0, datakit::boxTrigger(kGate, false), 4}};
    default:
        return {{6, 1, lane(TriggerKind::Hazard, 2)},
                {14, 1, dynamic(kRampEveryLap)},
                {22, 1, dynamic(kBarrelsEveryLap)},
                {28, 1, dynamic(kLapThreeHazard)},
                {34, 0, dynamic(kItemBoxCentre)}};
    }
}

// The creek crosses under the road this many segments into the last long
// straight, on four segments whose first two trigger slots are free.
constexpr int kCreekOffset = 28;
constexpr int kCreekSegments = 4;
constexpr int kCreekStraight = 40;
// The creek's banks reach this far beyond the road's edges; its water
// lies at the lowered model's foot.
constexpr std::int16_t kCreekReach = 6000;

// The stretch whose middle holds the ramp and the rough patch after it:
// the first straight long enough.
constexpr int kRampStretchLength = 40;

datakit::TrackRing ringOf(const TrackPlan& plan) {
    datakit::TrackRing ring;
    bool rampLaid = false;
    for (const Stretch& stretch : plan.stretches) {
        if (stretch.curve > 0) {
            ring.left(stretch.curve * stretch.segments, stretch.segments);
        } else if (stretch.curve < 0) {
            ring.right(-stretch.curve * stretch.segments, stretch.segments);
        } else if (!rampLaid && stretch.segments >= kRampStretchLength) {
            // The ramp and its landing take six segments, the rough patch
            // six; a ravine opens under the ramp's lip, the landing beyond it.
            const int before = stretch.segments / 2;
            ring.straight(before);
            if ((plan.crossings & kRavine) != 0)
                ring.slope(6, 2)
                    .surface(datakit::kSurfaceRamp, 1)
                    .surface(datakit::kSurfaceGap, 1)
                    .straight(2);
            else
                ring.ramp();
            ring.surface(datakit::kSurfaceRough, 6);
            ring.straight(stretch.segments - before - 12);
            rampLaid = true;
        } else {
            ring.straight(stretch.segments);
        }
    }
    return ring;
}

// Where a sponsor board stands: its lateral offset beyond the road edge and
// the heights of its bottom and top edges.
constexpr std::int16_t kBoardLateral = 220;
constexpr std::int16_t kBoardBase = 0;
constexpr std::int16_t kBoardTop = 260;
// The bridge's posts stand this far beyond the road's edges (their inner
// and outer faces), its board's lower edge this high over the road.
constexpr std::int16_t kBridgePostIn = 60;
constexpr std::int16_t kBridgePostOut = 120;
constexpr std::int16_t kBridgeClearance = 620;

// The colour halfway between a track's first verge colour and its fog.
std::uint32_t groundHaze(const TrackLook& theme) {
    std::uint32_t haze = 0;
    for (int shift = 0; shift < 24; shift += 8)
        haze |= ((((theme.verge[0] >> shift) & 0xFF) + ((theme.fog >> shift) & 0xFF)) / 2) << shift;
    return haze;
}

// The wall kinds of every track.
enum WallKindNumber : std::uint8_t {
    kLeftBarrier,
    kRightBarrier,
    kKerbWalls,
    // The rock face on the inside of a mountain bend, with the barrier on
    // its outside.
    kMountainWalls,
};
static_assert(kMountainWalls == kMountainWallKind);

// The bend that climbs through the mountain: the sharpest left bend of the
// plan, the first of the sharpest (its stretch index), or -1 when the plan
// has none. Its inside is a rock face, whose side shows as the road turns
// away beside it.
int mountainBend(const TrackPlan& plan) {
    int bend = -1;
    for (std::size_t i = 0; i < plan.stretches.size(); ++i)
        if (plan.stretches[i].curve > 0 &&
            (bend < 0 || plan.stretches[i].curve > plan.stretches[static_cast<std::size_t>(bend)].curve))
            bend = static_cast<int>(i);
    return bend;
}

// The rock face's height: its side shows where the bend carries the road
// away faster than the view narrows the face, which a lower face does
// sooner.
constexpr std::int16_t kRockHeight = 300;

// The rock of a track's mountain: its ground darkened by `percent`.
std::uint32_t rockShade(const TrackLook& theme, std::uint32_t percent) {
    std::uint32_t rock = 0;
    for (int shift = 0; shift < 24; shift += 8)
        rock |= (((theme.ground >> shift) & 0xFF) * percent / 100) << shift;
    return rock;
}

// Walls line the outside of every bend (kind 0 on the left, 1 on the
// right), the last segment of each run closing it, and the mountain bend
// runs between its rock face and the barrier; the straights of unbanked
// tracks run between walls on both sides (kind 2) every other straight.
// Banks slope the ground on the straights, changing sides straight by
// straight.
datakit::TrackRoadside roadsideOf(const TrackPlan& plan, const std::vector<datakit::TrackSegment>& segments) {
    const TrackLook& theme = plan.theme;
    datakit::TrackRoadside r;
    r.fogStart = theme.fogStart;
    using datakit::wall_bits::kLeft;
    using datakit::wall_bits::kRight;
    r.wallKinds = {{kLeft, 500, theme.wall[0], theme.wall[1]},
                   {kRight, 500, theme.wall[0], theme.wall[1]},
                   {kLeft | kRight, 260, theme.kerb[0], theme.kerb[1]},
                   {kLeft | kRight, kRockHeight, rockShade(theme, 62), rockShade(theme, 54)}};
    const int mountain = mountainBend(plan);
    r.walls.assign(segments.size(), 0);
    if (theme.banked)
        r.banks = std::vector<std::int8_t>(segments.size(), 0);
    std::size_t at = 0;
    int straights = 0;
    for (std::size_t bend = 0; bend < plan.stretches.size(); ++bend) {
        const Stretch& stretch = plan.stretches[bend];
        const auto n = static_cast<std::size_t>(stretch.segments);
        for (std::size_t i = 0; i < n; ++i) {
            const bool last = i + 1 == n;
            if (static_cast<int>(bend) == mountain)
                r.walls[at + i] = datakit::wallByte(kMountainWalls, last);
            else if (stretch.curve != 0)
                r.walls[at + i] = datakit::wallByte(stretch.curve > 0 ? kRightBarrier : kLeftBarrier, last);
            else if (!theme.banked && straights % 2 == 1)
                r.walls[at + i] = datakit::wallByte(kKerbWalls, last);
            else if (r.banks && i > 2 && i + 3 < n)
                (*r.banks)[at + i] = datakit::bankByte(96, straights % 2 == 0);
        }
        if (stretch.curve == 0)
            ++straights;
        at += n;
    }
    using datakit::colourPrimitive;
    using datakit::linePrimitive;
    using datakit::polygonPrimitive;
    using datakit::rectanglePrimitive;
    auto rgb = [](std::uint32_t c, int part) { return static_cast<std::uint8_t>(c >> (16 - 8 * part)); };
    auto colour = [&](std::uint32_t c) { return colourPrimitive(rgb(c, 0), rgb(c, 1), rgb(c, 2)); };
    r.sectionModels.resize(kModelCount);
    // Lateral positions from the road's right edge: `across` is the left edge.
    const auto across = static_cast<std::int16_t>(-2 * plan.halfWidth);
    r.sectionModels[kStartGate] = {colour(0x303030),
                                   rectanglePrimitive(60, 480, 0, 120, 540, 900),
                                   rectanglePrimitive(across - 120, 480, 0, across - 60, 540, 900),
                                   colour(theme.kerb[0]),
                                   rectanglePrimitive(across - 120, 500, 700, 120, 520, 900),
                                   colour(theme.kerb[1]),
                                   linePrimitive(across - 120, 510, 800, 120, 510, 800)};
    // Over the banner, a board with the leader's time (minutes, seconds,
    // thousandths; against the clock, the player's clock) under the start
    // lights, which count the start down.
    {
        const auto mid = static_cast<std::int16_t>(across / 2);
        auto& gate = r.sectionModels[kStartGate];
        gate.push_back(colour(0x202024));
        gate.push_back(rectanglePrimitive(static_cast<std::int16_t>(mid - kTimeBoardHalfWidth), 500, 900,
                                          static_cast<std::int16_t>(mid + kTimeBoardHalfWidth), 520, 1300));
        for (int digit = 0; digit < 7; ++digit) {
            // A gap after the minutes and after the seconds.
            const int x = mid - kTimeBoardHalfWidth + 20 + digit * kTimeDigitWidth + (digit >= 2 ? 40 : 0) +
                          (digit >= 4 ? 40 : 0);
            gate.push_back(datakit::spritePrimitive({.xA = static_cast<std::int16_t>(x),
                                                     .depthOffset = 490,
                                                     .lift = 930,
                                                     .xB = static_cast<std::int16_t>(x + kTimeDigitWidth),
                                                     .t = 490,
                                                     .sprite = kTimeDigitsSlot,
                                                     .mode = datakit::timeDigitMode(0, digit)}));
        }
        gate.push_back(datakit::spritePrimitive(
            {.xA = static_cast<std::int16_t>(mid - 200),
             .depthOffset = 490,
             .lift = 1110,
             .xB = static_cast<std::int16_t>(mid + 200),
             .t = 490,
             .sprite = kStartLightsSlot,
             .animationLength = kStartLightsLength,
             .mode = static_cast<std::int16_t>(game::section_sprite_mode::kStartCountAnimation)}));
    }
    r.sectionModels[kBendSign] = {colour(0x909090),
                                  rectanglePrimitive(180, 500, 0, 200, 520, 260),
                                  colour(0xF2C200),
                                  rectanglePrimitive(100, 500, 220, 280, 520, 380),
                                  colour(0x101010),
                                  polygonPrimitive(game::section_polygon_flags::kAnchoredOnEdge,
                                                   {150, 510, 240}, {240, 510, 300}, {150, 510, 360})};
    r.sectionModels[kHut] = {colour(theme.wall[0]), rectanglePrimitive(400, 300, 0, 800, 700, 360, 2),
                             colour(theme.kerb[0]),
                             polygonPrimitive(game::section_polygon_flags::kAnchoredOnEdge, {360, 500, 360},
                                              {600, 500, 520}, {840, 500, 360}, 2)};
    r.sectionModels[kCrate] = {colour(0x8A5A2B), rectanglePrimitive(-300, 400, 0, 0, 600, 240),
                               colour(0x5A3A1B), linePrimitive(-300, 500, 0, 0, 500, 240)};
    r.sectionModels[kBarrels] = {colour(0xC03020), rectanglePrimitive(-300, 420, 0, -160, 580, 200),
                                 colour(0x2040A0), rectanglePrimitive(-140, 420, 0, 0, 580, 200)};
    r.sectionModels[kBillboard] = {colour(0x404040),
                                   rectanglePrimitive(300, 500, 0, 320, 520, 500),
                                   rectanglePrimitive(700, 500, 0, 720, 520, 500),
                                   colour(theme.sky),
                                   rectanglePrimitive(260, 500, 420, 760, 520, 720, 2),
                                   colour(theme.kerb[0]),
                                   rectanglePrimitive(300, 500, 540, 720, 520, 600, 2)};
    r.sectionModels[kGate] = {
        colour(theme.kerb[0]), rectanglePrimitive(0, 480, 0, 60, 540, 700),
        rectanglePrimitive(static_cast<std::int16_t>(across - 60), 480, 0, across, 540, 700),
        colour(theme.kerb[1]), linePrimitive(static_cast<std::int16_t>(across - 60), 510, 680, 60, 510, 680)};
    // A striped slope across the road, `halfWidth` either side of `centre`,
    // rising from the road at `foot` along the segment to `height` at `top`,
    // in four stripes of the kerb's colours: the bump's ridge and the ramp's
    // board, each across the strip where the race's trigger acts.
    auto stripedSlope = [&](std::vector<datakit::SectionPrimitive>& model, std::int32_t centre,
                            std::int32_t halfWidth, std::int16_t foot, std::int16_t top,
                            std::int16_t height) {
        constexpr int kStripes = 4;
        for (int i = 0; i < kStripes; ++i) {
            const auto x0 = static_cast<std::int16_t>(centre - halfWidth + i * 2 * halfWidth / kStripes);
            const auto x1 = static_cast<std::int16_t>(x0 + 2 * halfWidth / kStripes);
            model.push_back(colour(theme.kerb[static_cast<std::size_t>(i % 2)]));
            model.push_back(polygonPrimitive(0, {x0, foot, 0}, {x1, foot, 0}, {x1, top, height}));
            model.push_back(polygonPrimitive(0, {x0, foot, 0}, {x1, top, height}, {x0, top, height}));
        }
    };
    // The bump: the near face of a low ridge, rising at a quarter of the way
    // along to its crest, 60 high, halfway. The race anchors the model two
    // lanes left of its strip (game::bumpModelOffset), so the ridge stands
    // that far to the right of its anchor: laid out from the anchor instead,
    // the bump stood across the lane beside it, where nothing happens to a car.
    stripedSlope(r.sectionModels[kBump], game::kBumpModelToStrip, game::kBumpHalfWidth, 448, 512, 60);
    // The ramp: a board rising along its segment to 240 high, centred on its
    // anchor (game::rampModelOffset). Laid out from the anchor to its right
    // instead, it stood half off its strip and read as a wedge on the road.
    stripedSlope(r.sectionModels[kRamp], 0, game::kRampHalfWidth, 200, 900, 240);
    // Two sponsor boards a segment, red then blue, each a textured quad
    // standing beside the road edge; the far one first. Seen from the road,
    // a board's far end is its left edge.
    for (const auto& [palette, nearT, farT] : {std::tuple{1, 512, 1024}, std::tuple{0, 0, 512}}) {
        const auto nearEnd = static_cast<std::int16_t>(nearT), farEnd = static_cast<std::int16_t>(farT);
        for (const datakit::SectionPrimitive& p : datakit::texturedQuad(
                 kSponsorBoardSlot, static_cast<std::uint8_t>(palette),
                 game::section_polygon_flags::kAnchoredOnEdge, {kBoardLateral, farEnd, kBoardBase},
                 {kBoardLateral, nearEnd, kBoardBase}, {kBoardLateral, nearEnd, kBoardTop}))
            r.sectionModels[kSponsorBoards].push_back(p);
    }
    // The bridge: two grey posts beyond the road's edges and the sponsor's
    // board across the road between them, facing the cars (its corners at
    // one depth, so the board is drawn face-on, as wide as the span and as
    // tall as its picture makes it: a fifth of its width).
    const auto span = static_cast<std::int16_t>(2 * kBridgePostOut - across);
    const auto top = static_cast<std::int16_t>(kBridgeClearance + span / 5);
    r.sectionModels[kSponsorBridge] = {
        colour(0x5A5E66), rectanglePrimitive(kBridgePostIn, 0, 0, kBridgePostOut, 40, top),
        rectanglePrimitive(static_cast<std::int16_t>(across - kBridgePostOut), 0, 0,
                           static_cast<std::int16_t>(across - kBridgePostIn), 40, top)};
    for (const datakit::SectionPrimitive& p :
         datakit::texturedQuad(kSponsorBoardSlot, 0, game::section_polygon_flags::kAnchoredOnEdge,
                               {static_cast<std::int16_t>(across - kBridgePostOut), 0, kBridgeClearance},
                               {kBridgePostOut, 0, kBridgeClearance}, {kBridgePostOut, 0, top}))
        r.sectionModels[kSponsorBridge].push_back(p);
    // The creek: water out to both banks, wide, for the water sits so far
    // under the road that the road's nearer slices cover it near the
    // bridge; the near ripples on it drawn only close by, and far off the
    // darker water of the deep pools beside the bridge in their place.
    {
        const auto leftBank = static_cast<std::int16_t>(across - kCreekReach);
        const auto outLeft = [&](int beyond) { return static_cast<std::int16_t>(across - beyond); };
        const auto outRight = [](int beyond) { return static_cast<std::int16_t>(beyond); };
        r.sectionModels[kCreek] = {colour(0x2E6E9E),
                                   rectanglePrimitive(leftBank, 0, 0, across, 1024, 0),
                                   colour(0x2E6E9E),
                                   rectanglePrimitive(0, 0, 0, kCreekReach, 1024, 0),
                                   colour(0xA8D4F0),
                                   linePrimitive(outLeft(4200), 300, 0, outLeft(2600), 300, 0, 3),
                                   linePrimitive(outRight(2600), 300, 0, outRight(4200), 300, 0, 3),
                                   colour(0x1C3E5A),
                                   rectanglePrimitive(outLeft(4400), 400, 0, outLeft(2400), 600, 0, 4),
                                   colour(0x1C3E5A),
                                   rectanglePrimitive(outRight(2400), 400, 0, outRight(4400), 600, 0, 4)};
    }
    // The railings along the deck over the creek, upright along its edges.
    for (const std::int16_t x : {static_cast<std::int16_t>(across + 30), static_cast<std::int16_t>(-30)}) {
        r.sectionModels[kCreekRailings].push_back(colour(0xD8D2C4));
        r.sectionModels[kCreekRailings].push_back(polygonPrimitive(
            game::section_polygon_flags::kAnchoredOnEdge, {x, 0, 0}, {x, 1024, 0}, {x, 1024, 120}));
    }
    // A hedge runs beside the first bend of every track.
    for (std::int16_t s = 0; s < 12; ++s)
        r.strips.push_back({static_cast<std::int16_t>(plan.stretches[0].segments + s), 0,
                            static_cast<std::int16_t>(plan.halfWidth + 400), 0,
                            static_cast<std::int16_t>(s + 1 < 12 ? 0 : -1), 0});
    return r;
}

// The guided race's course on the first track: what its steps wait for,
// coded for the guided variant and left alone by every other event. Each
// straight opens with a row of item boxes across the lanes (the item step),
// then runs coins lane by lane to its end (the collecting step); a ramp
// trigger at the ramp's foot launches the car and ten-coins lie across the
// road just past it, where the car is still in the air (the jumping step). Each code takes the first free
// slot of its segment or the next ones.
void layGuidedCourse(const TrackPlan& plan, std::vector<datakit::TrackSegment>& segments) {
    const int guided = game::gameModeNumber(game::GameMode::Guided);
    const auto lay = [&](std::size_t at, int entry) {
        for (std::size_t s = at; s < segments.size() && s < at + 3; ++s)
            for (std::int16_t& slot : segments[s].triggers)
                if (slot == 0) {
                    slot = datakit::dynamicTrigger(entry, guided);
                    return;
                }
    };
    // A ten-coin counts only in a launched jump: the guided course launches
    // from the ramp's foot. A segment's coins share one taken bit per lane,
    // so no ordinary coin lies from the foot to the ten-coins: one taken on
    // the way would leave the ten-coin of its lane taken before the car
    // reaches it.
    std::size_t ramp = segments.size();
    for (std::size_t s = 0; s < segments.size() && ramp == segments.size(); ++s)
        if (segments[s].surface == datakit::kSurfaceRamp)
            ramp = s;
    if (ramp < segments.size()) {
        lay(ramp - 1, kRampEveryLap);
        lay(ramp + 2, kTenCoinsLeft);
        lay(ramp + 2, kTenCoins);
        lay(ramp + 3, kTenCoinsRight);
    }
    std::size_t at = 0;
    for (const Stretch& stretch : plan.stretches) {
        const auto n = static_cast<std::size_t>(stretch.segments);
        if (stretch.curve == 0) {
            for (int lane = 0; lane < 3; ++lane)
                lay(at + 1 + static_cast<std::size_t>(lane), kItemBoxLeft + lane);
            for (std::size_t i = 8; i + 4 < n; ++i)
                if (at + i + 1 < ramp || at + i > ramp + 3)
                    lay(at + i, kCoinLeft + static_cast<int>(i % 3));
        }
        at += n;
    }
}

// The creek and its bridge on the last straight long enough, where four
// segments from its offset on are plain road with their first two trigger
// slots free; none on a track without one.
void layCreek(const TrackPlan& plan, std::vector<datakit::TrackSegment>& segments) {
    std::size_t at = 0, creek = segments.size();
    for (const Stretch& stretch : plan.stretches) {
        const auto first = at + kCreekOffset;
        bool free = stretch.curve == 0 && stretch.segments >= kCreekStraight;
        for (std::size_t s = first; free && s < first + kCreekSegments; ++s)
            free = segments[s].surface == datakit::kSurfaceRoad && segments[s].triggers[0] == 0 &&
                   segments[s].triggers[1] == 0;
        if (free)
            creek = first;
        at += static_cast<std::size_t>(stretch.segments);
    }
    if (creek == segments.size())
        return;
    for (std::size_t s = creek; s < creek + kCreekSegments; ++s) {
        segments[s].triggers[0] = static_cast<std::int16_t>(datakit::boxTrigger(kCreek, false) |
                                                            game::section_model_flags::kLowered);
        segments[s].triggers[1] = datakit::boxTrigger(kCreekRailings, false);
    }
}

// The wash crosses the first straight after the first bend this far from
// its start, clear of the shoulders that open every straight.
constexpr int kWashOffset = 20;
constexpr std::uint8_t kNoLanes = 0x03;

void layWash(const TrackPlan& plan, std::vector<datakit::TrackSegment>& segments) {
    std::size_t at = 0;
    bool bendPassed = false;
    for (const Stretch& stretch : plan.stretches) {
        if (bendPassed && stretch.curve == 0 && stretch.segments > kWashOffset + 4) {
            segments[at + kWashOffset].edgeFlags = kNoLanes;
            return;
        }
        bendPassed = bendPassed || stretch.curve != 0;
        at += static_cast<std::size_t>(stretch.segments);
    }
}

std::vector<datakit::TrackSegment> segmentsOf(const TrackPlan& plan, int track) {
    std::vector<datakit::TrackSegment> segments = ringOf(plan).segments();
    for (datakit::TrackSegment& s : segments)
        s.triggers.resize(kTriggerSlots, 0);
    std::size_t at = 0;
    int straights = 0;
    for (const Stretch& stretch : plan.stretches) {
        const bool boardsOnLeft = straights % 2 == 1;
        const std::vector<Placement> placements =
            stretch.curve == 0 ? straightPlacements(straights++ % 3) : std::vector<Placement>{};
        for (int i = 0; i < stretch.segments; ++i) {
            datakit::TrackSegment& s = segments[at + static_cast<std::size_t>(i)];
            if (s.slope == 0 && s.surface == datakit::kSurfaceRoad)
                s.slope = static_cast<std::int8_t>(stretch.slope);
            // Shoulders on both sides widen the straights every 40 segments.
            if (stretch.curve == 0 && i % 40 < 8)
                s.edgeFlags = 0x0C;
            // Side profile 1 in the bends.
            s.laneProfileA = s.laneProfileB = static_cast<std::uint8_t>(stretch.curve == 0 ? 0 : 1);
            s.shade = static_cast<std::int8_t>(stretch.curve * 4);
            s.byteB = static_cast<std::int8_t>(stretch.slope);
            if (i == 0 && stretch.curve != 0)
                s.triggers[0] = datakit::boxTrigger(kBendSign, stretch.curve < 0);
            else if (stretch.curve == 0 && i % 15 == 7)
                s.triggers[0] = datakit::boxTrigger(i % 30 == 7 ? kHut : kBillboard, (i + track) % 2 == 1);
            if (s.surface == datakit::kSurfaceRamp)
                s.triggers[1] = datakit::laneTrigger(datakit::TriggerKind::Ramp, 3);
            if (stretch.curve == 0 && i >= kFirstBoardSegment && i < kFirstBoardSegment + kBoardSegments &&
                s.triggers[0] == 0)
                s.triggers[0] = datakit::boxTrigger(kSponsorBoards, boardsOnLeft);
            if (stretch.curve == 0 && straights == 1 && i == kBridgeSegment && s.triggers[0] == 0)
                s.triggers[0] = datakit::boxTrigger(kSponsorBridge, false);
        }
        // Placements past a short straight's end (unless they move back
        // from it: every track's gate) or on the ramp are left out.
        for (const Placement& p : placements) {
            const int offset = p.offset < stretch.segments ? p.offset : stretch.segments - p.fromEnd;
            if (offset >= stretch.segments || offset < 0)
                continue;
            datakit::TrackSegment& s = segments[at + static_cast<std::size_t>(offset)];
            if (s.surface != datakit::kSurfaceRoad)
                continue;
            s.triggers[static_cast<std::size_t>(p.slot)] = p.code;
            // A dynamic code again for every other mode's event.
            if ((p.code & 0xF000) == (datakit::dynamicTrigger(0, 0) & 0xF000))
                for (int variant = 1; variant < kRaceVariants; ++variant)
                    s.triggers[static_cast<std::size_t>(p.slot + kSlotsPerVariant * variant)] =
                        datakit::dynamicTrigger(p.code & 0xFF, variant);
        }
        at += static_cast<std::size_t>(stretch.segments);
    }
    segments[0].triggers[0] = datakit::boxTrigger(kStartGate, false);
    layCreek(plan, segments);
    if ((plan.crossings & kWash) != 0)
        layWash(plan, segments);
    if (track == 0)
        layGuidedCourse(plan, segments);
    return segments;
}

// The top view of the ring, sampled at 36 points round its centre, as far
// apart along it as each other. A plan's bends make one full turn, but its
// straights need not bring the ring back to where it started: laid out as
// driven, the last segment ends away from the first, and the outline drawn
// through the points stays open, joined by a stray line across it. So the
// distance left is spread over the ring, each segment's end moved back by
// its share, and the outline closes on itself with its bends as they are.
std::array<datakit::WirePoint, 36> wireModelOf(const std::vector<datakit::TrackSegment>& segments) {
    // The ring's points from its start (0, 0) to its end, which the spread
    // brings back to the start.
    std::vector<double> xs{0}, ys{0}, hs{0};
    double x = 0, y = 0, h = 0, heading = 0;
    for (const auto& s : segments) {
        heading += s.curve * std::numbers::pi / 180;
        x += std::cos(heading);
        y += std::sin(heading);
        h += std::sin(s.slope * std::numbers::pi / 180);
        xs.push_back(x);
        ys.push_back(y);
        hs.push_back(h);
    }
    const auto count = static_cast<double>(segments.size());
    std::vector<double> along{0};
    for (std::size_t i = 1; i < xs.size(); ++i) {
        const double share = static_cast<double>(i) / count;
        xs[i] -= x * share;
        ys[i] -= y * share;
        along.push_back(along.back() + std::hypot(xs[i] - xs[i - 1], ys[i] - ys[i - 1]));
    }
    // The points at equal steps along the closed ring.
    std::array<datakit::WirePoint, 36> model{};
    std::array<double, 36> px{}, py{}, ph{};
    std::size_t i = 0;
    for (std::size_t p = 0; p < model.size(); ++p) {
        const double at = along.back() * static_cast<double>(p) / static_cast<double>(model.size());
        while (i + 2 < along.size() && along[i + 1] <= at)
            ++i;
        const double step = along[i + 1] - along[i];
        const double t = step > 0 ? (at - along[i]) / step : 0;
        px[p] = xs[i] + (xs[i + 1] - xs[i]) * t;
        py[p] = ys[i] + (ys[i + 1] - ys[i]) * t;
        ph[p] = hs[i] + (hs[i + 1] - hs[i]) * t;
    }
    double cx = 0, cy = 0, reach = 1, lift = 1;
    for (std::size_t p = 0; p < model.size(); ++p) {
        cx += px[p] / static_cast<double>(model.size());
        cy += py[p] / static_cast<double>(model.size());
    }
    for (std::size_t p = 0; p < model.size(); ++p) {
        reach = std::max(reach, std::hypot(px[p] - cx, py[p] - cy));
        lift = std::max(lift, std::abs(ph[p]));
    }
    for (std::size_t p = 0; p < model.size(); ++p) {
        double angle = std::atan2(py[p] - cy, px[p] - cx);
        if (angle < 0)
            angle += 2 * std::numbers::pi;
        model[p].angle = static_cast<std::uint16_t>(std::lround(angle / (2 * std::numbers::pi) * 65535));
        model[p].radius =
            static_cast<std::int8_t>(std::lround(std::hypot(px[p] - cx, py[p] - cy) / reach * 100));
        model[p].height = static_cast<std::int8_t>(std::lround(ph[p] / lift * 20));
    }
    return model;
}

} // namespace

datakit::TrackEntry demoTrack(int track) {
    const TrackPlan& plan = plans()[static_cast<std::size_t>(track)];
    const TrackLook& theme = plan.theme;
    datakit::TrackEntry t = ringOf(plan).model(plan.halfWidth, static_cast<std::uint16_t>(plan.halfWidth / 3),
                                               static_cast<std::uint8_t>(plan.lanes));
    t.segments = segmentsOf(plan, track);
    t.triggersPerSegment = kTriggerSlots;
    t.wireModel = wireModelOf(t.segments);
    t.styleColours = {theme.sky, theme.ground,  theme.road, theme.verge[0],
                      0xFFFFFF,  theme.kerb[0], theme.road, theme.verge[1]};
    // The ground fades into a haze of its own verge and the fog: the
    // ground seen beyond the end of a wall, far off and faded whole, then
    // reads as distant ground, where the plain fog stood out beside the road.
    datakit::setSkyAndFog(t, theme.sky, groundHaze(theme), theme.fog);
    t.colourA = theme.sky;
    t.colourB = 0xFFFFFF;
    t.colourC = 0xE0C020;
    t.imageIds = {static_cast<std::uint8_t>(kFirstRoadImage + 2 * track),
                  static_cast<std::uint8_t>(kFirstRoadImage + 2 * track + 1)};
    // The road darkens by 96/256 toward the horizon: whole at half-widths of
    // 60 px and less, none from 400 px.
    t.styleValues = {96, 60, 400};
    t.ambience = {15, 70, 10, 20, 60};
    t.sceneryImage = static_cast<std::uint8_t>(sceneryImage(track));
    // Each object's first point pair is its lateral extent: the crate and
    // the barrels narrow the road's right side (mirrored: the left), the
    // others stand off the road, and those a box places have none (a box
    // numbered 3 or more pushes across its extent).
    const auto edge = static_cast<std::uint16_t>(plan.halfWidth);
    t.objects.assign(kModelCount, datakit::TrackObjectRecord{{0, 40}, {}});
    t.objects[kCrate].points = {static_cast<std::uint16_t>(edge - 300), edge};
    t.objects[kBarrels].points = {static_cast<std::uint16_t>(edge - 300), edge};
    for (const SectionModel standing : {kBillboard, kGate, kSponsorBoards, kSponsorBridge, kStartGate,
                                        kBendSign, kHut, kCreek, kCreekRailings})
        t.objects[standing].points.clear();
    const std::size_t sections = 6;
    t.sections.clear();
    for (std::size_t i = 0; i < sections; ++i)
        t.sections.push_back({static_cast<std::uint16_t>(i * t.segments.size() / sections),
                              static_cast<std::int8_t>(i), theme.road, theme.verge[i % 2]});
    // The verges cost a quarter of the speed in every gear, so a car on them
    // never reaches its next gear, but pick the car up at once (the
    // acceleration divides by the grip value, here 1): a car turned far
    // from the road keeps a little of its pull and is never stranded.
    datakit::SideProfile verges{{}, 0, 8, static_cast<std::uint16_t>(plan.halfWidth / 3), {25, 1, 2, 0, 0}};
    // The third colour fills the ground beyond the end of a wall, out to
    // the screen's edge: the verge's own.
    verges.colours = {theme.verge[0], theme.verge[1], theme.verge[0]};
    t.sideProfiles = {verges, verges};
    t.style0 = static_cast<std::int8_t>(track);
    t.backdropOffset = static_cast<std::int16_t>(track * 40);
    t.targetSeconds = plan.targetSeconds;
    t.option = 1;
    t.trackInts = {4096, 8192};
    t.shadeValue = 64;
    // Two flyovers: along the start straight, then a short, quicker one over
    // the last segments before the start line.
    const auto n = static_cast<std::int16_t>(t.segments.size());
    t.cameraPaths = {{0, 300, 90, 10, 8, 240, 45, 12, 16, 200, 0, 14},
                     {static_cast<std::int16_t>(n - 10), 420, 0, 16, static_cast<std::int16_t>(n - 6), 320,
                      60, 16, static_cast<std::int16_t>(n - 2), 260, 90, 12}};
    t.optionTriples = {{100, 0, 1}, {110, 1, 2}, {120, 2, 3}};
    t.backdropSprite = static_cast<std::int8_t>(demoBackdropSlot(track));
    t.backdropMode = 1;
    t.backdropBase = 160;
    t.startRanges = {0, 5, 0, 1};
    t.endRanges = {static_cast<std::int16_t>(n - 5), static_cast<std::int16_t>(n - 1), 0, 1};
    datakit::putRoadside(t, roadsideOf(plan, t.segments));
    return t;
}

namespace {

// Racers: the player's block first (eight cars), then six computer drivers.
struct RacerPlan {
    std::uint8_t spriteSet;
    std::uint16_t topSpeed; // km/h
    std::uint16_t braking;
    std::uint16_t weight;
};

// Each track has its rivals: the cars of the player's block fall into
// three groups (car n into group n mod 3), and track t's race row fields
// group t mod 3 first; the rest of a full grid comes from the other cars.
constexpr int kRivalGroups = 3;

const std::vector<std::vector<RacerPlan>>& racerBlocks() {
    static const std::vector<std::vector<RacerPlan>> s_blocks = {
        {{game::kCarSprite0, 212, 6, 1180},
         {game::kCarSprite1, 205, 7, 1090},
         {game::kCarSprite2, 224, 5, 1320},
         {game::kCarSprite3, 198, 8, 980},
         {game::kCarSprite4, 231, 5, 1410},
         {game::kCarSprite5, 208, 7, 1150},
         {game::kCarSprite6, 218, 6, 1240},
         {game::kCarSprite8, 236, 4, 1480}},
        {{game::kCarSprite0, 204, 6, 1200},
         {game::kCarSprite2, 210, 6, 1260},
         {game::kCarSprite4, 216, 5, 1350},
         {game::kCarSprite6, 208, 7, 1120},
         {game::kCarSprite7, 200, 7, 1060},
         {game::kCarSprite8, 220, 5, 1400}},
    };
    return s_blocks;
}

datakit::RacerDefinition racerOf(const RacerPlan& plan, int id) {
    datakit::RacerDefinition r;
    r.spriteSet = plan.spriteSet;
    r.values = {static_cast<std::uint8_t>(id % 4), static_cast<std::uint8_t>(plan.spriteSet + 1),
                static_cast<std::uint8_t>(id)};
    r.nameText = static_cast<std::uint16_t>(game::kFirstRacerNameText + id);
    r.value6 = static_cast<std::uint16_t>(plan.topSpeed * 10);
    r.speed = plan.topSpeed;
    // Five gears up to the top speed; each takes longer to pull.
    for (int gear = 1; gear <= 5; ++gear) {
        r.speedSteps.push_back(static_cast<std::uint16_t>(plan.topSpeed * gear / 5));
        r.timesMs.push_back(static_cast<std::uint16_t>(700 + gear * 450 + plan.weight / 4));
    }
    r.braking = plan.braking;
    r.grip88 = static_cast<std::uint16_t>(0x0100 + (1500 - plan.weight) / 4);
    r.turnDegrees = static_cast<std::uint8_t>(40 + (1500 - plan.weight) / 25);
    r.weight = plan.weight;
    r.value11 = 3;
    r.widthProfile = {100, 97, 93, 87, 82, 120, 82, 87, 93, 97, 100};
    r.widthTail = 24;
    return r;
}

datakit::GameTables gameTables() {
    datakit::GameTables t;
    int id = 0;
    for (std::size_t block = 0; block < racerBlocks().size(); ++block) {
        datakit::RecordChunk chunk;
        chunk.value = static_cast<std::uint16_t>(block);
        for (const RacerPlan& plan : racerBlocks()[block]) {
            datakit::TableRecord record;
            record.fields = {static_cast<std::uint8_t>(id),
                             plan.spriteSet,
                             0,
                             0,
                             0,
                             0,
                             0,
                             0,
                             static_cast<std::uint8_t>(id % kRivalGroups)};
            record.field9 = static_cast<std::uint16_t>(1000 + id);
            chunk.records.push_back(record);
            ++id;
        }
        t.chunks.push_back(chunk);
    }
    for (int race = 0; race < 6; ++race)
        t.races.push_back(
            {{static_cast<std::int8_t>(race), static_cast<std::int8_t>(race), static_cast<std::int8_t>(race),
              static_cast<std::int8_t>(race + 1), 0, 0, 0, static_cast<std::int8_t>(race % kRivalGroups)}});
    return t;
}

} // namespace

namespace {

// An event row with the fields every event of the demo shares: title 0 (the
// track's name), the whole lap as its stretch.
datakit::EventVariant eventOf(game::EventType type, std::array<std::int32_t, 3> targets, int laps,
                              int racers) {
    datakit::EventVariant event;
    event.row[game::kEventTypeField] = game::eventTypeNumber(type);
    for (std::size_t i = 0; i < targets.size(); ++i)
        event.row[1 + i] = targets[i];
    event.row[game::kEventNameField] = 0;
    event.row[game::kEventLapsField] = laps;
    event.row[6] = -1;
    event.row[7] = -1;
    event.row[game::kEventRacersField] = racers;
    event.triggers = dynamicEntries();
    event.shorts = {0, 1, 2};
    return event;
}

} // namespace

datakit::EventEntry demoEvent(int track) {
    const TrackPlan& plan = plans()[static_cast<std::size_t>(track)];
    datakit::EventEntry e;
    for (std::uint16_t p = 0; p < 4; ++p)
        e.path.push_back(
            {static_cast<std::uint16_t>(p * 40), 0, 300, static_cast<std::uint8_t>(p), 4096, 0, 0, 1, 0, 0});
    // The first fields of the path points are the track's name table, which
    // the event row's title index (field 4, 0 below) reads: point 0 names
    // the track.
    e.path[0].a = static_cast<std::uint16_t>(game::kFirstTrackNameText + track);
    // Variant v is the event of game mode v on this track, each mode's event
    // list taking one event per track. Targets run from the first place's to
    // the third's: times in ms, the rest in their own units. The time trial's
    // medal times and the stop-and-go's time limit are the seeds of the
    // records the race measures its clock against, so they are seconds in
    // fixed point as the clock is.
    const auto lapMs = [&plan](std::size_t place, int laps) {
        return static_cast<std::int32_t>(plan.targetSeconds[place]) * 1000 * laps;
    };
    const auto lapTime = [&plan](std::size_t place, int laps) {
        return (static_cast<std::int32_t>(plan.targetSeconds[place]) * laps) << 12;
    };
    // Stop and Go's limit, the same on every track: the lights hold a car
    // that obeys them still for about half of its lap, so its time hangs on
    // the lights more than on the track. The tour's test driver, who brakes
    // at each warning, takes 5:30 to 6:50 with its penalty or two; a driver
    // who runs every light 8:30 or more, penalties and all.
    constexpr std::int32_t kStopGoLimit = (7 * 60 + 30) << 12;
    // Hold the Lead's points to beat: five a second (the leader earns ten)
    // over its two laps at the second place's pace, which a driver who leads
    // most of the way beats. The race is won only in the lead at the finish;
    // 600 points, which a car that drove last all the way collected,
    // named a mark that said nothing about leading.
    const std::int32_t leadPoints = 5 * lapTime(1, 2) >> 12;
    using game::EventType;
    e.variants = {
        // Three laps against five rivals.
        eventOf(EventType::Laps, {lapMs(0, 3), lapMs(1, 3), lapMs(2, 3)}, 3, 6),
        // One lap alone against the three medal times.
        eventOf(EventType::Distance, {lapTime(0, 1), lapTime(1, 1), lapTime(2, 1)}, 1, 1),
        // Two laps in which the coins and boxes count up to the target.
        eventOf(EventType::Collection, {12, 0, 0}, 2, 6),
        // One lap scored by the time spent rubbing against a rival's side.
        eventOf(EventType::Score, {2400, 1600, 800}, 1, 6),
        // One lap of stopping and going when told, within the time limit.
        eventOf(EventType::StopAndGo, {kStopGoLimit, 0, 0}, 1, 6),
        // Two laps scored by the place held, second by second.
        eventOf(EventType::Points, {leadPoints, 0, 0}, 2, 6),
    };
    // The guided race is the first track's event of the guided mode (the
    // variant is the mode's number): the guide's steps end it, the guide car
    // rides with the player.
    if (track == 0) {
        const auto guided = static_cast<std::size_t>(game::gameModeNumber(game::GameMode::Guided));
        if (e.variants.size() < guided)
            e.variants.resize(guided, e.variants.front());
        datakit::EventVariant guide = e.variants.front();
        guide.row[game::kEventTypeField] = game::eventTypeNumber(game::EventType::Guided);
        guide.row[game::kEventRacersField] = 2;
        using datakit::DynamicAction;
        guide.triggers.push_back(datakit::dynamicAction(DynamicAction::TenCoins, 0, true, 2));
        guide.triggers.push_back(datakit::dynamicAction(DynamicAction::TenCoins, 0, true, 4));
        e.variants.push_back(guide);
    }
    return e;
}

namespace {

std::vector<datakit::TrackZone> zonesOf(int track) {
    std::size_t segments = segmentsOf(plans()[static_cast<std::size_t>(track)], track).size();
    std::vector<datakit::TrackZone> zones;
    for (std::size_t z = 0; z < 6; ++z)
        zones.push_back({static_cast<std::uint16_t>(z * segments / 6), static_cast<std::int8_t>(z),
                         static_cast<std::int8_t>(z % 2 ? -1 : 1)});
    return zones;
}

} // namespace

void addPack(ProgramFolder& folder, std::u16string_view file, const std::vector<datakit::Bytes>& payloads) {
    std::vector<datakit::Bytes> entries;
    for (const datakit::Bytes& payload : payloads)
        entries.push_back(datakit::packEntry(0, payload));
    for (datakit::ArchiveEntry& part :
         datakit::packArchiveEntries(file, kPackPartSeparatorText, datakit::writePack(entries)))
        folder.archive.push_back(std::move(part));
}

TrackColours demoTrackColours(int track) {
    const TrackPlan& plan = plans()[static_cast<std::size_t>(track)];
    return {plan.theme.sky, plan.theme.ground, plan.theme.road};
}

datakit::RoadLook demoRoadLook(int track) {
    const TrackPlan& plan = plans()[static_cast<std::size_t>(track)];
    datakit::RoadLook look;
    look.tarmac = plan.theme.road;
    look.kerb = plan.theme.kerb;
    look.lanes = static_cast<std::uint32_t>(plan.lanes);
    return look;
}

datakit::GameTables demoGameTables() {
    return gameTables();
}

std::vector<datakit::RacerDefinition> demoRacers() {
    std::vector<datakit::RacerDefinition> racers;
    int id = 0;
    for (const auto& block : racerBlocks())
        for (const RacerPlan& plan : block)
            racers.push_back(racerOf(plan, id++));
    return racers;
}

std::vector<datakit::TrackZone> demoZones(int track) {
    return zonesOf(track);
}

void produceRaceData(ProgramFolder& folder) {
    std::vector<datakit::Bytes> tracks, events, zones, racers;
    for (int track = 0; track < kDemoTrackCount; ++track) {
        tracks.push_back(datakit::writeTrack(demoTrack(track)));
        events.push_back(datakit::writeEventEntry(demoEvent(track)));
        zones.push_back(datakit::writeZones(demoZones(track)));
    }
    for (const datakit::RacerDefinition& racer : demoRacers())
        racers.push_back(datakit::writeRacer(racer));
    addPack(folder, kTrackPackFile, tracks);
    addPack(folder, kEventPackFile, events);
    addPack(folder, kZonePackFile, zones);
    addPack(folder, kRacerPackFile, racers);
    addPack(folder, kGameTablesPackFile, {datakit::writeGameTables(demoGameTables())});
}

} // namespace mkdata
