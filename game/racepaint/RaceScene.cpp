#include "game/racepaint/RaceScene.h"

#include "game/data/EventSlots.h"
#include "game/framework/Anchors.h"
#include "game/framework/DrawingTap.h"
#include "game/framework/GameGraphics.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/framework/States.h"
#include "game/framework/Touch.h"
#include "game/race/data/EventType.h"
#include "game/race/data/RacerData.h"
#include "game/race/data/TrackData.h"
#include "game/race/data/TriggerCodeLayout.h"
#include "game/race/sim/EventGoals.h"
#include "game/race/sim/RaceObjects.h"
#include "game/race/sim/StartSequence.h"
#include "game/race/sim/TrackTriggers.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/ScreenShake.h"
#include "game/race/state/cEntity.h"
#include "game/race/view/RoadProjection.h"
#include "game/race/view/ViewPass.h"
#include "game/racepaint/CarPainting.h"
#include "game/racepaint/Hud.h"
#include "game/racepaint/RaceOverlays.h"
#include "game/racepaint/RoadBands.h"
#include "game/racepaint/RoadsideView.h"
#include "game/racepaint/SceneryBuffer.h"
#include "game/racepaint/SectionModelLayout.h"
#include "game/racepaint/SectionModels.h"
#include "game/racepaint/SliceObjects.h"
#include "game/racepaint/SpeedLines.h"
#include "game/racepaint/VergesAndWalls.h"
#include "game/sprite/ASprite.h"
#include "game/sprite/Drawing.h"
#include "game/sprite/Paint.h"
#include "game/sprite/Scaler.h"
#include "game/sprite/SpriteStatics.h"
#include "game/sprite/ZoomCache.h"
#include "game/sprite/ZoomPlayers.h"
#include "platform/lcdui/Graphics.h"
#include "platform/lcdui/Image.h"
#include "platform/lcdui/pixels.h"
#include "runtime/StaticClass.h"
#include "runtime/javamath.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>

namespace game {

namespace {

using platform::javax_microedition_lcdui_Graphics;

constexpr std::int32_t kOne = 4096;
// The slices the world paint walks, far to near: 12 down to 0.
constexpr std::int32_t kNearestFarSlice = kPaintedSliceCount - 1;
constexpr std::int32_t kStartLineParts = 4;
// The start gate stands in segment 0, drawn only beyond this depth.
constexpr std::int32_t kGateDepth = 200;
constexpr std::int32_t kLastCountPhase = 6;

// Section codes with these bits are drawn under the road.
constexpr std::int32_t kMirrorBits = 0xC00;

javax_microedition_lcdui_Graphics* graphics() {
    return loopStatics().s_graphics;
}

ASprite* spriteOf(std::int32_t number) {
    rt::Object* object = spriteAt(number);
    return object && object->classId() == ASprite::kClassId ? static_cast<ASprite*>(object) : nullptr;
}

template <class A>
std::int32_t elementAt(const A* array, std::int32_t index) {
    return array && index >= 0 && index < array->length() ? A::get(array, index) : 0;
}

std::int32_t surfaceAttribute(std::int32_t segment) {
    return elementAt(trackStatics().s_segmentAttributes, rt::iadd(rt::imul(2, segment), 1));
}

// Whether slice k is drawn at all: a second-road slice that shows the main
// road's segment is the main road, and a slice turned too far is not drawn.
bool isSliceDrawn(std::int32_t i, std::int32_t k) {
    const RoadSliceStatics& s = roadSliceStatics();
    if (k != i && s.s_sliceSegment[k] == s.s_sliceSegment[i])
        return false;
    return !isSliceTurnedAway(k);
}

void clipToSlice(std::int32_t k) {
    const ShakeStatics& u = shakeStatics();
    setClip(graphics(), rt::ineg(u.s_shakeX), rt::ineg(u.s_shakeY), screenWidth(),
            roadBandStatics().s_sliceClipY[k]);
}

void clipToScreen() {
    const ShakeStatics& u = shakeStatics();
    setClip(graphics(), rt::ineg(u.s_shakeX), rt::ineg(u.s_shakeY), screenWidth(), screenHeight());
}

// The lateral position of lane n's centre.
std::int32_t laneCentre(std::int32_t n) {
    const TrackStatics& t = trackStatics();
    return rt::isub(rt::iadd(rt::imul(t.s_laneWidth, n), t.s_laneWidth / 2), t.s_roadHalfWidth);
}

SliceEdge sliceEdge(std::int32_t k) {
    const RoadSliceStatics& s = roadSliceStatics();
    return {s.s_sliceX[k], s.s_sliceDepth[k], s.s_sliceHeight[k]};
}

void paintLaneObject(std::int32_t lateral, std::int32_t k, bool wide) {
    const ViewPassStatics& v = viewPassStatics();
    paintSliceObject(
        lateral, sliceEdge(k), sliceEdge(k + 1), wide,
        {.focal = v.s_cameraFocal, .centerX = v.s_screenCenterX, .horizonY = v.s_defaultHorizonY});
}

void paintMovingObject(std::int32_t code, std::int32_t k) {
    const ViewPassStatics& v = viewPassStatics();
    const std::int32_t kind = movingGateKind(code);
    ZoomedAnimPlayer* player = triggerStatics().s_movingObjectPlayer;
    if (!v.s_movingObjectShown[kind] || !player)
        return;
    const SlicePoint r = getRoadSliceX(roadCamera(), k, v.s_movingObjectDrawX[kind], 0, 0);
    if (r.visible)
        player->paint5(r.x, r.y, std::min(r.scale, kOne), movingObjectDX(kind) > 0 ? 1 : 0);
}

// Whether `segment`'s surface is the flat ground, asked of the track once
// per slice and only by the codes that need it.
class FlatGround {
public:
    explicit FlatGround(std::int32_t segment)
        : m_segment(segment) {}

