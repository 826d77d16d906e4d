/*
 * Turns stylus events into per-frame touch state and answers hit tests against it. The pointer
 * callbacks write the current, held and press points and the pressed flag; `latchPointer`, once a
 * frame, copies them into the latched fields that every hit test reads, and clears the press so it
 * lasts one frame. The zone builders make int[n][4] tables from sprite frame sizes, looked up
 * through `spriteAt` and the sprite seam, and keep the last table built in `TouchStatics`. The
 * soft-key and menu helpers keep labels, selection and item values in the same statics; a label
 * fetched before its text table is loaded is null, and a null label leaves its key without a zone.
 */
#include "game/framework/Touch.h"

#include "game/framework/GameGraphics.h"
#include "game/framework/HudFrames.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/framework/RaceIconFrames.h"
#include "game/framework/Seams.h"
#include "game/framework/SpriteSlots.h"
#include "game/framework/StartupLoad.h"
#include "game/framework/States.h"
#include "game/framework/TextIds.h"
#include "game/framework/Texts.h"
#include "runtime/StaticClass.h"
#include "runtime/javamath.h"

#include <algorithm>
#include <array>

namespace game {

namespace {

// The greatest a - b that `dragExceeds` lets pass.
constexpr std::int32_t kDragThreshold = 10;

// The cast relies on the element being an int[], as `makeZoneTable` makes it; a null table or an
// index out of range goes to the checked get.
rt::IntArray* zoneAt(rt::ObjectArray* table, std::int32_t i) {
    return static_cast<rt::IntArray*>(rt::ObjectArray::get(table, i));
}

// A `TouchRect` test; a missing or short rectangle is reported by the
// checked reads and answers the rectangle {0, 0, 0, 0}.
bool pointInRectArray(std::int32_t px, std::int32_t py, rt::IntArray* rect) {
    return pointInRect(px, py, rt::IntArray::get(rect, 0), rt::IntArray::get(rect, 1),
                       rt::IntArray::get(rect, 2), rt::IntArray::get(rect, 3));
}

// The point after the screen's quarter turn, when it is turned.
std::array<std::int32_t, 2> turned(std::int32_t x, std::int32_t y) {
    // Example with a touch width of 480: the stylus point (100, 30) is stored as (30, 380).
    const LoopStatics& loop = loopStatics();
    if (loop.s_rotated)
        return {y, loop.s_touchWidth - x};
    return {x, y};
}

// Two separate atomic stores, x first: a latch that runs between them reads a new x with an old y.
void storePoint(TouchStatics& touch, std::array<std::int32_t, 2> point) {
    touch.s_pointX = point[0];
    touch.s_pointY = point[1];
}

// Any index outside 0..3 answers false, because `getSoftKeyLabel` gives null for it; that includes
// -1 (no key) and 4 (the pause button).
bool labelExists(std::int32_t index) {
    return getSoftKeyLabel(index) != nullptr;
}

} // namespace

rt::IntArray* makeRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    rt::IntArray* rect = rt::newIntArray(4);
    rt::Array::fill32(rect, {x, y, w, h});
    return rect;
}

// "[[I" names int[][], so each of the n rows is an int[4] of zeros, an empty zone.
rt::ObjectArray* makeZoneTable(std::int32_t n) {
    const std::array<std::int32_t, 2> lengths = {n, 4};
    return static_cast<rt::ObjectArray*>(rt::newMultiArray("[[I", lengths));
}

void setZone(rt::ObjectArray* table, std::int32_t i, std::int32_t x, std::int32_t y, std::int32_t w,
             std::int32_t h) {
    rt::Array::fill32(zoneAt(table, i), {x, y, w, h});
}

rt::Object* spriteAt(std::int32_t number) {
    rt::ObjectArray* table = startupStatics().s_sprites;
    // Checked here rather than by the array's get, so a sprite number that is not loaded yet gives
    // size 0 without a report.
    if (!table || number < 0 || number >= table->length())
        return nullptr;
    return rt::ObjectArray::get(table, number);
}

std::int32_t spriteFrameWidth(std::int32_t sprite, std::int32_t frame) {
    rt::Object* object = spriteAt(sprite);
    // Whether `frame` is in range is left to the sprite seam.
    return object ? seams().sprites.frameWidth(object, frame) : 0;
}

