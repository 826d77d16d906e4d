/*
 * Paints the track's section models and the roadside items of dynamic triggers between a main-road
 * slice and the next one. A model is a list of short-array primitives that drawTrackSection walks
 * in order: a colour primitive sets the colour that the model's later rectangles, lines and
 * polygons use, and each shape places its points by positions in 1024ths from the near slice to
 * the far one, offset sideways from an anchor. paintDynamicTrigger decodes a trigger entry and
 * hands it to the lane sprites, the item box marks, the lane objects or a model. paintStartLine
 * draws the start band and its chequer from the slice's step.
 */
#include "game/racepaint/SectionModels.h"

#include "game/framework/GameGraphics.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/States.h"
#include "game/race/data/RaceKernel.h"
#include "game/race/data/RacerData.h"
#include "game/race/data/TrackData.h"
#include "game/race/data/TriggerCodeLayout.h"
#include "game/race/sim/RaceEntity.h"
#include "game/race/sim/RaceFrame.h"
#include "game/race/sim/RaceResults.h"
#include "game/race/sim/StartSequence.h"
#include "game/race/sim/TrackTriggers.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/TimeTexts.h"
#include "game/race/state/TrackQueries.h"
#include "game/race/state/cEntity.h"
#include "game/race/view/DynamicTriggerView.h"
#include "game/race/view/RoadProjection.h"
#include "game/racepaint/ClippedDrawing.h"
#include "game/racepaint/RaceOverlays.h"
#include "game/racepaint/RoadsideTrack.h"
#include "game/racepaint/RoadsideView.h"
#include "game/racepaint/SectionPolygon.h"
#include "game/racepaint/SliceObjects.h"
#include "game/sprite/Drawing.h"
#include "game/sprite/Gradient.h"
#include "game/sprite/Scaler.h"
#include "game/sprite/ZoomCache.h"
#include "game/sprite/ZoomPlayers.h"
#include "platform/lcdui/Graphics.h"
#include "runtime/checks.h"

#include <algorithm>
#include <cstdlib>

namespace game {

namespace {

// A segment whose second attribute byte has this value gets no models from drawSegmentSection.
constexpr std::int32_t kNoSceneryAttribute = 6;
// These are the detail classes isInDetailClass knows. Any other value, including the 0 of unknown
// types, is drawn at every slice.
constexpr std::int32_t kDetailNear = 2;
constexpr std::int32_t kDetailNearest = 3;
constexpr std::int32_t kDetailFar = 4;

std::int32_t detailOf(const std::int16_t* p) {
    // The detail field sits at a different index for each shape type.
    switch (p[0]) {
    case kRectangleShapeType:
    case kLineShapeType:
        return p[8];
    case kPolygonShapeType:
        return p[11];
    case kSpriteShapeType:
        return p[9];
    default:
        return 0;
    }
}

std::int32_t lerp(std::int32_t nearValue, std::int32_t farValue, std::int32_t t) {
    // t is in 1024ths from near to far, and each term is shifted on its own. Near 100, far 300 and
    // t 512 give 50 + 150 = 200.
    return (((1024 - t) * nearValue) >> 10) + ((t * farValue) >> 10);
}

// The same with divisions, as the sprite primitives place themselves.
std::int32_t lerpDivided(std::int32_t nearValue, std::int32_t farValue, std::int32_t t) {
    // The divisions truncate toward zero where the shifts floor. With near and far both -3 and t
    // 512, this gives -1 + -1 = -2, while lerp gives -2 + -2 = -4.
    return ((1024 - t) * nearValue) / 1024 + (t * farValue) / 1024;
}

std::int32_t screenX(std::int32_t x, std::int32_t z) {
    const RoadsideViewStatics& v = roadsideView();
    // z must not be 0; every caller checks the depth before projecting.
    return static_cast<std::int32_t>(v.s_screenCenterX + std::int64_t{v.s_cameraFocal} * x / z);
}

std::int32_t screenY(std::int32_t y, std::int32_t z) {
    const RoadsideViewStatics& v = roadsideView();
    return static_cast<std::int32_t>(v.s_viewHorizonY - std::int64_t{v.s_cameraFocal} * y / z);
}

// One model being drawn at one slice.
struct Placement {
    std::int32_t slice = 0;
    std::int32_t offset = 0;
    bool mirrored = false;
    bool flipped = false;
    std::int32_t flags = 0;
    std::int32_t x0 = 0, z0 = 0, h0 = 0;
    std::int32_t x1 = 0, z1 = 0, h1 = 0;
    std::int32_t colour = 0;