    bool operator()() {
        if (m_known < 0)
            m_known = surfaceAttribute(m_segment) == kFlatGroundAttribute ? 1 : 0;
        return m_known == 1;
    }

private:
    std::int32_t m_segment;
    std::int32_t m_known = -1;
};

// One trigger code of the far-to-near pass.
void paintTriggerCode(std::int32_t c, std::int32_t k, std::int32_t segment, FlatGround& flatGround) {
    switch (triggerKind(c)) {
    case kTriggerBump:
        if (!flatGround())
            drawTrackSection(7, k, bumpModelOffset(triggerLane(c)), 0);
        break;
    case kTriggerRamp:
        if (!flatGround())
            drawTrackSection(8, k, rampModelOffset(triggerLane(c)), 0);
        break;
    case kTriggerBoost:
    case kTriggerHazard:
        if (!guidedMode())
            paintLaneObject(laneCentre(triggerLane(c)), k, triggerKind(c) == kTriggerHazard);
        break;
    case kTriggerBox: {
        const TriggerStatics& t = triggerStatics();
        const std::int32_t id = triggerNumber(c);
        if (id > 3 && id != t.s_movingObjectId) {
            if ((c & section_model_flags::kLowered) == 0)
                drawSegmentSection(c, k, 0);
        } else if (stateStatics().s_gameMode == GameMode::LapRace && id == t.s_movingObjectId &&
                   elementAt(t.s_gateDone, segment) != 1) {
            paintMovingObject(c, k);
        }
        break;
    }
    case kTriggerDynamic:
        paintDynamicTrigger(c, k);
        break;
    default:
        break;
    }
}

// The dynamic roadside objects of `segment` (the effect pool's records:
// segment | slot << 16 | kind << 24, lateral, position, lift) into the pool's
// paint requests.
void placeTrackEffects(std::int32_t k, std::int32_t segment) {
    rt::IntArray* effects = zoomPoolStatics().s_poolRecordList;
    const std::int32_t count = effects ? effects->length() / 4 : 0;
    for (std::int32_t e = 0; e < count; ++e) {
        const std::int32_t head = rt::IntArray::get(effects, 4 * e);
        if ((head & 0xFFFF) != segment)
            continue;
        const std::int32_t kind = (head >> 24) & 255;
        if (kind < 2 || kind > 5)
            continue;
        const SlicePoint r =
            getRoadSliceX(roadCamera(), k, rt::IntArray::get(effects, 4 * e + 1),
                          rt::IntArray::get(effects, 4 * e + 2), rt::IntArray::get(effects, 4 * e + 3));
        if (r.visible)
            setAnimPoolSlot((head >> 16) & 255, r.x, r.y, std::min(rt::imul(2, r.scale), kOne), true);
    }
}

// What stands on the road in slice k: the start gate, the trigger codes'
// objects and the dynamic roadside objects.
void paintSliceContents(std::int32_t k) {
    const RoadSliceStatics& s = roadSliceStatics();
    const std::int32_t segment = s.s_sliceSegment[k];
    if (segment == 0 && s.s_sliceDepth[k] > kGateDepth) {
        for (std::int32_t part = kStartLineParts - 1; part >= 0; --part)
            paintStartLine(part, k, kWhite);
    }
    const SegmentTriggerCodes codes = segmentTriggerCodes(segment);
    FlatGround flatGround(segment);
    for (std::int32_t j = 0; j < codes.count; ++j) {
        const std::int32_t c = codes.at(j);
        if (c != 0)
            paintTriggerCode(c, k, segment, flatGround);
    }
    placeTrackEffects(k, segment);
}

void paintSliceEntities(std::int32_t k) {
    const std::int32_t count = viewPassStatics().s_sliceEntityCount[k];
    for (std::int32_t n = 0; n < count; ++n) {
        if (const cEntity* e = sliceEntity(k, n))
            paintEntity(e);
    }
}

// The slices k of step i: the main road's, then the second road's.
template <class Paint>
void forSlicesOf(std::int32_t i, bool secondRoad, Paint paint) {
    for (std::int32_t k = i; k < kSliceCount; k += kMainRoadSlices) {
        if (isSliceDrawn(i, k))
            paint(k);
        if (!secondRoad)
            break;
    }
}

// The slices of one step that are drawn: the main road's, then the second
// road's.
struct DrawnSlices {
    std::array<std::int32_t, 2> slices{};
    std::int32_t count = 0;

    void add(std::int32_t k) { slices[static_cast<std::size_t>(count++)] = k; }
    const std::int32_t* begin() const { return slices.data(); }
    const std::int32_t* end() const { return slices.data() + count; }
};

// The screen Graphics' clip and translation as they stand, when the clip
// is set straight on it (no screen scaling, no virtual screen): equal
// states mean a setClip to the same rectangle would change nothing.
struct ClipState {
    bool valid = false;
    std::array<std::int32_t, 6> values{};