std::int32_t spriteFrameHeight(std::int32_t sprite, std::int32_t frame) {
    rt::Object* object = spriteAt(sprite);
    return object ? seams().sprites.frameHeight(object, frame) : 0;
}

void pointerPressed(std::int32_t x, std::int32_t y) {
    TouchStatics& touch = touchStatics();
    std::array<std::int32_t, 2> point = turned(x, y);
    storePoint(touch, point);
    // The press point stays until the latch takes it, even when a drag or a release moves the
    // current point before the frame.
    touch.s_pressX = point[0];
    touch.s_pressY = point[1];
    touch.s_heldX = point[0];
    touch.s_heldY = point[1];
    // Last, so that a latch that sees the flag sees the point too.
    touch.s_pressed = 1;
    (void)seams().promotion.pointerPressed(point[0], point[1]);
}

void pointerDragged(std::int32_t x, std::int32_t y) {
    // Neither the press point nor the pressed flag is touched, so a drag moves only the current
    // and held points.
    std::array<std::int32_t, 2> point = turned(x, y);
    TouchStatics& touch = touchStatics();
    storePoint(touch, point);
    touch.s_heldX = point[0];
    touch.s_heldY = point[1];
    // Also where it has no action: a drag there lets go of the control
    // pressed before.
    (void)seams().promotion.pointerDragged(point[0], point[1]);
}

void pointerReleased(std::int32_t x, std::int32_t y) {
    std::array<std::int32_t, 2> point = turned(x, y);
    TouchStatics& touch = touchStatics();
    storePoint(touch, point);
    // The pressed flag is left as it is, so a press and a release inside one frame still reach the
    // latch as a press.
    touch.s_heldX = kNoPoint;
    touch.s_heldY = kNoPoint;
    (void)seams().promotion.pointerReleased(point[0], point[1]);
}

void latchPointer() {
    TouchStatics& touch = touchStatics();
    // A stylus put down and lifted between two frames counts as held in
    // this one, at its press point.
    const bool pressed = touch.s_pressed.load() != 0;
    // The state is read once, so the new-screen test and the stored latch state use the same
    // value. Example: a press on the main menu sets the flag to 0; after the release the state
    // becomes Options, and the next latch with no press sets it to 1, so the point latches as (-1,
    // -1) until the next press.
    const State state = stateStatics().s_state;
    if (pressed)
        touch.s_pointFromEarlierScreen = 0;
    else if (state != touch.s_latchState)
        touch.s_pointFromEarlierScreen = 1;
    touch.s_latchState = state;
    touch.s_latchedX = touch.s_pointFromEarlierScreen ? kNoPoint : touch.s_pointX.load();
    touch.s_latchedY = touch.s_pointFromEarlierScreen ? kNoPoint : touch.s_pointY.load();
    // A press whose release landed before this latch has already cleared the held point, so the
    // press point stands in. Example: press at (50, 60) and release before the latch give a held
    // point of (50, 60) for this frame only. With no press, a cleared held point stays (-1, -1).
    touch.s_latchedHeldX =
        touch.s_heldX != kNoPoint || !pressed ? touch.s_heldX.load() : touch.s_pressX.load();
    touch.s_latchedHeldY =
        touch.s_heldY != kNoPoint || !pressed ? touch.s_heldY.load() : touch.s_pressY.load();
    // A press shows its point for one frame only; after a release the point
    // stays until the next press.
    if (touch.s_pressed.exchange(0) != 0) {
        // The exchange reads and clears the flag in one step.
        touch.s_pointX = kNoPoint;
        touch.s_pointY = kNoPoint;
    }
    // Each exchange leaves (-1, -1) behind, so no press can hit in two frames.
    touch.s_latchedPressX = touch.s_pressX.exchange(kNoPoint);
    touch.s_latchedPressY = touch.s_pressY.exchange(kNoPoint);
    // The zones' edges are inside (`TouchRect`): the left key's, from 0 to
    // w, covers the screen's columns up to w; the right key's starts w from
    // the right edge. Without the keys' frame there are no keys.
    const std::int32_t w = spriteFrameWidth(kMenuItemSprite, kSoftKeyFrame);
    // Example: a soft-key frame 60 wide gives margins of 61; with no frame loaded both are 0.
    touch.s_latchedLeftSoftKeyMargin = w > 0 ? w + 1 : 0;
    touch.s_latchedRightSoftKeyMargin = touch.s_latchedLeftSoftKeyMargin;
}

