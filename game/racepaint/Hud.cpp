/*
 * Paints the race HUD and the sprite helpers it draws with. The frame painters check the sprite
 * number and frame range and do nothing otherwise. paintBlendedRaceFrame draws a frame's plain
 * modules with drawRGB, trimmed to the entries of nonzero alpha, and keeps that box per pixel
 * array in HudPaintStatics. paintHud shifts the Graphics by the screen shake, paints each HUD
 * element whose bit is shown in a fixed order, then shifts back. Text painters share one text
 * buffer, which is filled, taken, then drawn; the lap counter keeps a picture of its two boxes
 * while its font, label and lap count stay the same.
 */
#include "game/racepaint/Hud.h"

#include "classlib/lang/StringBuffer.h"
#include "game/framework/DrawingTap.h"
#include "game/framework/GameGraphics.h"
#include "game/framework/HudFrames.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/framework/RaceIconFrames.h"
#include "game/framework/StartupLoad.h"
#include "game/framework/States.h"
#include "game/framework/TextIds.h"
#include "game/framework/Texts.h"
#include "game/framework/Touch.h"
#include "game/race/data/RaceKernel.h"
#include "game/race/data/RacerData.h"
#include "game/race/sim/EventGoals.h"
#include "game/race/sim/HudState.h"
#include "game/race/sim/RaceEntity.h"
#include "game/race/sim/RaceTouch.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/ScreenShake.h"
#include "game/race/state/cEntity.h"
#include "game/racepaint/HudText.h"
#include "game/sprite/ASprite.h"
#include "game/sprite/Font.h"
#include "game/sprite/Paint.h"
#include "game/sprite/SpriteStatics.h"
#include "game/sprite/TargetBuffer.h"
#include "game/sprite/TextLayout.h"
#include "platform/lcdui/Graphics.h"
#include "platform/lcdui/Image.h"
#include "runtime/StaticClass.h"
#include "runtime/constantStrings.h"
#include "runtime/javamath.h"

#include <algorithm>
#include <array>
#include <span>