    bool operator==(const ClipState&) const = default;
};

ClipState clipState() {
    javax_microedition_lcdui_Graphics* g = graphics();
    if (!g || !drawsUnscaled())
        return {};
    return {true,
            {g->getClipX(), g->getClipY(), g->getClipWidth(), g->getClipHeight(), g->getTranslateX(),
             g->getTranslateY()}};
}

// The view's values the roadside and car painters read, copied from the
// view pass and the drawing area each frame before anything is painted.
void feedRoadsideView() {
    const ViewPassStatics& v = viewPassStatics();
    const RoadSliceStatics& s = roadSliceStatics();
    const RoadBandStatics& area = roadBandStatics();
    RoadsideViewStatics& r = roadsideView();
    r.s_cameraFocal = v.s_cameraFocal;
    r.s_screenCenterX = v.s_screenCenterX;
    r.s_viewHorizonY = v.s_viewHorizonY;
    r.s_speedLinesX = v.s_screenCenterX;
    r.s_speedLinesY = v.s_viewHorizonY;
    r.s_defaultHorizonY = v.s_defaultHorizonY;
    r.s_cameraSegment = v.s_cameraSegment;
    std::copy_n(s.s_sliceSegment, kSliceCount, r.s_sliceSegment);
    std::copy_n(s.s_sliceAngle, kSliceCount, r.s_sliceAngle);
    std::copy_n(s.s_sliceX, kSliceCount, r.s_sliceX);
    std::copy_n(s.s_sliceDepth, kSliceCount, r.s_sliceDepth);
    std::copy_n(s.s_sliceHeight, kSliceCount, r.s_sliceHeight);
    std::copy_n(s.s_sliceScale, kSliceCount, r.s_sliceScale);
    std::copy_n(s.s_sliceScreenX, kSliceCount, r.s_sliceScreenX);
    std::copy_n(s.s_sliceScreenY, kSliceCount, r.s_sliceScreenY);
    std::copy_n(s.s_sliceScreenWidth, kSliceCount, r.s_sliceScreenWidth);
    r.s_sliceAngleLimit = v.s_sliceAngleLimit;
    r.s_clipLeft = area.s_clipLeft;
    r.s_clipTop = area.s_clipTop;
    r.s_clipRight = rt::iadd(area.s_clipLeft, area.s_viewWidth);
    r.s_clipBottom = area.s_clipBottom;
    r.s_viewWidth = area.s_viewWidth;
    r.s_shakeX = shakeStatics().s_shakeX;
    r.s_weatherMode = trackStatics().s_trackAmbience;
    r.s_roadBend = v.s_roadBend;
    CarPaintStatics& cars = carPaintStatics();
    cars.s_flashTimer = v.s_flashTimer;
    cars.s_cameraYaw = v.s_cameraYaw;
    cars.s_cameraHeading = v.s_cameraHeading;
}

} // namespace

void raceSceneStaticInit() {
    RaceSceneStatics& s = raceSceneStatics();
    s.s_horizonY = kHorizonY;
    s.s_backdropFrame = kBackdropFrame;
    s.s_backdropScrollX = kBackdropFirstScrollX;
    s.s_backdropAnimFrame = kFirstBackdropOverlayFrame;
    s.s_backdropSprite = -1;
    s.s_backdropWidth = screenWidth() / 2;
}

void updateBackdropScroll() {
    RaceSceneStatics& s = raceSceneStatics();
    if (s.s_backdropWidth <= 0)
        return;
    s.s_backdropScrollX = rt::isub(s.s_backdropScrollX, kBackdropScrollStep);
    // Keep the left edge within one copy of the screen's left edge, where
    // the second copy closes the gap.
    if (s.s_backdropScrollX <= rt::ineg(s.s_backdropWidth))
        s.s_backdropScrollX = rt::iadd(s.s_backdropScrollX, s.s_backdropWidth);
}

namespace {

// What the backdrop paints this frame.
struct BackdropLayers {
    ASprite* sprite = nullptr;
    bool overlay = false;
    // The panorama's left edge and top, the sky's bottom row and the haze's top.
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t hazeY = 0;
    std::int32_t flags = 0;
};

// The left edges of the panorama's copies: the first, then the one closing
// the gap (kNoCopy when none is needed).
constexpr std::int32_t kNoCopy = INT32_MIN;
std::array<std::int32_t, 2> panoramaCopies(const BackdropLayers& b) {
    const RaceSceneStatics& s = raceSceneStatics();
    if (b.x > 0)
        return {b.x, rt::isub(b.x, s.s_backdropWidth)};
    if (rt::iadd(b.x, s.s_backdropWidth) < screenWidth())
        return {b.x, rt::iadd(b.x, s.s_backdropWidth)};
    return {b.x, kNoCopy};
}

// Whether the haze may be laid band by band: its bands were made from this
// very image, no drawing tap listens (which is told of the haze's copies
// as images), and no test asks for the backdrop layer by layer.
bool hazeBandsUsable(platform::javax_microedition_lcdui_Image* haze) {
    const RaceSceneStatics& s = raceSceneStatics();
    return s.s_hazeBandsOf == haze && s.s_hazeBands && s.s_hazeBandTops &&
           s.s_hazeBands->length() == s.s_hazeBandTops->length() && !drawingTap() && !s.s_backdropPictureOff;
}

// The haze's copies side by side from (0, y), `width` pixels in all, laid
// band by band: every pixel of a band is one ARGB4444 value, so the copies
// give each pixel under the band that value's blend, which the tiling of
// the band's one-pixel-wide image lays as one fill of its rectangle. The
// pixels are those of the copies drawn as images.
void paintHazeBands(javax_microedition_lcdui_Graphics* g, std::int32_t width, std::int32_t y) {
    const RaceSceneStatics& s = raceSceneStatics();
    const std::int32_t count = s.s_hazeBands->length();
    for (std::int32_t i = 0; i < count; ++i) {
        auto* band =
            static_cast<platform::javax_microedition_lcdui_Image*>(rt::ObjectArray::getRef(s.s_hazeBands, i));
        if (band)
            g->drawTiled(band, 0, rt::iadd(y, rt::IntArray::get(s.s_hazeBandTops, i)), width, 1);
    }
}

// The sky when `sky`, the panorama's two copies with their overlay, and the
// haze, in this order.
void paintBackdropLayers(javax_microedition_lcdui_Graphics* g, const BackdropLayers& b, bool sky) {
    const RaceSceneStatics& s = raceSceneStatics();
    const std::int32_t width = screenWidth();
    if (sky) {
        g->setColor(trackStyle(TrackStyleSlot::SkyColour));
        fillRect(g, 0, 0, width, b.y);
    }
    if (b.sprite) {
        for (const std::int32_t at : panoramaCopies(b)) {
            if (at == kNoCopy)
                continue;
            paintFrame(b.sprite, g, s.s_backdropFrame, at, b.y, b.flags, 0, 0);
            if (b.overlay)
                paintFrame(b.sprite, g, s.s_backdropAnimFrame, at, b.y, b.flags, 0, 0);
        }
    }
    if (platform::javax_microedition_lcdui_Image* haze = s.s_hazeImage) {
        const std::int32_t hazeWidth = haze->getWidth();
        // A strip of no width is no haze; one wider than the screen is not
        // drawn either (no whole copy fits).
        const std::int32_t copies = hazeWidth > 0 ? width / hazeWidth : 0;
        if (copies > 0 && hazeBandsUsable(haze)) {
            paintHazeBands(g, copies * hazeWidth, b.hazeY);
            return;
        }
        for (std::int32_t i = 0; i < copies; ++i)
            drawImage(g, haze, i * hazeWidth, b.hazeY, kAnchorTopLeft);
    }
}

using BackdropKey = std::array<std::int32_t, kBackdropKeyLength>;
// The places in the key of the rows the sky fills, the panorama's top row
// (the horizon) and the haze's.
constexpr std::size_t kKeyRows = 1;
constexpr std::size_t kKeyHorizon = 3;
constexpr std::size_t kKeyHaze = 4;

// Everything the picture is made of, the overlay aside: the rows the sky
// fills, where the panorama and the haze stand (the horizon, the scroll),
// which sprite, frame and palette the panorama shows, the sky's colour and
// the weather. A new backdrop or haze clears the key besides.
BackdropKey backdropKey(const BackdropLayers& b, std::int32_t rows) {
    const RaceSceneStatics& s = raceSceneStatics();
    const auto sprite = reinterpret_cast<std::uintptr_t>(b.sprite);
    platform::javax_microedition_lcdui_Image* haze = s.s_hazeImage;
    return {1,
            rows,
            b.x,
            b.y,
            b.hazeY,
            b.flags,
            s.s_backdropFrame,
            s.s_backdropWidth,
            s.s_backdropSprite,
            static_cast<std::int32_t>(sprite & 0xFFFFFFFFu),
            static_cast<std::int32_t>(sprite >> 32),
            b.sprite ? b.sprite->m_currentPalette : -1,
            trackStyle(TrackStyleSlot::SkyColour),
            trackStatics().s_trackAmbience,
            haze ? haze->getWidth() : -1,
            haze ? haze->getHeight() : -1};
}

// The rows the sky covers whole on `g` (0 when they cannot be pictured):
// drawn through no effect and a scale that keeps the sky as wide as the
// target, and with no drawing tap listening (which is told of every
// layer). Any clip and translation will do: the picture is copied through
// them as the layers are drawn (the screen shake moves both).
std::int32_t picturedRows(javax_microedition_lcdui_Graphics* g, std::int32_t skyBottom) {
    platform::javax_microedition_lcdui_Image* target = g->target();
    if (raceSceneStatics().s_backdropPictureOff || drawingTap() || !target || skyBottom < 1)
        return 0;
    const std::int32_t width = target->getWidth();
    const std::int32_t height = target->getHeight();
    const std::int32_t rows = screenScaleY(skyBottom);
    if (screenScaleX(screenWidth()) != width || rows < 1 || rows > height ||
        graphicsStatics().s_renderFlags != 0)
        return 0;
    return rows;
}

// Where what the layers but the sky paint reaches: the top row of the
// panorama and the haze (INT_MAX for neither), into the statics, and how
// far the panorama reaches below the horizon (INT_MIN for no module,
// INT_MAX unknown).
void findLayerBounds(const BackdropLayers& b) {
    RaceSceneStatics& s = raceSceneStatics();
    std::int32_t top = INT_MAX;
    s.s_backdropPanoramaDepth = b.sprite ? INT_MAX : INT_MIN;
    rt::IntArray* rect = spriteStatics().s_rect;
    if (b.sprite && rect && rect->length() >= 4) {
        getFrameRect(b.sprite, rect, s.s_backdropFrame, b.x, b.y, b.flags);
        top = rt::IntArray::get(rect, 1);
        const std::int32_t bottom = rt::IntArray::get(rect, 3);
        s.s_backdropPanoramaDepth = bottom == INT_MIN ? INT_MIN : rt::isub(bottom, b.y);
    }
    if (s.s_hazeImage)
        top = std::min(top, b.hazeY);
    s.s_backdropPictureTop = top;
}

// How many of the picture's first `rows` rows hold its first pixel's value
// alone, into the statics with that value.
void findPlainRows(platform::javax_microedition_lcdui_Image* picture, std::int32_t rows) {
    RaceSceneStatics& s = raceSceneStatics();
    s.s_backdropPlainRows = 0;
    const platform::Surface16 pixels = picture->surface();
    if (!pixels || rows < 1 || rows > pixels.height)
        return;
    const std::uint16_t value = pixels.row(0)[0];
    std::int32_t plain = 0;
    while (plain < rows) {
        const std::uint16_t* row = pixels.row(plain);
        if (!std::all_of(row, row + pixels.width, [value](std::uint16_t p) { return p == value; }))
            break;
        ++plain;
    }
    s.s_backdropPlainRows = plain;
    s.s_backdropPlainValue = value;
}

// Whether `key` and the picture's key differ only in where the horizon
// stands, with the sky reaching it and the haze as high above it in both:
// every layer then stands as many rows lower or higher, and so does the
// picture.
bool movedHorizonOnly(const BackdropKey& key, const std::int32_t* pictured) {
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (i != kKeyRows && i != kKeyHorizon && i != kKeyHaze && key[i] != pictured[i])
            return false;
    }
    return key[kKeyRows] == key[kKeyHorizon] && pictured[kKeyRows] == pictured[kKeyHorizon] &&
           rt::isub(key[kKeyHaze], key[kKeyHorizon]) == rt::isub(pictured[kKeyHaze], pictured[kKeyHorizon]);
}

// A picture to copy, and by how many rows the frame's horizon lies below
// the picture's.
struct PictureUse {
    platform::javax_microedition_lcdui_Image* picture = nullptr;
    std::int32_t shift = 0;
};

// The picture for `key` on a target of `width` x `height`: the one kept
// when its key matches, or when only the horizon moved (down only where
// the sky alone paints the picture's top row, so that nothing was cut off
// above it and its plain value is the sky's, with which the rows it leaves
// are filled: `fillable`); else, when the backdrop
// stood still since the last frame, the picture painted again now; else
// none. Nothing is made here: the picture is made with the backdrop.
PictureUse backdropPicture(const BackdropKey& key, const BackdropLayers& b, std::int32_t width,
                           std::int32_t height, bool fillable) {
    RaceSceneStatics& s = raceSceneStatics();
    platform::javax_microedition_lcdui_Image* picture = s.s_backdropPicture;
    javax_microedition_lcdui_Graphics* painter = s.s_backdropPainter;
    if (!picture || !painter || picture->getWidth() != width || picture->getHeight() != height)
        return {};
    if (std::equal(key.begin(), key.end(), s.s_backdropKey))
        return {picture, 0};
    if (movedHorizonOnly(key, s.s_backdropKey)) {
        const std::int32_t shift = rt::isub(key[kKeyHorizon], s.s_backdropKey[kKeyHorizon]);
        if (shift < 0 || (fillable && s.s_backdropPictureTop > 0 && s.s_backdropPlainRows > 0))
            return {picture, shift};
    }
    if (!std::equal(key.begin(), key.end(), s.s_backdropLastKey))
        return {};
    // The overlay is left out: it changes more often than the rest, and the
    // frame paints its place again over the picture.
    BackdropLayers still = b;
    still.overlay = false;
    painter->setClip(0, 0, width, key[kKeyRows]);
    paintBackdropLayers(painter, still, true);
    std::copy(key.begin(), key.end(), s.s_backdropKey);
    findPlainRows(picture, key[kKeyRows]);
    findLayerBounds(still);
    return {picture, 0};
}

// A box on the screen, right and bottom exclusive.
struct ScreenBox {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = 0;
    std::int64_t bottom = 0;