bool pointInRect(std::int32_t px, std::int32_t py, std::int32_t x, std::int32_t y, std::int32_t w,
                 std::int32_t h) {
    // Only when both coordinates are -1; a point with one coordinate -1 is tested like any other.
    if (px == kNoPoint && py == kNoPoint)
        return false;
    // Example: {10, 20, 30, 40} hits x from 10 to 40 and y from 20 to 60, edges included.
    return px >= x && px <= x + w && py >= y && py <= y + h;
}

bool isPointerInRectArray(rt::IntArray* rect) {
    const TouchStatics& touch = touchStatics();
    return pointInRectArray(touch.s_latchedX, touch.s_latchedY, rect);
}

bool isPressInRectArray(rt::IntArray* rect) {
    const TouchStatics& touch = touchStatics();
    return pointInRectArray(touch.s_latchedPressX, touch.s_latchedPressY, rect);
}

bool isPressInRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    const TouchStatics& touch = touchStatics();
    return pointInRect(touch.s_latchedPressX, touch.s_latchedPressY, x, y, w, h);
}

bool isLatchedPointInRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    const TouchStatics& touch = touchStatics();
    return pointInRect(touch.s_latchedX, touch.s_latchedY, x, y, w, h);
}

bool isPointHeld() {
    const TouchStatics& touch = touchStatics();
    // Either coordinate other than -1 counts as held.
    return touch.s_latchedHeldX != kNoPoint || touch.s_latchedHeldY != kNoPoint;
}

bool isHeldPointInRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    const TouchStatics& touch = touchStatics();
    return pointInRect(touch.s_latchedHeldX, touch.s_latchedHeldY, x, y, w, h);
}

bool isHeldPointInRectArray(rt::IntArray* rect) {
    const TouchStatics& touch = touchStatics();
    return pointInRectArray(touch.s_latchedHeldX, touch.s_latchedHeldY, rect);
}

bool isPressInCorners(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    // Example: corners (10, 20) and (50, 80) give the rectangle {10, 20, 40, 60}, which hits both
    // corners.
    return isPressInRect(x0, y0, rt::isub(x1, x0), rt::isub(y1, y0));
}

bool isPointerInActiveZone() {
    rt::IntArray* zone = touchStatics().s_activeZone;
    // The length is checked first, so a short zone answers false instead of reaching the checked
    // reads.
    return zone && zone->length() >= 4 && isPointerInRectArray(zone);
}

bool isZoneTapped() {
    const TouchStatics& touch = touchStatics();
    // The live current point is the gate and the latched point the hit test; after a press's latch
    // the current point is (-1, -1) until the next drag or release.
    return touch.s_pointX != kNoPoint && touch.s_pointY != kNoPoint && isPointerInActiveZone();
}

std::int32_t dragExceeds(std::int32_t a, std::int32_t b) {
    // Example: a 25, b 10 gives 15, which answers the drag value; a 20, b 10 gives 10, which
    // answers -1.
    if (rt::isub(a, b) <= kDragThreshold)
        return -1;
    return seams().race.dragValue();
}

bool isPressOnScreen() {
    // Edges are inside, so a press at x = screen width or y = screen height also hits.
    return isPressInRect(0, 0, screenWidth(), screenHeight());
}

void setTouchZone(rt::IntArray* rect) {
    TouchStatics& touch = touchStatics();
    // Once the zone array exists it is reused, and a holder of `s_activeZone` sees the new values.
    if (!touch.s_activeZone || touch.s_activeZone->length() < 4)
        touch.s_activeZone = rt::newIntArray(4);
    rt::Array::copy(rect, 0, touch.s_activeZone, 0, 4);
}

