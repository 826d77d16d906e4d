/*
 * Paints what lies over every state, once per frame. paintOverlay draws the left soft key, the
 * pause button and the right soft key, using the label indexes and zones held in the touch
 * statics. It then calls paintRaceSoftKey and paints the notice band. Sprite frames, palettes and
 * strings go through the function pointers in seams().sprites, so those must be registered before
 * the first paint. showNotice sets a frame counter in the overlay statics, and paintNotice counts
 * it down by one on each painted frame. The column helpers draw a repeated image on the game
 * loop's Graphics.
 */
#include "game/framework/Overlay.h"

#include "game/framework/Anchors.h"
#include "game/framework/DrawingTap.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/framework/Seams.h"
#include "game/framework/SpriteSlots.h"
#include "game/framework/States.h"
#include "game/framework/Texts.h"
#include "game/framework/Touch.h"
#include "platform/lcdui/Font.h"
#include "platform/lcdui/Graphics.h"
#include "platform/lcdui/Image.h"
#include "runtime/Array.h"
#include "runtime/StaticClass.h"
#include "runtime/javamath.h"

#include <algorithm>

namespace game {

namespace {

using platform::javax_microedition_lcdui_Font;
using platform::javax_microedition_lcdui_Graphics;

// A soft key: its frame of the soft-key sprite at the zone's corner, then
// its label centred on (labelX, the middle of the zone's height).
void paintSoftKey(javax_microedition_lcdui_Graphics* graphics, rt::IntArray* zone, std::int32_t frame,
                  rt::String* label, std::int32_t labelX) {
    // An empty menu-item sprite slot only skips the frame; the label is still drawn.
    const SpriteHooks& hooks = seams().sprites;
    if (rt::Object* sprite = spriteAt(kMenuItemSprite))
        hooks.paintFrame(sprite, graphics, frame, rt::IntArray::get(zone, 0), rt::IntArray::get(zone, 1), 0);
    hooks.selectFontPalette(kLabelFont, kSoftKeyPalette);
    // The label's y is the middle of the zone's height: a zone {0, 300, 60, 20} gives 300 + 20 / 2
    // = 310.
    hooks.drawString(kLabelFont, graphics, label, labelX,
                     rt::IntArray::get(zone, 1) + rt::IntArray::get(zone, 3) / 2, kAnchorCentre);
}

rt::IntArray* softKeyZone(std::int32_t side) {
    // Side 0 is the left key's zone and side 1 the right's; entries 0 and 1 are read as the corner
    // and entry 3 as the height.
    return static_cast<rt::IntArray*>(rt::ObjectArray::get(touchStatics().s_softKeyZones, side));
}

// The left key with `label`; its zones and frame chosen first.
void paintLeftSoftKey(javax_microedition_lcdui_Graphics* graphics, rt::String* label) {
    touchSoftKeys();
    rt::IntArray* zone = softKeyZone(0);
    // The label's x is half the sum of entries 0 and 2: entries 0 and 60 put it at 30.
    paintSoftKey(graphics, zone, touchStatics().s_leftSoftKeyFrame, label,
                 (rt::IntArray::get(zone, 0) + rt::IntArray::get(zone, 2)) >> 1);
}

// The notice: white on a black band across the top, in the device's font.
// The band holds the whole line, descenders too: the device's text is drawn
// whatever the clip.
void paintNotice(javax_microedition_lcdui_Graphics* graphics) {
    OverlayStatics& overlay = overlayStatics();
    if (overlay.s_noticeFrames <= 0 || !graphics)
        return;
    // The count drops before drawing, so a notice set to 90 frames is painted on 90 paints, and
    // the early return stops it once the count reaches 0.
    --overlay.s_noticeFrames;
    const std::int32_t width = screenWidth();
    constexpr std::int32_t kTextTop = 4;
    // The band is 24 pixels high, or 4 above the text plus the font height plus 2 when that is
    // taller: a 20-pixel font gives 26.
    const std::int32_t band = std::max<std::int32_t>(
        24, kTextTop + javax_microedition_lcdui_Font::getDefaultFont()->getHeight() + 2);
    // The state's clip and colour are its own for the next frame.
    const std::int32_t clip[] = {graphics->getClipX(), graphics->getClipY(), graphics->getClipWidth(),
                                 graphics->getClipHeight()};
    const std::int32_t colour = graphics->getColor();
    // Narrowing the clip to the band keeps the black fill to the top of the screen.
    graphics->setClip(0, 0, width, band);
    graphics->setColor(0x000000);
    graphics->fillRect(0, 0, width, band);
    graphics->setColor(0xFFFFFF);
    rt::String* text = rt::String::newFromCString(
        overlay.s_notice == Notice::BrowserFailed ? kBrowserNoticeText : kSaveNoticeText);
    const ReportedDraw reported(DrawCall::DrawString, graphics, text, {width / 2, kTextTop, kAnchorTopCentre},
                                text->view());
    graphics->drawString(text, width / 2, kTextTop, kAnchorTopCentre);
    // Putting back the saved clip and colour after the draw means the state's next paint starts
    // from the values it set itself.
    graphics->setClip(clip[0], clip[1], clip[2], clip[3]);
    graphics->setColor(colour);
}

} // namespace

void showNotice(Notice notice) {
    OverlayStatics& overlay = overlayStatics();
    overlay.s_notice = notice;
    // Showing None clears any notice at once; any other notice restarts the count at
    // kNoticeFrames.
    overlay.s_noticeFrames = notice == Notice::None ? 0 : kNoticeFrames;
}

void paintOverlay(javax_microedition_lcdui_Graphics* graphics) {
    const TouchStatics& touch = touchStatics();
    std::int32_t left = touch.s_leftSoftKey;
    // Left key only in race mode 6, and only when the index is not negative and names a label that
    // exists.
    if (left >= 0 && isRaceMode6() && getSoftKeyLabel(left))
        paintLeftSoftKey(graphics, getSoftKeyLabel(left));
    // The pause button reuses the left index: it shows when that index equals kPauseButtonLabel
    // and a pause zone exists, and stops once the race is finished.
    if (left == kPauseButtonLabel && touch.s_pauseZone) {
        rt::Object* sprite = spriteAt(kMenuItemSprite);
        if (sprite && !seams().race.raceFinished())
            seams().sprites.paintFrame(sprite, graphics, touch.s_pauseFrame,
                                       rt::IntArray::get(touch.s_pauseZone, 0),
                                       rt::IntArray::get(touch.s_pauseZone, 1), 0);
    }
    std::int32_t right = touch.s_rightSoftKey;
    if (right >= 0 && isSoftKeyMenuState() && getSoftKeyLabel(right)) {
        touchMenuSoftKeys();
        rt::IntArray* zone = softKeyZone(1);
        std::int32_t width = screenWidth();
        paintSoftKey(graphics, zone, touchStatics().s_rightSoftKeyFrame, getSoftKeyLabel(right),
                     width - ((width - rt::IntArray::get(zone, 0)) >> 1));
    }
    paintRaceSoftKey(graphics);
    // The notice is painted last, so its band lies over the soft keys and the state.
    paintNotice(graphics);
}

void paintRaceSoftKey(javax_microedition_lcdui_Graphics* graphics) {
    if (!isRaceMode6())
        return;
    if (rt::String* label = getSoftKeyLabel(kGuidedRaceSoftKeyLabel))
        paintLeftSoftKey(graphics, label);
}

void drawImageColumn(std::int32_t y, std::int32_t n) {
    javax_microedition_lcdui_Graphics* graphics = loopStatics().s_graphics;
    platform::javax_microedition_lcdui_Image* image = overlayStatics().s_columnImage;
    if (!graphics || !image)
        return;
    for (std::int32_t i = 0; i < n; ++i)
        graphics->drawImage(image, 0, rt::iadd(y, rt::imul(i, kColumnStep)), kAnchorTopLeft);
}

void paintEdgeColumn(std::int32_t flags) {
    if (flags & 1)
        drawImageColumn(0, screenHeight() / kColumnStep + 1);
}

} // namespace game