    bool meets(const ScreenBox& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
    bool empty() const { return right <= left || bottom <= top; }
    // What this box and `other` share.
    ScreenBox cut(const ScreenBox& other) const {
        return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                std::min(bottom, other.bottom)};
    }
};

// `box`, which lies within the clip `g` had, as its clip.
void setClipTo(javax_microedition_lcdui_Graphics* g, const ScreenBox& box) {
    g->setClip(static_cast<std::int32_t>(box.left), static_cast<std::int32_t>(box.top),
               static_cast<std::int32_t>(box.right - box.left),
               static_cast<std::int32_t>(box.bottom - box.top));
}

// The clip of `g` as it stands, in the coordinates it draws in.
ScreenBox clipBox(javax_microedition_lcdui_Graphics* g) {
    const std::int64_t x = g->getClipX(), y = g->getClipY();
    return {x, y, x + g->getClipWidth(), y + g->getClipHeight()};
}

// `box` of the screen's pixels (within the screen) filled with `value`.
void fillBox(const platform::Surface16& screen, const ScreenBox& box, std::uint16_t value) {
    if (!box.empty())
        platform::pixels::fillSolid(screen.row(static_cast<std::int32_t>(box.top)) + box.left, screen.pitch,
                                    static_cast<int>(box.right - box.left),
                                    static_cast<int>(box.bottom - box.top), value);
}

// The box of `frame` of the backdrop drawn at (x, y); an empty box for a
// frame without modules.
ScreenBox frameBox(const BackdropLayers& b, rt::IntArray* rect, std::int32_t frame, std::int32_t x) {
    getFrameRect(b.sprite, rect, frame, x, b.y, b.flags);
    return {rt::IntArray::get(rect, 0), rt::IntArray::get(rect, 1), rt::IntArray::get(rect, 2),
            rt::IntArray::get(rect, 3)};
}

// Paints the overlay over the picture just copied within the box of each
// overlay copy that lies in `shown`, where the picture was copied. Where
// the box meets no other copy's panorama or overlay and no row of the
// haze, the picture there is the sky and this copy's panorama alone, and
// the overlay is drawn over it; elsewhere every layer is painted again in
// the box, where the overlay lies between the panorama and the haze.
// Answers the row below the overlay's lowest (INT64_MIN for no overlay,
// INT64_MAX unknown).
std::int64_t paintOverlayPlaces(javax_microedition_lcdui_Graphics* g, const BackdropLayers& b,
                                const ScreenBox& shown) {
    const RaceSceneStatics& s = raceSceneStatics();
    rt::IntArray* rect = spriteStatics().s_rect;
    if (!b.sprite || !b.overlay)
        return INT64_MIN;
    if (!rect || rect->length() < 4)
        return INT64_MAX;
    const std::array<std::int32_t, 2> copies = panoramaCopies(b);
    std::array<ScreenBox, 2> panoramas{};
    std::array<ScreenBox, 2> overlays{};
    for (std::size_t i = 0; i < copies.size(); ++i) {
        if (copies[i] == kNoCopy)
            continue;
        panoramas[i] = frameBox(b, rect, s.s_backdropFrame, copies[i]);
        overlays[i] = frameBox(b, rect, s.s_backdropAnimFrame, copies[i]);
    }
    ScreenBox haze;
    if (platform::javax_microedition_lcdui_Image* image = s.s_hazeImage)
        haze = {INT64_MIN, b.hazeY, INT64_MAX, std::int64_t{b.hazeY} + image->getHeight()};
    std::int64_t lowest = INT64_MIN;
    for (std::size_t i = 0; i < copies.size(); ++i) {
        if (copies[i] == kNoCopy)
            continue;
        lowest = std::max(lowest, overlays[i].bottom);
        const ScreenBox box = overlays[i].cut(shown);
        if (box.empty())
            continue;
        setClipTo(g, box);
        const std::size_t other = 1 - i;
        if (!haze.meets(box) && !panoramas[other].meets(box) && !overlays[other].meets(box))
            paintFrame(b.sprite, g, s.s_backdropAnimFrame, copies[i], b.y, b.flags, 0, 0);
        else
            paintBackdropLayers(g, b, true);
    }
    return lowest;
}

// The picture of the backdrop now set, as large as the screen image, with
// a Graphics on it.
void makeBackdropPicture() {
    RaceSceneStatics& s = raceSceneStatics();
    s.s_backdropPicture = nullptr;
    s.s_backdropPainter = nullptr;
    platform::javax_microedition_lcdui_Image* screen = loopStatics().s_screenBuffer;
    const std::int32_t width = screen ? screen->getWidth() : screenScaleX(screenWidth());
    const std::int32_t height = screen ? screen->getHeight() : screenScaleY(screenHeight());
    if (width < 1 || height < 1)
        return;
    s.s_backdropPicture = platform::javax_microedition_lcdui_Image::createImage(width, height);
    if (s.s_backdropPicture)
        s.s_backdropPainter = s.s_backdropPicture->getGraphics();
}

} // namespace