// Builders that take the layout as arguments make their table anew on
// every call; the others make theirs once.
rt::ObjectArray* buildRowZones(std::int32_t n) {
    rt::ObjectArray* zones = makeZoneTable(n);
    // Example: picture 1 has its top-left at (47 + 204, 110) = (251, 110).
    for (std::int32_t i = 0; i < n; ++i)
        setZone(zones, i, kRowPictureX + kRowPictureStep * i, kRowPictureY,
                spriteFrameWidth(kBonusPictureSprite, i), spriteFrameHeight(kBonusPictureSprite, i));
    touchStatics().s_rowZones = zones;
    return zones;
}

rt::ObjectArray* buildMenuZones(std::int32_t n, std::int32_t x, std::int32_t y) {
    const State state = stateStatics().s_state;
    // The width depends on the state, but the height always comes from the plain item frame.
    std::int32_t w = spriteFrameWidth(kMenuItemSprite, state == State::Options ? kWideItemFrame : kItemFrame);
    std::int32_t h = spriteFrameHeight(kMenuItemSprite, kItemFrame);
    bool promotionShown = seams().promotion.available();
    rt::ObjectArray* zones = makeZoneTable(n);
    std::int32_t top = y - 22;
    for (std::int32_t i = 0; i < n; ++i) {
        // The main menu's second item is the promotion screen's.
        if (state == State::MainMenu && i == 1 && !promotionShown)
            continue;
        setZone(zones, i, x, top, w, h);
        top += h;
    }
    touchStatics().s_menuZones = zones;
    return zones;
}

void initCenterZone() {
    TouchStatics& touch = touchStatics();
    if (!touch.s_centerZone)
        touch.s_centerZone = makeRect((screenWidth() - 140) / 2, 115, 140, 140);
}

void touchList() {
    TouchStatics& touch = touchStatics();
    if (!touch.s_list)
        return;
    // The loop does not stop at a hit, so where zones overlap the last matching index becomes the
    // selection. The flags are only ever set here, never cleared.
    for (std::int32_t i = 0; i < touch.s_listCount; ++i) {
        rt::IntArray* zone = zoneAt(touch.s_list, i);
        if (isPointerInRectArray(zone)) {
            touch.s_listTouchPressed = 1;
            touch.s_touchUsed = 1;
            touch.s_menuSelection = i;
        }
        if (isPressInRectArray(zone)) {
            touch.s_listTouchTapped = 1;
            touch.s_touchUsed = 1;
            touch.s_menuSelection = i;
        }
    }
}

void buildSoftKeyLabels() {
    // A new array on every call; its indices follow `textIds`: 0 continue, 1 select, 2 back, 3
    // restart.
    rt::ObjectArray* labels = rt::newObjectArray(kSoftKeyLabelCount);
    touchStatics().s_softKeyLabels = labels;
    const std::array<std::int32_t, kSoftKeyLabelCount> textIds = {kContinueKeyText, kSelectKeyText,
                                                                  kBackKeyText, kRestartKeyText};
    for (std::int32_t i = 0; i < kSoftKeyLabelCount; ++i)
        rt::Array::setRef(labels, i, getString(textIds[static_cast<std::size_t>(i)]));
}

std::int32_t rightSoftKeyX() {
    // Example: 640 - 60 = 580, so the right key covers columns 580 to 640.
    return screenWidth() - spriteFrameWidth(kMenuItemSprite, kSoftKeyFrame);
}

void buildSoftKeyZones() {
    TouchStatics& touch = touchStatics();
    // A fresh table on every call, so the zone of a key without a label stays {0, 0, 0, 0}.
    touch.s_softKeyZones = makeZoneTable(2);
    // The keys' frames lie wholly on the screen, each zone the frame, as the
    // choose keys' are. Placed 8 pixels past the screen's left edge and 4
    // past its right edge and its bottom, as the keys of the phone were, the
    // right key's frame ran off the screen: the key sat flush on its right
    // and bottom edges, lower than the choose keys beside it, and read as
    // cut by the screen.
    const std::int32_t w = spriteFrameWidth(kMenuItemSprite, kSoftKeyFrame);
    const std::int32_t h = spriteFrameHeight(kMenuItemSprite, kSoftKeyFrame);
    const std::int32_t y = screenHeight() - h;
    if (labelExists(touch.s_leftSoftKey) || (isRaceMode6() && labelExists(kGuidedRaceSoftKeyLabel)))
        setZone(touch.s_softKeyZones, 0, 0, y, w, h);
    if (labelExists(touch.s_rightSoftKey))
        setZone(touch.s_softKeyZones, 1, rightSoftKeyX(), y, w, h);
}