namespace game {

namespace {

// The held HUD button's highlight.
constexpr std::int32_t kHudButtonHighlight = 0xFF0000;

constexpr std::int32_t kBlack = 0x000000;
constexpr std::int32_t kLapBoxColour = 0x6088C8;
// The top byte is the alpha that fillShaded hands to setFillColor; kBlack and kLapBoxColour are
// plain RGB values for setColor.
constexpr std::int32_t kPenaltyShade = static_cast<std::int32_t>(0x80000000u);
constexpr std::int32_t kSlotShade = static_cast<std::int32_t>(0xBB100000u);

// The frames that show item 8 by driver kind.
constexpr std::int32_t kDriverItemFrames[kDriverKinds] = {
    kDriverItemIconFrame,        kFirstDriverColourFrame,     kFirstDriverColourFrame + 1,
    kFirstDriverColourFrame + 2, kFirstDriverColourFrame + 3, kFirstDriverColourFrame + 4};

// x of the place number and the lap counter; the item slot and its icon.
constexpr std::int32_t kPlaceX = 540;
constexpr std::int32_t kLapX = 440;
constexpr std::int32_t kSlotX = 540;
constexpr std::int32_t kSlotY = 375;
constexpr std::int32_t kIconX = 555;
constexpr std::int32_t kIconY = 390;

// Passes the full ARGB value through setFillColor and fillRectAlpha, where fillRaceRect sets a
// plain colour; nothing is drawn without a frame Graphics.
void fillShaded(std::int32_t argb, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    if (Graphics* g = loopStatics().s_graphics) {
        setFillColor(argb);
        fillRectAlpha(g, x, y, w, h);
    }
}

// The gauge's top: higher in the guided race's start, race and pause.
std::int32_t gaugeTop() {
    const State state = stateStatics().s_state;
    const bool guideScreen =
        state == State::Race || state == State::RaceCountdown || state == State::PauseMenu;
    // Example: guided mode on the race screen gives 67; the same screen unguided, or any other
    // state, gives 90.
    return guidedMode() && guideScreen ? 67 : 90;
}

// An item's icon, and its name while no item is in use outside the guide.
void paintItem(std::int32_t item, const cEntity* car) {
    const std::int32_t icon = itemIconFrame(item);
    // A negative frame marks an item out of range, or the driver item without a frame table or a
    // known driver kind.
    if (icon < 0)
        return;
    paintBlendedRaceFrame(kRaceIconSprite, icon, kIconX, kIconY);
    // The caller passes a non-null car; the name sits 6 pixels below the lap row, centred on the
    // lap counter's x.
    if (car->m_itemTimer < 1 && !guidedMode())
        drawHudString(kLabelFont, 0, hudTableText(kFirstItemNameText + item), kLapX,
                      hudPaintStatics().s_lapY + 6, kAnchorTopCentre);
}

} // namespace

// Opaque fill through the game fillRect wrapper; nothing is drawn when no frame Graphics is set.
void fillRaceRect(std::int32_t rgb, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    if (Graphics* g = loopStatics().s_graphics) {
        g->setColor(rgb);
        fillRect(g, x, y, w, h);
    }
}

std::int32_t raceScreenWidth() {
    return screenWidth();
}

std::int32_t raceScreenHeight() {
    return screenHeight();
}

void hudPaintStaticInit() {
    HudPaintStatics& s = hudPaintStatics();
    // Built once; if the allocation fails, the field stays null and itemIconFrame answers -1 for
    // the driver item.
    if (!s.s_driverItemFrames) {
        s.s_driverItemFrames = rt::newIntArray(kDriverKinds);
        for (std::int32_t i = 0; s.s_driverItemFrames && i < kDriverKinds; ++i)
            rt::IntArray::set(s.s_driverItemFrames, i, kDriverItemFrames[i]);
    }
    if (!s.s_frameBox)
        s.s_frameBox = rt::newIntArray(4);
    hudTextStaticInit();
}

ASprite* raceSprite(std::int32_t number) {
    rt::Object* object = spriteAt(number);
    // The slot is checked by class id, so an empty slot or any other object gives null, and the
    // painters skip it.
    return object && object->classId() == ASprite::kClassId ? static_cast<ASprite*>(object) : nullptr;
}

namespace {

// The most modules of a frame drawn straight from their pixels.
constexpr std::int32_t kPlainFrameModules = 4;

// The box of `m` that holds its entries of alpha above 0 (an entry of
// alpha 0 leaves its pixel as it is): x, y, width and height, all 0 when
// there is none.
std::array<std::int32_t, 4> measureShownBox(const PlainModule& m) {
    const auto entries = rt::IntArray::span(m.pixels, 0, m.width * m.height);
    // The extremes start inverted, so the first shown entry sets all four, and right < 0
    // afterwards means none was found.
    std::int32_t left = m.width, top = m.height, right = -1, bottom = -1;
    for (std::int32_t row = 0; row < m.height; ++row) {
        const auto line =
            entries.subspan(static_cast<std::size_t>(row * m.width), static_cast<std::size_t>(m.width));
        for (std::int32_t column = 0; column < m.width; ++column) {
            // Only the alpha byte decides: 0x00FFFFFF is skipped and 0x01000000 counts.
            if ((static_cast<std::uint32_t>(line[static_cast<std::size_t>(column)]) >> 24) == 0)
                continue;
            left = std::min(left, column);
            right = std::max(right, column);
            top = std::min(top, row);
            bottom = std::max(bottom, row);
        }
    }
    if (right < 0)
        return {0, 0, 0, 0};
    // Example: shown entries in columns 2 to 5 of rows 1 to 3 give {2, 1, 4, 3}.
    return {left, top, right - left + 1, bottom - top + 1};
}

// The shown box of `m`, kept for its pixel array; its whole rectangle for a
// module drawn without its alpha (every entry writes).
std::array<std::int32_t, 4> shownBox(const PlainModule& m) {
    if (!m.alpha)
        return {0, 0, m.width, m.height};
    HudPaintStatics& s = hudPaintStatics();
    if (!s.s_shownPixels) {
        s.s_shownPixels = rt::newObjectArray(kShownSlots);
        s.s_shownBoxes = rt::newIntArray(4 * kShownSlots);
        // On failure s_shownPixels is set back to null, so a later call tries the allocation
        // again, and this call measures directly.
        if (!s.s_shownPixels || !s.s_shownBoxes) {
            s.s_shownPixels = nullptr;
            return measureShownBox(m);
        }
    }
    std::int32_t slot = 0;
    // Slots are matched by the pixel array's identity, not by its contents.
    while (slot < kShownSlots && rt::ObjectArray::get(s.s_shownPixels, slot) != m.pixels)
        ++slot;
    if (slot == kShownSlots) {
        // On a miss, the slot at s_shownNext is overwritten and the cursor moves on, wrapping
        // after kShownSlots.
        slot = s.s_shownNext;
        s.s_shownNext = (slot + 1) % kShownSlots;
        const std::array<std::int32_t, 4> box = measureShownBox(m);
        std::ranges::copy(box, rt::IntArray::span(s.s_shownBoxes, 4 * slot, 4).begin());
        rt::ObjectArray::set(s.s_shownPixels, slot, m.pixels);
    }
    const auto box = rt::IntArray::span(s.s_shownBoxes, 4 * slot, 4);
    return {box[0], box[1], box[2], box[3]};
}

} // namespace

void paintRaceFrame(std::int32_t number, std::int32_t frame, std::int32_t x, std::int32_t y) {
    ASprite* sprite = raceSprite(number);
    Graphics* g = loopStatics().s_graphics;
    // A frame number outside the sprite is skipped rather than passed to paintFrame.
    if (sprite && g && frame >= 0 && frame < sprite->getFrameCount())
        paintFrame(sprite, g, frame, x, y, 0, 0, 0);
}

void paintBlendedRaceFrame(std::int32_t number, std::int32_t frame, std::int32_t x, std::int32_t y) {
    ASprite* sprite = raceSprite(number);
    Graphics* g = loopStatics().s_graphics;
    if (!sprite || !g || frame < 0 || frame >= sprite->getFrameCount())
        return;
    PlainModule modules[kPlainFrameModules];
    const std::int32_t count = plainFrameModules(sprite, g, frame, modules, kPlainFrameModules);
    // A negative count from plainFrameModules hands the whole frame to paintFrame instead.
    if (count < 0) {
        paintFrame(sprite, g, frame, x, y, 0, 0, 0);
        return;
    }
    for (const PlainModule& m : std::span(modules, static_cast<std::size_t>(count))) {
        const std::array<std::int32_t, 4> box = shownBox(m);
        // A box of width 0 has no shown entry, so its module is skipped. Otherwise drawRGB starts
        // at the box's top-left entry, box[1] * width + box[0], with the module's width as the
        // scan length, and the box's offset is added to the screen position.
        if (box[2] > 0)
            g->drawRGB(m.pixels, box[1] * m.width + box[0], m.width, rt::iadd(rt::iadd(x, m.x), box[0]),
                       rt::iadd(rt::iadd(y, m.y), box[1]), box[2], box[3], m.alpha);
    }
}

std::int32_t raceFrameWidth(std::int32_t number, std::int32_t frame) {
    ASprite* sprite = raceSprite(number);
    // 0 for a missing sprite or a frame out of range.
    return sprite && frame >= 0 && frame < sprite->getFrameCount() ? getFrameWidth(sprite, frame) : 0;
}

std::int32_t raceFrameHeight(std::int32_t number, std::int32_t frame) {
    ASprite* sprite = raceSprite(number);
    return sprite && frame >= 0 && frame < sprite->getFrameCount() ? getFrameHeight(sprite, frame) : 0;
}

rt::IntArray* raceFrameBox(ASprite* sprite, std::int32_t frame, std::int32_t box) {
    HudPaintStatics& s = hudPaintStatics();
    // One shared array: each call overwrites the result of the one before, so a caller reads it
    // before calling again.
    if (!s.s_frameBox)
        s.s_frameBox = rt::newIntArray(4);
    rt::IntArray* out = s.s_frameBox;
    if (!out)
        return nullptr;
    // Zeroed first, so without a sprite the answer is an empty box.
    for (std::int32_t i = 0; i < 4; ++i)
        rt::IntArray::set(out, i, 0);
    if (sprite)
        sprite->getFrameBox(frame, box, out, 0);
    return out;
}

std::int32_t itemIconFrame(std::int32_t item) {
    // Negative items and items above kDriverItem give -1; only kDriverItem depends on the player's
    // driver kind.
    if (item < 0 || item > kDriverItem)
        return -1;
    if (item != kDriverItem)
        return kFirstItemIconFrame + item;
    const cEntity* car = playerCar();
    rt::IntArray* frames = hudPaintStatics().s_driverItemFrames;
    const std::int32_t kind = car ? car->m_driverKind : -1;
    // Relies on hudPaintStaticInit having built the table; until then the driver item has no
    // frame.
    return frames && kind >= 0 && kind < frames->length() ? rt::IntArray::get(frames, kind) : -1;
}

void paintHud() {
    Graphics* g = loopStatics().s_graphics;
    if (!g)
        return;
    const ShakeStatics& u = shakeStatics();
    const std::int32_t shakeX = u.s_shakeX;
    const std::int32_t shakeY = u.s_shakeY;
    // Every element below moves against the shake. The translate at the end undoes it, so the two
    // must stay paired around all the painting.
    g->translate(-shakeX, -shakeY);
    const EventGoalStatics& goals = eventGoalStatics();
    using namespace hud_bits;
    // Elements paint in this order, so a later one draws over an earlier one where they meet; the
    // stop-go panel's shade, for instance, lies under its two times.
    if (isHudElementShown(kRacerStrip)) {
        paintHudRacerStrip();
        paintHudPosition();
    }
    if (isHudElementShown(kCollectedBox))
        paintHudCollectedBox();
    if (isHudElementShown(kLapCounter))
        paintHudLapCounter();
    if (isHudElementShown(kCollectedGauge))
        paintHudCollectedGauge();
    if (isHudElementShown(hud_bits::kTargetTimes))
        paintHudTargetTimes();
    if (isHudElementShown(kTargetNumbers))
        paintHudTargetNumbers();
    if (isHudElementShown(kStopZoneTime))
        paintHudBigTime(kStopZoneTime, goals.s_stopZoneClock);
    if (isHudElementShown(kSectionTime))
        paintHudBigTime(kSectionTime, goals.s_sectionClock);
    if (isHudElementShown(kEventTimes))
        paintHudTwoTimes(goals.s_eventBestTime, goals.s_eventClock);
    if (isHudElementShown(kScore))
        paintHudCentredNumber(goals.s_score);
    if (isHudElementShown(kStopGo)) {
        paintHudNoticePanel();
        paintHudTwoTimes(goals.s_eventBestTime, goals.s_stopGoClock);
    }
    if (isHudElementShown(kPoints))
        paintHudCentredNumber(goals.s_points);
    if (isHudElementShown(kSecondSectionTime))
        paintHudBigTime(kSecondSectionTime, goals.s_section2Clock);
    if (isHudElementShown(kSplitTimes))
        paintHudSplitTimes();
    if (isHudElementShown(kItemPanel))
        paintHudItemPanel();
    g->translate(shakeX, shakeY);
}

std::int32_t racerBadgeFrame(const cEntity* car) {
    // The car type picks the badge; -1 for no car, which paintRaceFrame rejects.
    return car ? car->m_carType : -1;
}

void paintHudRacerStrip() {
    for (std::int32_t i = 0; i < racerCount(); ++i) {
        const cEntity* car = racerAt(i);
        if (car)
            paintRaceFrame(kRacerBadgeSprite, racerBadgeFrame(car), 10 + 80 * i, 1);
    }
}

void paintHudPosition() {
    const cEntity* car = playerCar();
    if (!car)
        return;
    const std::int32_t y = hudPaintStatics().s_positionY;
    // m_racePosition counts from 0: position 0 shows the number frame for 1 and the first
    // place-ending frame.
    paintRaceFrame(kHudNumberSprite, hudNumberFrame(car->m_racePosition + 1), kPlaceX, y);
    paintBlendedRaceFrame(kPlaceSprite, kFirstPlaceEndingFrame + car->m_racePosition, kPlaceX, y);
}

void paintHudCollectedBox() {
    const cEntity* car = playerCar();
    if (!car)
        return;
    rt::String* label = hudTableText(kCollectedText);
    // Right-aligned to x = 275 by subtracting the label's width.
    drawHudString(kLabelFont, 0, label, 275 - hudStringWidth(kLabelFont, label), 6, kAnchorTopLeft);
    fillRaceRect(kWhite, 175, 35, 100, 36);
    // The black box is inset 2 pixels into the 100 x 36 white box, leaving a 2-pixel white border;
    // the text below is centred at (225, 53), the box's middle.
    fillRaceRect(kBlack, 177, 37, 96, 32);
    lib::StringBuffer* text = clearedHudBuffer();
    text->append(car->m_collected);
    text->append(constantText(rt::constants::kHudCountSeparator));
    text->append(currentEventField(1, 0));
    // The buffer is taken before drawHudBuffer draws it, the order each text painter here follows.
    takeHudBuffer();
    drawHudBuffer(kLabelFont, 0, 225, 53, kAnchorCentre);
}

namespace {

// The lap counter's boxes: the label's box (its text's width + 6), the
// count's text width and the font's text height.
struct LapBoxSizes {
    std::int32_t labelWidth = 0;
    std::int32_t countWidth = 0;
    std::int32_t textHeight = 0;
};

// Measures the label and the count ("/" and the race's laps), which stays
// taken in the text buffer.
LapBoxSizes measureLapBoxes(rt::String* label, std::int32_t laps) {
    LapBoxSizes b;
    b.labelWidth = hudStringWidth(kLabelFont, label) + 6;
    lib::StringBuffer* right = clearedHudBuffer();
    right->append(constantText(rt::constants::kHudCountSeparator));
    right->append(laps);
    takeHudBuffer();
    // Measured from the taken buffer, which paintLapBoxes then draws as the count without
    // refilling it.
    b.countWidth = hudBufferWidth(kLabelFont);
    b.textHeight = hudTextHeight();
    return b;
}

// The label's box at (left, top) and the taken count's at (right, top):
// white boxes, their blue insides, the texts in palette 1.
void paintLapBoxes(const LapBoxSizes& b, rt::String* label, std::int32_t left, std::int32_t right,
                   std::int32_t top) {
    const std::int32_t h = b.textHeight;
    fillRaceRect(kWhite, left, top, b.labelWidth, h + 4);
    fillRaceRect(kWhite, right, top, b.countWidth + 4, h + 4);
    // The inner boxes are inset 1 pixel from the left and 2 from the top. The label's is 4 pixels
    // narrower than its white box; the count's is as wide as its text, inside a white box 4 pixels
    // wider.
    fillRaceRect(kLapBoxColour, left + 1, top + 2, b.labelWidth - 4, h);
    fillRaceRect(kLapBoxColour, right + 1, top + 2, b.countWidth, h);
    drawHudString(kLabelFont, 1, label, left + 2, top + 2, kAnchorTopLeft);
    drawHudBuffer(kLabelFont, 1, right + 1, top + 2, kAnchorTopLeft);
}

// Whether a picture of the boxes gives the pixels painting them gives: the
// fills drawn 1:1 as rectangles, the glyphs drawn (no measure, suspended
// paint, module mask or target buffer), placed and clipped on the target
// Graphics as on any other, and no drawing tap that expects the fills and
// texts one by one.
bool lapBoxPictureUsable() {
    const OrvelLibConfig& c = config();
    const SpriteStatics& paint = spriteStatics();
    return !drawingTap() && !c.USE_SCREEN_SCALE && !c.USE_VIRTUAL_SCREEN && !c.FILL_RECT_AS_IMAGE &&
           paint.s_paintMode == kPaintModeDraw && !(c.USE_PAINT_SUSPEND && paint.s_paintSuspended) &&
           !c.USE_MODULE_MASKS && !drawsIntoTargetBuffer() && !c.DRAW_RGB_UNTRANSLATED && !c.CLIP_DRAW_RGB &&
           !c.SPRITE_CLIP_DRAW_RGB;
}

// Whether `kept` holds the units of `text` (the text table may answer a
// new string of the same text).
bool sameText(const rt::String* kept, const rt::String* text) {
    // Pointer equality first; otherwise both must be non-null with equal contents.
    return kept == text || (kept && text && kept->view() == text->view());
}

// Whether every pixel of `image` outside its inner (x, y, w, h) is `value`.
bool borderIs(platform::javax_microedition_lcdui_Image* image, std::int32_t x, std::int32_t y, std::int32_t w,
              std::int32_t h, std::uint16_t value) {
    const platform::Surface16 s = image->surface();
    // No surface counts as a spill, so no picture is kept.
    if (!s)
        return false;
    for (std::int32_t r = 0; r < s.height; ++r) {
        const std::uint16_t* row = s.row(r);
        const bool inside = r >= y && r < y + h;
        for (std::int32_t c = 0; c < s.width; ++c)
            if ((!inside || c < x || c >= x + w) && row[c] != value)
                return false;
    }
    return true;
}

// Paints the boxes of `b` into a new picture, `margin` pixels in from its
// edges, and keeps it with what it was painted from; keeps none when a
// text reaches past its box (the margin, painted over black and over
// white, shows it), or when the font ends in another state than painting
// on the screen leaves it in.
void makeLapBoxPicture(const LapBoxSizes& b, ASprite* font, rt::String* label, std::int32_t laps) {
    using Image = platform::javax_microedition_lcdui_Image;
    HudPaintStatics& s = hudPaintStatics();
    // The key is stored before any early return. With font, label and laps unchanged, a failed
    // build is then not retried each frame, and the counter paints directly instead.
    s.s_lapBoxPicture = nullptr;
    s.s_lapBoxFont = font;
    s.s_lapBoxLabel = label;
    s.s_lapBoxLaps = laps;
    s.s_lapBoxLabelWidth = b.labelWidth;
    s.s_lapBoxCountWidth = b.countWidth;
    s.s_lapBoxTextHeight = b.textHeight;
    // A margin as deep as a box's height leaves room for a glyph that overflows, so the overflow
    // shows in the border.
    const std::int32_t margin = b.textHeight + 4;
    const std::int32_t w = b.labelWidth + b.countWidth + 4;
    const std::int32_t h = b.textHeight + 4;
    // A label width below 6 means a negative text width from the measure.
    if (b.labelWidth < 6 || b.countWidth < 0 || b.textHeight < 0)
        return;
    Image* picture = Image::createImage(w + 2 * margin, h + 2 * margin);
    Graphics* g = picture ? picture->getGraphics() : nullptr;
    if (!g)
        return;
    const std::int8_t bold = font->m_bold;
    const std::int8_t underline = font->m_underline;
    bool spills = false;
    // paintLapBoxes draws on loopStatics().s_graphics, so the picture's Graphics is put there
    // while the boxes paint, and the screen's is restored right after.
    Graphics*& target = loopStatics().s_graphics;
    Graphics* const screen = target;
    target = g;
    // Over black (the new picture's pixels), then over white.
    for (const std::int32_t background : {kBlack, kWhite}) {
        g->setColor(background);
        g->fillRect(0, 0, picture->getWidth(), picture->getHeight());
        paintLapBoxes(b, label, margin, margin + b.labelWidth, margin);
        // Black and white as the 16-bit surface stores them.
        const std::uint16_t value = background == kBlack ? 0x0000 : 0xFFFF;
        // Once a spill is seen on either background, the flag stays set.
        spills = spills || !borderIs(picture, margin, margin, w, h, value);
    }
    target = screen;
    // Painting must leave the font in palette 1, as paintHudLapCounter sets it when it copies the
    // picture; another palette, or a changed bold or underline, keeps no picture.
    const std::int32_t painted = font->m_currentPalette;
    font->setCurrentPalette(1);
    if (spills || font->m_bold != bold || font->m_underline != underline || font->m_currentPalette != painted)
        return;
    s.s_lapBoxPicture = picture;
}

} // namespace

void paintHudLapCounter() {
    const cEntity* car = playerCar();
    if (!car)
        return;
    const std::int32_t laps = raceStatics().s_laps;
    // Example: 3 laps with m_lap 4 shows 3; m_lap 0 shows 1.
    std::int32_t lap = car->m_lap > laps ? laps : car->m_lap;
    if (lap == 0)
        lap = 1;
    const std::int32_t y = hudPaintStatics().s_lapY;
    // After a completed lap the number blinks while the lap's time shows:
    // the race runs the lap display's blink (`updateLapDisplay`) for that
    // time, and the counter's number is the only thing that shows it.
    if (isLapNumberShown())
        paintRaceFrame(kHudNumberSprite, hudNumberFrame(lap), kLapX, y);
    // The number frame's width separates the boxes: the label box ends fw left of kLapX and the
    // count box starts fw right of it, both centred vertically on y - fh / 2.
    const std::int32_t fw = raceFrameWidth(kHudNumberSprite, hudNumberFrame(lap));
    const std::int32_t fh = raceFrameHeight(kHudNumberSprite, hudNumberFrame(lap));
    rt::String* label = hudTableText(kLapText);
    HudPaintStatics& s = hudPaintStatics();
    ASprite* font = loadedFont(kLabelFont);
    Graphics* g = loopStatics().s_graphics;
    // Without the font, the label, the Graphics or a usable picture, the boxes are measured and
    // painted every frame.
    if (!font || !label || !g || !lapBoxPictureUsable()) {
        const LapBoxSizes b = measureLapBoxes(label, laps);
        paintLapBoxes(b, label, kLapX - fw - b.labelWidth, kLapX + fw, y - fh / 2 - (b.textHeight + 4) / 2);
        return;
    }
    // Rebuilt only when the font object, the label's text or the lap count changes.
    if (s.s_lapBoxFont != font || !sameText(static_cast<rt::String*>(s.s_lapBoxLabel), label) ||
        s.s_lapBoxLaps != laps)
        makeLapBoxPicture(measureLapBoxes(label, laps), font, label, laps);
    // Sizes come from the kept key, not from a new measure, so they match the picture's layout.
    const LapBoxSizes b{s.s_lapBoxLabelWidth, s.s_lapBoxCountWidth, s.s_lapBoxTextHeight};
    const std::int32_t top = y - fh / 2 - (b.textHeight + 4) / 2;
    const std::int32_t left = kLapX - fw - b.labelWidth;
    auto* picture = static_cast<platform::javax_microedition_lcdui_Image*>(s.s_lapBoxPicture);
    if (!picture) {
        // The texts spill out of their boxes: painted as they are.
        (void)measureLapBoxes(label, laps);
        paintLapBoxes(b, label, left, kLapX + fw, top);
        return;
    }
    // What painting the texts leaves: the font in palette 1, the last
    // measure that of the count.
    font->setCurrentPalette(1);
    FontStatics& f = fontStatics();
    f.s_textWidth = b.countWidth;
    f.s_textHeight = b.textHeight;
    const std::int32_t margin = b.textHeight + 4;
    const std::int32_t anchor = Graphics::TOP | Graphics::LEFT;
    // Each box is copied from the picture without its margin: the label's labelWidth wide and the
    // count's countWidth + 4, both textHeight + 4 high, as paintLapBoxes lays them out.
    g->drawRegion(picture, margin, margin, b.labelWidth, b.textHeight + 4, 0, left, top, anchor);
    g->drawRegion(picture, margin + b.labelWidth, margin, b.countWidth + 4, b.textHeight + 4, 0, kLapX + fw,
                  top, anchor);
}

void paintHudCollectedGauge() {
    const cEntity* car = playerCar();
    Graphics* g = loopStatics().s_graphics;
    if (!car || !g)
        return;
    const std::int32_t y0 = gaugeTop();
    const std::int32_t h = raceFrameHeight(kCoinSprite, kCoinPlateFrame);
    paintBlendedRaceFrame(kCoinSprite, kCollectedGaugeFrame, 10, h + y0 + 4);
    // The fill frame shows up to s_collectedShown * 99 / 10 pixels: 5 gives 49. The clip is then
    // set to the whole screen.
    setClip(g, 10, h + y0 + 4, hudStateStatics().s_collectedShown * 99 / 10, 10);
    paintBlendedRaceFrame(kCoinSprite, kCollectedFillFrame, 10, h + y0 + 4);
    setClip(g, 0, 0, raceScreenWidth(), raceScreenHeight());
    paintBlendedRaceFrame(kCoinSprite, kCoinPlateFrame, 10, y0);
    takeLabelledNumber(constantText(rt::constants::kHudCollectedLabel), car->m_collected);
    // The count sits 14 pixels past the coin plate's width.
    drawHudBuffer(kLabelFont, 0, raceFrameWidth(kCoinSprite, kCoinPlateFrame) + 14, y0 + 6, kAnchorTopLeft);
}

void paintHudTargetTimes() {
    for (std::int32_t r = 0; r < 3; ++r) {
        // Rows at y = 12, 37 and 62, each frame 2 pixels above its text.
        const std::int32_t y = 12 + 25 * r;
        paintRaceFrame(kHudPanelSprite, kFirstTargetRowFrame + r, 200, y - 2);
        takeTime(msToTime(currentEventField(r + 1, 0)), false);
        drawHudBuffer(kLabelFont, 1, 320, y, kAnchorTopRight);
    }
}

void paintHudTargetNumbers() {
    for (std::int32_t r = 0; r < 3; ++r) {
        const std::int32_t y = 12 + 25 * r;
        paintRaceFrame(kHudPanelSprite, kFirstTargetRowFrame + r, 200, y - 2);
        takeNumber(currentEventField(r + 1, 0), hudPaintStatics().s_numberSeparatorDigits != 0);
        drawHudBuffer(kLabelFont, 1, 300, y, kAnchorTopRight);
    }
}

void paintHudBigTime(std::int32_t bit, std::int32_t time) {
    paintRaceFrame(kHudPanelSprite, kBigTimeFrame, 0, 130);
    const std::int32_t length = takeTime(time, false);
    std::int32_t cut = hudTextIndexOf(u'.');
    // The stop zone's time keeps the point with the fraction, the others
    // with the seconds.
    if (bit != hud_bits::kStopZoneTime && cut < length)
        ++cut;
    // Example: with "1:23.45" taken, the point is at 4; most times cut at 5, giving "1:23." and
    // "45", while the stop zone's cut stays at 4, giving "1:23" and ".45".
    drawHudText(kLabelFont, 1, 0, cut, 25, 135, kAnchorTopLeft);
    drawHudText(kLabelFont, 1, cut, length, 63, 135, kAnchorTopLeft);
}

void paintHudTwoTimes(std::int32_t first, std::int32_t second) {
    // Values are right-aligned 5 pixels left of the HUD button frame's width from the screen's
    // right edge.
    const std::int32_t valueX =
        raceScreenWidth() - raceFrameWidth(kMenuItemSprite, hudPaintStatics().s_hudButtonFrame) - 5;
    drawHudString(kLabelFont, 1, hudTableText(kBestTimeText), 245, 10, kAnchorTopRight);
    takeTime(first, false);
    drawHudBuffer(kLabelFont, 1, valueX, 10, kAnchorTopRight);
    drawHudString(kLabelFont, 1, hudTableText(kClockText), 245, 35, kAnchorTopRight);
    takeTime(second, false);
    drawHudBuffer(kLabelFont, 1, valueX, 35, kAnchorTopRight);
}

void paintHudNoticePanel() {
    const EventGoalStatics& goals = eventGoalStatics();
    if (goals.s_stopGoPenalised)
        fillShaded(kPenaltyShade, 0, 0, raceScreenWidth(), raceScreenHeight());
    paintRaceFrame(kStopGoSprite, goals.s_stopGoStage, 120, 100);
}

void paintHudCentredNumber(std::int32_t value) {
    takeNumber(value, hudPaintStatics().s_numberSeparatorDigits != 0);
    // The number text is put before the number in the shared buffer, then taken and drawn as one
    // string.
    startupStatics().s_textBuffer->insert(0, hudTableText(kNumberText));
    takeHudBuffer();
    drawHudBuffer(kLabelFont, 1, raceScreenWidth() / 2, raceScreenHeight() / 2, kAnchorTopCentre);
}

void paintHudSplitTimes() {
    const RaceEntityStatics& e = raceEntityStatics();
    // Read afresh each time: the texts drawn between allocate.
    auto at = [&e](std::int32_t i) { return intAt(e.s_splitTimes, i); };
    if (e.s_splitShown >= 0) {
        takeTime(at(e.s_splitShown), false);
        drawHudBuffer(kLabelFont, 1, 145, 110, kAnchorTopRight);
    }
    if (const std::int32_t j = e.s_splitDeltaShown; j >= 0) {
        // The difference from the lap before, as much as was gained (palette
        // 0) or lost (palette 2: the record's third int, the time lost, is
        // above 0).
        std::int32_t d = at(j + 1) - at(j);
        std::int32_t palette = 0;
        // Example: at(j) = 60000 and at(j + 1) = 61500 give d = 1500; with at(j + 2) above 0 it
        // becomes -1500 in palette 2.
        if (at(j + 2) > 0) {
            d = -d;
            palette = 2;
        }
        takeTime(d, true);
        drawHudBuffer(kLabelFont, palette, 145, 130, kAnchorTopRight);
    }
}

void paintHudItemPanel() {
    const cEntity* car = playerCar();
    if (!car)
        return;
    const std::int32_t slot = hudItemSlot();
    // -1 means no held item; only then is the offered item considered below.
    if (slot != -1) {
        paintBlendedRaceFrame(kRaceIconSprite, kItemSlotFrame, kSlotX, kSlotY);
        paintItem(slot, car);
        ASprite* items = raceSprite(kRaceIconSprite);
        // The shade lies over the slot frame's first module, at the frame's size, while the car
        // has a target or a button zone exists.
        if ((car->m_hasTarget || touchStatics().s_hudButtonZone) && items &&
            kItemSlotFrame < items->getFrameCount())
            fillShaded(kSlotShade, kSlotX + items->getFModuleX(kItemSlotFrame, 0),
                       kSlotY + items->getFModuleY(kItemSlotFrame, 0), getFrameWidth(items, kItemSlotFrame),
                       getFrameHeight(items, kItemSlotFrame));
        return;
    }
    // Nothing is drawn without an offered item, or once its timer has run out.
    if (car->m_offeredItem == -1 || car->m_offerTimer < 1)
        return;
    paintBlendedRaceFrame(kRaceIconSprite, kItemSlotFrame, kSlotX, kSlotY);
    // Odd paint counts only, so the offered item and its buttons blink frame by frame.
    if ((loopStatics().s_paintCount & 1) != 0) {
        paintItem(car->m_offeredItem, car);
        paintHudButtons();
    }
}

void paintHudButtons() {
    // The zones are rebuilt each paint, before the pointer is tested against them.
    buildHudButtonZones();
    rt::IntArray* zone = touchStatics().s_hudButtonZone;
    if (!isPointerInRectArray(zone))
        return;
    setFillColor(kHudButtonHighlight);
    // The highlight reaches 1 pixel past the zone on each side.
    fillRectAlpha(loopStatics().s_graphics, rt::IntArray::get(zone, 0) - 1, rt::IntArray::get(zone, 1) - 1,
                  rt::IntArray::get(zone, 2) + 2, rt::IntArray::get(zone, 3) + 2);
}

} // namespace game