void clearBackdropPicture() {
    RaceSceneStatics& s = raceSceneStatics();
    s.s_backdropPlainRows = 0;
    s.s_backdropPanoramaDepth = INT_MAX;
    std::fill(std::begin(s.s_backdropKey), std::end(s.s_backdropKey), 0);
    std::fill(std::begin(s.s_backdropLastKey), std::end(s.s_backdropLastKey), 0);
}

void useBackdropPicture(bool on) {
    raceSceneStatics().s_backdropPictureOff = on ? 0 : 1;
    clearBackdropPicture();
}

void setBackdrop(std::int32_t sprite) {
    clearBackdropPicture();
    RaceSceneStatics& s = raceSceneStatics();
    s.s_backdropSprite = sprite;
    s.s_backdropWidth = screenWidth() / 2;
    if (ASprite* backdrop = sprite >= 0 ? spriteOf(sprite) : nullptr) {
        const std::int32_t width = getFrameWidth(backdrop, s.s_backdropFrame);
        if (width > 0)
            s.s_backdropWidth = width;
    }
    makeBackdropPicture();
}

void paintBackdrop(std::int32_t dx, std::int32_t dy, std::int32_t flags) {
    RaceSceneStatics& s = raceSceneStatics();
    javax_microedition_lcdui_Graphics* g = graphics();
    if (!g)
        return;
    const std::int32_t h = std::max(s.s_horizonY, roadSliceStatics().s_sliceScreenY[15]);
    BackdropLayers b;
    b.x = rt::iadd(s.s_backdropScrollX, dx);
    b.y = rt::iadd(h, dy);
    b.hazeY = h - kHazeLift;
    b.flags = flags;
    if (ASprite* backdrop = s.s_backdropSprite >= 0 ? spriteOf(s.s_backdropSprite) : nullptr) {
        const std::int32_t n = backdrop->getFrameCount();
        const bool everyOther = (stateStatics().s_stateMessageCount & 2) == 0;
        if (n == 2) {
            s.s_backdropAnimFrame = kFirstBackdropOverlayFrame;
        } else if (n > 2 && everyOther) {
            s.s_backdropAnimFrame =
                s.s_backdropAnimFrame + 1 > n - 1 ? kFirstBackdropOverlayFrame : s.s_backdropAnimFrame + 1;
        }
        b.sprite = backdrop;
        b.overlay = n >= 3 || (n == 2 && everyOther);
    }
    // The rows the sky fills keep nothing of the frame before: they are
    // copied from the picture of this very backdrop without its overlay,
    // and painted again, through a clip, only where the overlay lies and
    // below those rows, where the layers go over the frame before (and,
    // while the screen shakes, beside and above them, where the moved
    // layers reach past the picture).
    if (const std::int32_t rows = picturedRows(g, b.y); rows > 0) {
        const BackdropKey key = backdropKey(b, rows);
        platform::javax_microedition_lcdui_Image* target = g->target();
        const std::int32_t width = target->getWidth();
        const std::int32_t height = target->getHeight();
        // The picture's plain rows are filled on the screen: the same
        // pixels without reading them.
        platform::javax_microedition_lcdui_Image* kept = s.s_backdropPicture;
        const bool fillable =
            target->pixelType() == platform::javax_microedition_lcdui_Image::kRgb565 && kept &&
            kept->pixelType() == platform::javax_microedition_lcdui_Image::kRgb565 && target->surface();
        const PictureUse use = backdropPicture(key, b, width, height, fillable);
        std::copy(key.begin(), key.end(), s.s_backdropLastKey);
        // The screen's pixels are taken after the picture was painted.
        const platform::Surface16 screen = fillable ? target->surface() : platform::Surface16{};
        platform::javax_microedition_lcdui_Image* picture = use.picture;
        if (picture && (screen || use.shift <= 0)) {
            // The clip as it stands, in the coordinates the layers are
            // drawn in (moved by any translation), and where the picture's
            // rectangle [0, width) x [0, rows) in them shows through it.
            const ScreenBox clip = clipBox(g);
            const ScreenBox shown = clip.cut({0, 0, width, rows});
            const std::int64_t moveX = g->getTranslateX(), moveY = g->getTranslateY();
            const std::int32_t plain =
                screen ? std::clamp(rt::iadd(s.s_backdropPlainRows, use.shift), 0, rows) : 0;
            if (plain > 0) {
                const ScreenBox fill = shown.cut({0, 0, width, plain});
                fillBox(screen,
                        {fill.left + moveX, fill.top + moveY, fill.right + moveX, fill.bottom + moveY},
                        static_cast<std::uint16_t>(s.s_backdropPlainValue));
            }
            if (plain < rows)
                g->drawRegion(picture, 0, plain - use.shift, width, rows - plain,
                              javax_microedition_lcdui_Graphics::TRANS_NONE, 0, plain, 0);
            const std::int64_t overlayBottom = paintOverlayPlaces(g, b, shown);
            if (const ScreenBox below = clip.cut({clip.left, rows, clip.right, clip.bottom});
                !below.empty()) {
                setClipTo(g, below);
                // The panorama and its overlay are left out where they end
                // above the rows painted here: the clip takes all of them.
                BackdropLayers layers = b;
                const std::int64_t panoramaBottom = s.s_backdropPanoramaDepth == INT_MAX
                                                        ? INT64_MAX
                                                        : std::int64_t{b.y} + s.s_backdropPanoramaDepth;
                if (panoramaBottom <= rows && overlayBottom <= rows)
                    layers.sprite = nullptr;
                paintBackdropLayers(g, layers, false);
            }
            // Where the clip reaches past the picture's other edges (the
            // screen shake moves the layers), the layers there.
            const std::int64_t pictureBottom = std::min<std::int64_t>(rows, clip.bottom);
            const std::array<ScreenBox, 3> edges{{{clip.left, clip.top, clip.right, 0},
                                                  {clip.left, shown.top, 0, pictureBottom},
                                                  {width, shown.top, clip.right, pictureBottom}}};
            for (const ScreenBox& edge : edges) {
                if (const ScreenBox part = clip.cut(edge); !part.empty()) {
                    setClipTo(g, part);
                    paintBackdropLayers(g, b, true);
                }
            }
            setClipTo(g, clip);
            return;
        }
    } else {
        std::fill(std::begin(s.s_backdropLastKey), std::end(s.s_backdropLastKey), 0);
    }
    paintBackdropLayers(g, b, true);
}