void setSoftKeys(std::int32_t left, std::int32_t right) {
    TouchStatics& touch = touchStatics();
    touch.s_leftSoftKey = left;
    touch.s_rightSoftKey = right;
}

rt::String* getSoftKeyLabel(std::int32_t i) {
    rt::ObjectArray* labels = touchStatics().s_softKeyLabels;
    if (!labels || i < 0 || i >= kSoftKeyLabelCount)
        return nullptr;
    return static_cast<rt::String*>(rt::ObjectArray::get(labels, i));
}

bool touchSoftKeys() {
    if (!isRaceMode6())
        return false;
    // The zones are rebuilt before the test so that they follow the keys set by `setSoftKeys` this
    // frame; only zone 0 is tested.
    buildSoftKeyZones();
    TouchStatics& touch = touchStatics();
    rt::IntArray* zone = zoneAt(touch.s_softKeyZones, 0);
    touch.s_leftSoftKeyFrame = isPointerInRectArray(zone) ? kSoftKeyFrame : kSoftKeyFrameOff;
    return isPressInRectArray(zone);
}

bool touchMenuSoftKeys() {
    if (!isSoftKeyMenuState())
        return false;
    // Only zone 1, the right key, is tested.
    buildSoftKeyZones();
    TouchStatics& touch = touchStatics();
    rt::IntArray* zone = zoneAt(touch.s_softKeyZones, 1);
    touch.s_rightSoftKeyFrame = isPointerInRectArray(zone) ? kSoftKeyFrame : kSoftKeyFrameOff;
    return isPressInRectArray(zone);
}

void resetMenu(std::int32_t n) {
    TouchStatics& touch = touchStatics();
    // The first call makes short[32] and later calls zero it in place; `n` is not checked against
    // the 32.
    if (!touch.s_menuValues)
        touch.s_menuValues = rt::newShortArray(kMenuItemCapacity);
    else
        for (std::int16_t& item : rt::ShortArray::span(touch.s_menuValues))
            item = 0;
    touch.s_menuSelection = 0;
    touch.s_menuItemCount = n;
}

std::int32_t menuItemValue(std::int32_t i) {
    return rt::ShortArray::get(touchStatics().s_menuValues, i);
}

void setMenuItemValue(std::int32_t i, std::int32_t value) {
    // The value is cut to 16 bits: 70000 is stored as 4464 and read back as 4464.
    rt::ShortArray::set(touchStatics().s_menuValues, i, static_cast<std::int16_t>(value));
}

std::int32_t splitMenuIndex(std::int32_t v) {
    TouchStatics& touch = touchStatics();
    std::int32_t count = touch.s_menuItemCount;
    if (v >= count && count != 0) {
        // Example with a count of 3: v 7 gives selection 1 and answer 2; v 2 gives selection 2 and
        // answer 3. A count of 0 skips the division: the selection is v and the answer 0.
        touch.s_menuSelection = rt::irem(v, count);
        return rt::idiv(v, count);
    }
    touch.s_menuSelection = v;
    return count;
}

void setMenuSelection(std::int32_t value) {
    TouchStatics& touch = touchStatics();
    touch.s_menuSelection = 0;
    touch.s_menuValue = value;
}

void setList(std::int32_t n, rt::ObjectArray* list) {
    TouchStatics& touch = touchStatics();
    // The table is kept by reference; `touchList` reads its first `n` zones.
    touch.s_list = list;
    touch.s_listCount = n;
}

void selectByTouch(std::int32_t i) {
    TouchStatics& touch = touchStatics();
    touch.s_touchUsed = 1;
    touch.s_menuSelection = i;
}

void initMenuScroll() {
    TouchStatics& touch = touchStatics();
    touch.s_menuScrollRows = touch.s_menuRows;
    // Example: 5 rows give a span of 10.
    touch.s_menuScrollSpan = rt::imul(touch.s_menuRows, 2);
    touch.s_menuScrollOn = 1;
}

} // namespace game