    std::int32_t anchor(bool onEdge) const {
        // On the edge with an offset, the anchor is that offset past the road's half width: offset
        // 100 and half width 1500 give 1600. Off the edge, the offset is used alone. On the edge
        // with offset 0, the anchor is the drawn road edge from the verges pass, the left one when
        // mirrored and the right one otherwise.
        if (!onEdge || offset != 0)
            return onEdge ? offset + trackStatics().s_roadHalfWidth : offset;
        const RoadsideViewStatics& v = roadsideView();
        return mirrored ? v.s_sliceRoadLeft[slice] : v.s_sliceRoadRight[slice];
    }
    std::int32_t lateral(std::int32_t a, std::int32_t centre, std::int32_t x) const {
        // Mirroring reflects the primitive's lateral x about the anchor plus the slice's centre.
        return mirrored ? a + centre - x : a + centre + x;
    }

    // Fades the current colour by depth `z` for a rectangle or a line whose
    // screen middle is `midX`; the faded colour stays current.
    void fog(std::int32_t z, std::int32_t midX) {
        const std::int32_t weight = fogWeight(z);
        if (weight == 0)
            return;
        const RoadsideViewStatics& v = roadsideView();
        std::int32_t fogColour = v.s_wallFogColour;
        // In the strip weather, a shape whose middle lies right of s_weatherSpread - 11 fades
        // towards white instead of the walls' fog colour.
        if (v.s_weatherMode == kStripWeather && std::int64_t{weatherStatics().s_weatherSpread} - midX < 11)
            fogColour = static_cast<std::int32_t>(0xFFFFFFFFu);
        colour = blendColor(fogColour, colour, weight);
    }
};

void drawRectangle(Placement& m, const std::int16_t* p, platform::javax_microedition_lcdui_Graphics* g) {
    // The two corners sit at their own positions along the slice, in 1024ths.
    const std::int32_t zA = lerp(m.z0, m.z1, p[3]);
    const std::int32_t zB = lerp(m.z0, m.z1, p[6]);
    // A far corner at or behind the eye has no screen point.
    if (zA < kNearPlane || zB < 1)
        return;
    // Rectangles are always anchored on the edge.
    const std::int32_t a = m.anchor(true);
    const std::int32_t xA = screenX(m.lateral(a, lerp(m.x0, m.x1, p[3]), p[2]), zA);
    const std::int32_t yA = screenY(lerp(m.h0, m.h1, p[3]) + p[4], zA);
    const std::int32_t xB = screenX(m.lateral(a, lerp(m.x0, m.x1, p[6]), p[5]), zB);
    const std::int32_t yB = screenY(lerp(m.h0, m.h1, p[6]) + p[7], zB);
    // A rectangle with both corners on one screen point is not drawn.
    if (xA == xB && yA == yB)
        return;
    m.fog(zA, static_cast<std::int32_t>((std::int64_t{xA} + xB) / 2));
    g->setColor(m.colour);
    // Taking the min and abs lets the corners come in either order.
    fillRectClipped(std::min(xA, xB), std::min(yA, yB), std::abs(xB - xA), std::abs(yB - yA));
}

void drawSectionLine(Placement& m, const std::int16_t* p, platform::javax_microedition_lcdui_Graphics* g) {
    std::int32_t zA = lerp(m.z0, m.z1, p[3]);
    std::int32_t zB = lerp(m.z0, m.z1, p[6]);
    // Only when both ends are behind the near plane is nothing drawn; one end behind is clipped
    // below.
    if (zA < kNearPlane && zB < kNearPlane)
        return;
    const std::int32_t a = m.anchor(true);
    std::int32_t xA = m.lateral(a, lerp(m.x0, m.x1, p[3]), p[2]);
    std::int32_t hA = lerp(m.h0, m.h1, p[3]) + p[4];
    std::int32_t xB = m.lateral(a, lerp(m.x0, m.x1, p[6]), p[5]);
    std::int32_t hB = lerp(m.h0, m.h1, p[6]) + p[7];
    // The end behind the near plane slides along the line onto it.
    auto clip = [](std::int32_t& x, std::int32_t& h, std::int32_t& z, std::int32_t xo, std::int32_t ho,
                   std::int32_t zo) {
        // The span is nonzero because one end is in front of the plane and the other behind it.
        // The end is set back from the other end in proportion (zo - kNearPlane) / (zo - z).
        const std::int64_t span = std::int64_t{zo} - z;
        x = static_cast<std::int32_t>(xo - (std::int64_t{xo} - x) * (zo - kNearPlane) / span);
        h = static_cast<std::int32_t>(ho - (std::int64_t{ho} - h) * (zo - kNearPlane) / span);
        z = kNearPlane;
    };
    if (zA < kNearPlane)
        clip(xA, hA, zA, xB, hB, zB);
    else if (zB < kNearPlane)
        clip(xB, hB, zB, xA, hA, zA);
    const std::int32_t sxA = screenX(xA, zA), syA = screenY(hA, zA);
    const std::int32_t sxB = screenX(xB, zB), syB = screenY(hB, zB);
    if (sxA == sxB && syA == syB)
        return;
    // The fog takes end A's depth, which is the clipped depth when A was behind the plane.
    m.fog(zA, static_cast<std::int32_t>((std::int64_t{sxA} + sxB) / 2));
    g->setColor(m.colour);
    drawLineClipped(sxA, syA, sxB, syB);
}

void drawPolygon(const Placement& m, const std::int16_t* p) {
    const std::int32_t flags = p[1];
    // Polygons sit on the edge only when their flag asks for it.
    const std::int32_t a = m.anchor((flags & section_polygon_flags::kAnchoredOnEdge) != 0);
    const std::int32_t zA = lerp(m.z0, m.z1, p[3]);
    const std::int32_t zB = lerp(m.z0, m.z1, p[6]);
    const std::int32_t zC = lerp(m.z0, m.z1, p[9]);
    // A polygon is dropped only when all three corners are nearer than the plane; otherwise
    // clipping is left to clipAndFillPolygon.
    if (std::max({zA, zB, zC}) < kNearPlane)
        return;
    const std::int32_t hA = lerp(m.h0, m.h1, p[3]);
    const std::int32_t xA = m.lateral(a, lerp(m.x0, m.x1, p[3]), p[2]);
    const std::int32_t xB = m.lateral(a, lerp(m.x0, m.x1, p[6]), p[5]);
    const std::int32_t xC = m.lateral(a, lerp(m.x0, m.x1, p[9]), p[8]);
    // The width is the lateral extent of the three corners in model units, before anchoring.
    const std::int32_t width = std::max({p[2], p[5], p[8]}) - std::min({p[2], p[5], p[8]});
    clipAndFillPolygon(xA, zA, p[4] + hA, xB, zB, lerp(m.h0, m.h1, p[6]) + p[7], xC, zC,
                       lerp(m.h0, m.h1, p[9]) + p[10], p[10] + hA, m.colour, flags, 1, m.flags,
                       roadsideView().s_sliceDepth[m.slice] + p[3], width);
}

// The time of the animation frame a sprite primitive shows now.
std::int32_t animationTime(std::int32_t mode, std::int32_t& length) {
    const std::int32_t clock = loopStatics().s_gameTimeMs;
    // Other kinds loop over the game clock. `length` is nonzero here, because drawSprite only
    // animates when it is.
    if ((mode & section_sprite_mode::kKindMask) != section_sprite_mode::kStartCountAnimation)
        return clock % length;
    // Outside the countdown the animation holds its last frame, and before phase 3 its first.
    if (stateStatics().s_state != State::RaceCountdown)
        return length - 1;
    if (raceStatics().s_startPhase < 3)
        return 0;
    const StartSequenceStatics& u = startSequenceStatics();
    // The length is widened to 4001 so that the time 4000 - count - timer falls inside it.
    length = 4001;
    return 4000 - u.s_startCount - u.s_startPhaseTimer;
}

// The frame of a still sprite primitive: 0, or digit + 1 of a racer's time;
// -1 when the digit names a racer the race does not have.
std::int32_t stillFrame(std::int32_t mode) {
    if ((mode & section_sprite_mode::kKindMask) != section_sprite_mode::kTimeDigit)
        return 0;
    // The mode's high bits name the slot: mode 0x92 is kind 2, and (9 - 1) = 8 gives racer 8 / 7 =
    // 1 and digit 8 % 7 = 1.
    const std::int32_t r = (mode >> 4) - 1;
    rt::ObjectArray* racers = raceStatics().s_racers;
    if (r < 0 || !racers || r / 7 >= racers->length())
        return -1;
    const auto* racer = static_cast<const cEntity*>(rt::ObjectArray::get(racers, r / 7));
    rt::IntArray* times = raceFrameStatics().s_racerTimes;
    if (!racer || !times || racer->m_racerIndex < 0 || racer->m_racerIndex >= times->length())
        return -1;
    // A race against the clock times the player alone, and its board shows
    // the player's clock, the time the display and the results give: the
    // place's racer was the car the ranking put first, in stop-and-go a car
    // that drove on through every light, whose lap time the board showed
    // over the player's finish.
    if (isClockRace())
        return timeDigit(resultsTime(), r % 7) + 1;
    return timeDigit(rt::IntArray::get(times, racer->m_racerIndex), r % 7) + 1;
}

// (scale * v) >> 12 with the product in 64 bits, as every product of a
// sprite's scale is taken: the scale of a sprite at the near plane is tens
// of times 4096, and times a lateral or a lift of the model it passes 32 bits.
std::int32_t scaledBy(std::int32_t scale, std::int32_t v) {
    return static_cast<std::int32_t>((std::int64_t{scale} * v) >> 12);
}

void drawSprite(const Placement& m, const std::int16_t* p) {
    const RoadsideViewStatics& v = roadsideView();
    const std::int32_t d = p[3];
    // The depth is the slice's depth plus the primitive's own d, not interpolated between the
    // slices.
    const std::int32_t z = v.s_sliceDepth[m.slice] + d;
    if (z < kNearPlane)
        return;
    // For example, focal 200 at depth 800 gives 1024, a quarter of 4096.
    const std::int32_t scale = (v.s_cameraFocal << 12) / z;
    const std::int32_t a = m.anchor(true);
    const std::int32_t xA = m.lateral(a, lerpDivided(m.x0, m.x1, d), p[2]);
    const std::int32_t xB = m.lateral(a, lerpDivided(m.x0, m.x1, p[6]), p[5]);
    const std::int32_t sxA = v.s_screenCenterX + scaledBy(scale, xA);
    const std::int32_t sxB = v.s_screenCenterX + scaledBy(scale, xB);
    // The width is in world units between the two laterals; the zoom below stretches the frame
    // across it.
    const std::int32_t width = std::abs(xB - xA);
    const std::int32_t ground = lerpDivided(m.h0, m.h1, d);
    const std::int32_t y = v.s_viewHorizonY - fixMul64(ground, scale) - scaledBy(scale, p[4]);
    // A sprite that is both flipped and mirrored is placed from its right screen x, and every
    // other sprite from its left one.
    const std::int32_t x = m.flipped && m.mirrored ? std::max(sxA, sxB) : std::min(sxA, sxB);
    const std::int32_t sprite = p[8] & 255;
    const std::int32_t mode = p[11];
    // A nonzero p[10] is the animation's length; 0 makes the sprite a still frame.
    std::int32_t length = p[10];
    const std::int32_t frame = length != 0 ? 0 : stillFrame(mode);
    if (frame < 0)
        return;
    // An uncached frame answers width 0: nothing to scale.
    const std::int32_t frameWidth = getZoomedFrameRect(sprite, frame, 0, 4096, kTrackObjectTable);
    if (frameWidth <= 0)
        return;
    // A world width of 200 at scale 4096 on a frame 50 wide gives zoom 16384, four times the 4096
    // at which the frame's width was asked.
    const auto zoom = static_cast<std::int32_t>(std::int64_t{width} * scale / frameWidth);
    const std::int32_t flip = m.flipped ? 1 : 0;
    if (length != 0) {
        const std::int32_t time = animationTime(mode, length);
        paintZoomedAnimOpaque(sprite, 0, zoom, x, y, flip, time, length, kTrackObjectTable);
    } else {
        paintZoomedCached(sprite, frame, zoom, x, y, flip, kTrackObjectTable, 0, false);
    }
}

} // namespace

bool paintZoomedAnimOpaque(std::int32_t sprite, std::int32_t anim, std::int32_t scale, std::int32_t x,
                           std::int32_t y, std::int32_t flags, std::int32_t time, std::int32_t duration,
                           bool bank) {
    return paintZoomedAnim(sprite, anim, scale, x, y, flags, time, duration, bank, false, 255);
}

bool isInDetailClass(std::int32_t detail, std::int32_t slice) {
    // Near is drawn on slices 0..10, nearest on 0..6, and far on 11 onwards.
    switch (detail) {
    case kDetailNear:
        return slice < 11;
    case kDetailNearest:
        return slice < 7;
    case kDetailFar:
        return slice >= 11;
    default:
        return true;
    }
}

std::int32_t timeDigit(std::int32_t time, std::int32_t digit) {
    // The board writes its time as the game writes every time, the last of
    // its three fraction digits 0 (`timeFigures`): from thousandths of its
    // own (the fraction times 999 / 4096) it read 1:12.187 over a finish
    // whose results gave 1:12.180.
    const TimeFigures t = timeFigures(time);
    const auto minutes = static_cast<std::int32_t>(t.minutes);
    const auto seconds = static_cast<std::int32_t>(t.seconds);
    const auto hundredths = static_cast<std::int32_t>(t.hundredths);
    // 1 minute, 12 seconds and 18 hundredths give the digits 0, 1, 1, 2, 1, 8 and a trailing 0; a
    // digit outside 0..6 answers 0.
    const std::int32_t digits[7] = {
        minutes / 10, minutes % 10, seconds / 10, seconds % 10, hundredths / 10, hundredths % 10, 0};
    return digit >= 0 && digit < 7 ? digits[digit] : 0;
}

void drawTrackSection(std::int32_t code, std::int32_t slice, std::int32_t offset, std::int32_t flags) {
    // A section spans this slice and the next, so the next must also be on the main road.
    if (slice < 0 || slice + 1 >= kMainRoadSlices)
        return;
    rt::ObjectArray* model = sectionModel(code & 255);
    if (!model)
        return;
    // The count is the smaller of the model's recorded size and its array's length, so a short
    // array is never read past.
    const std::int32_t count =
        std::min(rt::IntArray::get(roadsideTrack().s_sectionModelSizes, code & 255), model->length());
    if (count < 1)
        return;
    platform::javax_microedition_lcdui_Graphics* g = loopStatics().s_graphics;
    if (!g) {
        rt::reportNullPointer();
        return;
    }
    const RoadsideViewStatics& v = roadsideView();
    Placement m;
    m.slice = slice;
    m.offset = offset;
    m.flags = flags;
    m.mirrored = (flags & section_model_flags::kMirrored) != 0;
    m.flipped = (flags & section_model_flags::kFlipped) != 0;
    m.x0 = v.s_sliceX[slice];
    m.z0 = v.s_sliceDepth[slice];
    m.h0 = v.s_sliceHeight[slice];
    m.x1 = v.s_sliceX[slice + 1];
    m.z1 = v.s_sliceDepth[slice + 1];
    m.h1 = v.s_sliceHeight[slice + 1];
    // A lowered model drops its far end by 5/4 of the half width and its near end by 3/4. A half
    // width of 800 lowers them by 1000 and 600.
    if ((code & section_model_flags::kLowered) != 0) {
        const std::int32_t half = trackStatics().s_roadHalfWidth;
        m.h1 -= half * 5 / 4;
        m.h0 -= half * 3 / 4;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        rt::Object* entry = rt::ObjectArray::get(model, i);
        if (!entry || entry->classId() != rt::ClassId::ShortArray)
            continue;
        auto* primitive = static_cast<rt::ShortArray*>(entry);
        // A primitive is a shape of the track's objects; a type without a
        // layout is not drawn.
        const ShapeLayout* layout = shapeLayout(rt::ShortArray::get(primitive, 0));
        if (!layout || primitive->length() < layout->length)
            continue;
        const std::int16_t* p = primitive->elements();
        // Primitives outside the slice's detail class are skipped, including colour primitives,
        // which then leave the current colour as it was.
        if (!isInDetailClass(detailOf(p), slice))
            continue;
        switch (p[0]) {
        case kColourShapeType:
            // Red, green and blue are packed as 0xRRGGBB: 255, 128 and 0 give 0xFF8000. The colour
            // applies only to shapes after it in the list.
            m.colour = (p[1] * 256 + p[2]) * 256 + p[3];
            break;
        case kRectangleShapeType:
            drawRectangle(m, p, g);
            break;
        case kPolygonShapeType:
            drawPolygon(m, p);
            break;
        case kLineShapeType:
            drawSectionLine(m, p, g);
            break;
        case kSpriteShapeType:
            drawSprite(m, p);
            break;
        default:
            break;
        }
    }
}

void drawSegmentSection(std::int32_t code, std::int32_t slice, std::int32_t offset) {
    // Only the slice is checked here; drawTrackSection then also needs the next slice on the main
    // road.
    if (slice < 0 || slice >= kMainRoadSlices)
        return;
    const std::int32_t segment = wrapSegment(roadsideView().s_sliceSegment[slice]);
    if (rt::ByteArray::get(trackStatics().s_segmentAttributes, 2 * segment + 1) == kNoSceneryAttribute)
        return;
    // The flip and mirror bits come from the code itself.
    drawTrackSection(code, slice, offset,
                     code & (section_model_flags::kFlipped | section_model_flags::kMirrored));
}

namespace {

// The lane object of a dynamic trigger on lane `lane` of slice `slice`.
void paintTriggerLaneObject(std::int32_t lane, std::int32_t slice, bool wide) {
    // The lane object spans this slice and the next, so both must be on the main road.
    if (slice < 0 || slice + 1 >= kMainRoadSlices)
        return;
    const TrackStatics& t = trackStatics();
    const RoadsideViewStatics& v = roadsideView();
    const SliceEdge nearEdge{v.s_sliceX[slice], v.s_sliceDepth[slice], v.s_sliceHeight[slice]};
    const SliceEdge farEdge{v.s_sliceX[slice + 1], v.s_sliceDepth[slice + 1], v.s_sliceHeight[slice + 1]};
    const SliceObjectView view{
        .focal = v.s_cameraFocal, .centerX = v.s_screenCenterX, .horizonY = v.s_defaultHorizonY};
    // This places the lane's centre from the road's left edge: lane width 500, half width 1000 and
    // lane 1 give 750 - 1000 = -250. The height uses the default horizon, so the object ignores
    // the camera's horizon.
    paintSliceObject(lane * t.s_laneWidth + t.s_laneWidth / 2 - t.s_roadHalfWidth, nearEdge, farEdge, wide,
                     view);
}

} // namespace

void paintRoadSliceSprite(std::int32_t slice, std::int32_t code, bool second) {
    // The lane is held in bits 16..19 of the code.
    const std::int32_t lane = (code >> 16) & 15;
    const RoadsideViewStatics& v = roadsideView();
    const RoadCamera camera{
        .focal = v.s_cameraFocal, .horizonY = v.s_viewHorizonY, .centerX = v.s_screenCenterX};
    // Lanes sit 512 apart around lane 3, so lane 5 is at lateral 1024.
    const SlicePoint point = getRoadSliceX(camera, slice, (lane - 3) * 512, 0, 0);
    const ZoomPoolStatics& pool = zoomPoolStatics();
    if (!point.visible || !pool.s_fxPlayerC || !pool.s_fxPlayerD || slice < 0 || slice >= kMainRoadSlices)
        return;
    // A lane marked taken in the second flags table shows no sprite.
    if (isLaneTaken(trackStatics().s_segmentFlagsB, v.s_sliceSegment[slice], lane))
        return;
    // The second player paints the ten-coin sprite, and the first the single coin.
    ZoomedAnimPlayer* player = second ? pool.s_fxPlayerD : pool.s_fxPlayerC;
    // The scale is capped at 4096 so that near sprites never grow beyond their full size.
    player->paint5(point.x, point.y, std::min(point.scale, 4096), 0);
}

void markRoadsideLane(std::int32_t slice, std::int32_t code) {
    if (slice < 0 || slice >= kMainRoadSlices)
        return;
    const std::int32_t lane = (code >> 16) & 15;
    const RoadsideViewStatics& v = roadsideView();
    const RoadCamera camera{
        .focal = v.s_cameraFocal, .horizonY = v.s_viewHorizonY, .centerX = v.s_screenCenterX};
    const SlicePoint point = getRoadSliceX(camera, slice, laneMarkLateral(lane), 0, 0);
    ZoomedAnimPlayer* player = itemBoxPlayer();
    const rt::ByteArray* taken = trackStatics().s_segmentFlagsA;
    const std::int32_t segment = v.s_sliceSegment[slice];
    // The segment is checked against the flags table before the lane is looked up in it.
    if (!point.visible || !player || !taken || segment < 0 || segment >= taken->length() ||
        isLaneTaken(taken, segment, lane))
        return;
    player->paint5(point.x, point.y, std::min(point.scale, 4096), 0);
}

void paintDynamicTrigger(std::int32_t code, std::int32_t slice) {
    std::int32_t entry = 0;
    if (slice < 0 || slice >= kMainRoadSlices ||
        !findShownDynamicTrigger(code, roadsideView().s_sliceSegment[slice], entry))
        return;
    const std::int32_t value = entry & 255;
    // A top byte of 0xFF marks a roadside item whose kind is the low byte and whose lane is in
    // bits 16..19.
    if (((entry >> 24) & 255) == 0xFF) {
        if (!isEntryValueShown(value))
            return;
        const std::int32_t lane = (entry >> 16) & 15;
        switch (value) {
        case kEntryItemBox:
            markRoadsideLane(slice, entry);
            break;
        case kEntryCoin:
        case kEntryTenCoin:
            paintRoadSliceSprite(slice, entry, value == kEntryTenCoin);
            break;
        case kEntryLaneObject:
        case kEntryWideLaneObject:
            paintTriggerLaneObject(lane, slice, value == kEntryWideLaneObject);
            break;
        case kEntryBump:
            drawSegmentSection(kEntryBump, slice, bumpModelOffset(lane));
            break;
        case kEntryRamp:
            drawSegmentSection(kEntryRamp, slice, rampModelOffset(lane));
            break;
        default:
            break;
        }
        return;
    }
    // Any other entry with a low byte above 3 is drawn as a model of that code, with the entry's
    // own flip and mirror bits.
    if (value > 3)
        drawTrackSection(entry, slice, 0,
                         entry & (section_model_flags::kFlipped | section_model_flags::kMirrored));
}

namespace {

constexpr std::int32_t kChequerColour = 0xFF0000;

// The quadrilateral between laterals `from` and `to` at the near and the
// far depth of a start-line part, as two triangles. The road's centre drifts
// sideways along the slice by its lateral step; `nearDrift` and `farDrift`
// are that drift at the part's two depths, so that the band follows the
// road as a car on it does.
struct StartLineStrip {
    std::int32_t nearScale, farScale, nearY, farY, nearDrift, farDrift;