void paintWorld(bool secondRoad) {
    const TrackStatics& t = trackStatics();
    const RoadSliceStatics& s = roadSliceStatics();
    // The slices each step paints, far to near: which are drawn depends on
    // the view alone, the same for every pass below.
    std::array<DrawnSlices, kPaintedSliceCount> drawn{};
    for (std::int32_t i = kNearestFarSlice; i >= 0; --i)
        forSlicesOf(i, secondRoad, [&](std::int32_t k) { drawn[i].add(k); });
    // Sections lowered under the road, before the road covers them. Few
    // slices have one: a slice's clip is set before its first section is
    // drawn, and the last slice's clip, under which the road's bands
    // start, in any case.
    std::int32_t last = -1;
    std::int32_t clipped = -1;
    for (std::int32_t i = kNearestFarSlice; i >= 0; --i) {
        for (const std::int32_t k : drawn[i]) {
            last = k;
            if (!t.s_triggerCodes)
                continue;
            const std::int32_t segment = s.s_sliceSegment[k];
            const SegmentTriggerCodes codes = segmentTriggerCodes(segment);
            FlatGround flatGround(segment);
            for (std::int32_t j = 0; j < codes.count; ++j) {
                const std::int32_t c = codes.at(j);
                if (c != 0 && triggerKind(c) == kTriggerBox && (c & section_model_flags::kLowered) != 0 &&
                    !flatGround()) {
                    if (clipped != k) {
                        clipToSlice(k);
                        clipped = k;
                    }
                    drawTrackSection(c, k, 0, c & kMirrorBits);
                }
            }
        }
    }
    if (last >= 0 && clipped != last)
        clipToSlice(last);
    paintRoadBands({.angleLimit = viewPassStatics().s_sliceAngleLimit, .shakeX = shakeStatics().s_shakeX});
    for (std::int32_t i = kNearestFarSlice; i >= 0; --i) {
        ClipState set;
        for (const std::int32_t k : drawn[i]) {
            clipToSlice(k);
            set = clipState();
            paintSliceContents(k);
        }
        for (const std::int32_t k : drawn[i]) {
            // A lone slice whose contents left its clip as it was set keeps
            // it for its cars: setting it again changes nothing.
            if (drawn[i].count != 1 || !set.valid || !(clipState() == set))
                clipToSlice(k);
            paintSliceEntities(k);
        }
    }
    clipToScreen();
}

void paintPlayerMarkers() {
    // The race objects' marker records: shown, kind, x offset, screen y.
    const rt::IntArray* records = raceObjectStatics().s_playerMarkers;
    const cEntity* player = playerCar();
    ASprite* markers = spriteOf(kRaceIconSprite);
    if (!player || !markers || !records)
        return;
    for (std::int32_t i = 0; i + 3 < records->length(); i += 4) {
        if (rt::IntArray::get(records, i) == 1)
            paintFrame(markers, graphics(),
                       rt::IntArray::get(records, i + 1) != 0 ? kAlertMarkerFrame : kPlayerMarkerFrame,
                       rt::iadd(player->m_screenX, rt::IntArray::get(records, i + 2)),
                       rt::IntArray::get(records, i + 3), 0, 0, 0);
    }
}

void paintRaceScene() {
    feedRoadsideView();
    computeSceneryStrips();
    paintBackdrop(0, 0, 0);
    clipToScreen();
    paintVergesAndWalls(true);
    (void)paintSceneryBuffer();
    // Its effect shows from the next frame: the backdrop is drawn.
    if (trackStatics().s_trackAmbience == kStripWeather)
        updateBackdropScroll();
    paintWorld(viewPassStatics().s_hasSecondRoad != 0);
    paintAnimPool();
    paintPlayerMarkers();
    paintSpeedLines();
}