    // The strip is drawn as two triangles: near-left, far-left, far-right, then near-left,
    // far-right, near-right.
    void fill(std::int32_t from, std::int32_t to) const {
        const std::int32_t centre = roadsideView().s_screenCenterX;
        const std::int32_t nl = centre + fixMul64(nearScale, from + nearDrift);
        const std::int32_t nr = centre + fixMul64(nearScale, to + nearDrift);
        const std::int32_t fl = centre + fixMul64(farScale, from + farDrift);
        const std::int32_t fr = centre + fixMul64(farScale, to + farDrift);
        fillClippedPolygon(nl, nearY, fl, farY, fr, farY);
        fillClippedPolygon(nl, nearY, fr, farY, nr, nearY);
    }
};

} // namespace

void paintStartLine(std::int32_t part, std::int32_t slice, std::int32_t colour) {
    const TrackStatics& t = trackStatics();
    const RoadsideViewStatics& v = roadsideView();
    platform::javax_microedition_lcdui_Graphics* g = loopStatics().s_graphics;
    if (!g || slice < 0 || slice >= kMainRoadSlices || t.s_laneCount < 1)
        return;
    const std::int32_t lanes = t.s_laneCount;
    const std::int32_t half = lanes >> 1;
    // The lane width is the road's full width shared among its lanes.
    const std::int32_t laneWidth = 2 * t.s_roadHalfWidth / lanes;
    const std::int32_t segment = wrapSegment(v.s_sliceSegment[slice]);
    const rt::ByteArray* edges = t.s_segmentEdgeFlags;
    // A segment outside the edge table takes no lane off either side.
    const std::int32_t flags = edges && segment < edges->length() ? rt::ByteArray::get(edges, segment) : 0;
    const std::int32_t centreX = v.s_sliceX[slice];
    // The band reaches the road's edges: half the lanes each side of the
    // centre, which on a road of an odd number of lanes is half a lane more
    // than the whole lanes on each side (counting whole lanes alone left a
    // strip of road bare beside the line there). An edge flag takes its lane off.
    const std::int32_t reach = lanes % 2 == 0 ? half * laneWidth : (lanes * laneWidth) >> 1;
    // Edge flag bit 0 takes a lane off the left, and bit 1 off the right.
    const std::int32_t left = centreX - reach + (flags & 1) * laneWidth;
    const std::int32_t right = centreX + reach - ((flags >> 1) & 1) * laneWidth;
    const RoadSliceStatics& slices = roadSliceStatics();
    const std::int32_t step = slices.s_sliceStepDepth[slice];
    auto depthAt = [&](std::int32_t p) {
        // Part p is set along the slice by the slice's step depth. A depth of 0 becomes 1, so the
        // scale divisions below always have a nonzero divisor.
        const std::int32_t z = v.s_sliceDepth[slice] + fixMul64(step, p * 128);
        return z == 0 ? 1 : z;
    };
    const std::int32_t zNear = depthAt(part), zFar = depthAt(part + 1);
    StartLineStrip strip;
    strip.nearDrift = fixMul64(slices.s_sliceStepX[slice], part * 128);
    strip.farDrift = fixMul64(slices.s_sliceStepX[slice], (part + 1) * 128);
    strip.nearScale = static_cast<std::int32_t>((std::int64_t{v.s_cameraFocal} << 12) / zNear);
    strip.farScale = static_cast<std::int32_t>((std::int64_t{v.s_cameraFocal} << 12) / zFar);
    // Both ends use the slice's own height, so the band lies flat along its part.
    strip.nearY = v.s_viewHorizonY - fixMul64(strip.nearScale, v.s_sliceHeight[slice]);
    strip.farY = v.s_viewHorizonY - fixMul64(strip.farScale, v.s_sliceHeight[slice]);
    // The band is filled first, and the chequer squares are drawn over it.
    g->setColor(colour);
    strip.fill(left, right);
    // Squares half a lane wide; a step of 0 would never leave the road.
    const std::int32_t square = laneWidth / 2;
    if (square < 1)
        return;
    // Odd parts shift the chequer by half a lane, so the squares alternate from one part to the
    // next.
    const std::int32_t phase = (part & 1) != 0 ? laneWidth >> 1 : 0;
    g->setColor(kChequerColour);
    // a walks in from the left edge and b in from the right, one square at a time, until a passes
    // the centre. With lane width 400 and the left edge 800 from the centre, even parts draw at
    // distances 800, 400 and 0, and odd parts at 600 and 200, each mirrored from the right edge.
    for (std::int32_t a = left, b = right; a <= centreX; a += square, b -= square) {
        if ((centreX - a) % laneWidth != phase)
            continue;
        strip.fill(a, a + square);
        strip.fill(b - square, b);
    }
}

} // namespace game