void paintRaceStart() {
    paintRaceScene();
    const std::int32_t t = startSequenceStatics().s_startPhaseTimer / 100;
    const std::int32_t phase = raceStatics().s_startPhase;
    const std::int32_t centre = viewPassStatics().s_screenCenterX;
    const EventType eventType = currentEventType();
    if (ASprite* start = spriteOf(kStartSprite)) {
        if (phase >= 3 && phase <= kLastCountPhase && eventType != EventType::Sprint) {
            const std::int32_t anim = kFirstCountAnim + phase - 3;
            const std::int32_t frame = std::max(std::min(10 - t, start->getAFrameCount(anim) - 1), 0);
            paintAFrame(start, graphics(), anim, frame, centre, kStartCountY, 0, 0, 0);
        }
    }
    if (phase == kLastCountPhase && t < 7) {
        // Shrinks from seven times its size to its own while its alpha
        // rises from 102 to 255; centred on the count's place.
        const std::int32_t scale = (t + 1) * kOne;
        const std::int32_t alpha = (5 - t / 2) * 51;
        const std::int32_t w = getZoomedFrameRect4(kStartSprite, kStartZoomFrame, 0, scale);
        const std::int32_t h = getZoomedFrameRect4(kStartSprite, kStartZoomFrame, 1, scale);
        const std::int32_t ox = getZoomedFrameRect4(kStartSprite, kStartZoomFrame, 2, scale);
        const std::int32_t oy = getZoomedFrameRect4(kStartSprite, kStartZoomFrame, 3, scale);
        paintZoomedCached(kStartSprite, kStartZoomFrame, scale, centre - ox - w / 2,
                          kStartCountY - oy - h / 2, 0, false, alpha, true);
    }
    paintRaceNotice();
    paintHud();
}

} // namespace game
