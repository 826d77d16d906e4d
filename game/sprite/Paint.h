#pragma once

// Painting a sprite at its three levels: a module (a rectangle of pixels or
// a primitive shape), a frame (its frame-modules in record order, later ones
// on top) and an animation frame (a frame at an offset, placed by a
// hotspot); and measuring a frame by running the same descent without a
// Graphics.
//
// Flags: bit 0 mirrors left-right, bit 1 top-bottom, bit 2 turns a quarter
// clockwise after the mirrors (a module's width and height exchange); bit 3
// rides along to the module and is ignored there. A frame-module's or an
// animation frame's own flags combine with the caller's by exclusive or.
// Mirroring moves the offsets (a frame mirrors about its own origin); the
// quarter turn does not (each module turns in place).
//
// An image module is drawn from its cached image of the current palette
// (ImageCaches.h) with drawImage or drawRegion, else decoded into the shared
// pixel buffer and drawn with `drawRGB`; a module wholly outside the clip is
// skipped before any decode. Indexes are the caller's to get right: an index
// outside a table logs through the checked access and reads 0.
//
// Switches of the configuration, all off in this game, change this: the
// paint suspend (nothing drawn while the sprite statics' flag is set), the
// full-size rectangle outline, no offset mirroring (`NO_FLIPS`), offsets
// turned with the frame (`USE_ROTATION_OFFSETS`), flags composed through the
// composition tables (which turn the offsets too), no clip test, module
// masks (sprite flag bit 1 and the statics' mask), hyper frame-modules
// (flag 16 nests a frame, at most `kMaxHyperFrameDepth` deep), images made
// on first paint under the image budget, the last painted module's pixels
// reused, and transformed images drawn as transformed copies. Three
// switches this game has on can be turned off: measuring
// (`USE_MEASURE_MODE`; off, a measure grows nothing), mirrored offsets
// (`USE_MIRROR_OFFSETS`, as `NO_FLIPS` on) and decoded pixel blocks drawn
// with `drawRGB` (`DRAW_MODULES_AS_RGB`; off, a module without an image is
// not drawn). Primitive modules have no switch. The paint recorder's mode 2
// is not built: nothing in this game says what its records hold or who
// reads them. Nor are lazily rebuilt module images: nothing here names a
// lazily cached palette or keeps a cache generation for them to compare.
//
// State: the paint mode and the measure rectangle (SpriteStatics.h,
// PaintStatics below) are shared; a measure must not start inside another.
// Threads: the game thread only.

#include "runtime/Array.h"
#include "runtime/ReferenceFields.h"
#include "runtime/StaticClass.h"

#include <cstdint>

namespace platform {
class javax_microedition_lcdui_Graphics;
class javax_microedition_lcdui_Image;
} // namespace platform

namespace game {

class ASprite;

inline constexpr std::int32_t kPaintModeDraw = 0;
inline constexpr std::int32_t kPaintModeMeasure = 1;
// A module painted in this mode draws nothing and marks the transform it was
// drawn with in its extra byte (`collectModuleTransforms`).
inline constexpr std::int32_t kPaintModeCollect = 3;
// A timed animation of this priority or above is painted by `paintTimedAnimTop`.
inline constexpr std::int32_t kTopTimedAnimPriority = 999;

struct PaintStatics {
    // The rectangle a measure grows; right and bottom exclusive.
    std::int32_t s_measureMinX = 0;
    std::int32_t s_measureMinY = 0;
    std::int32_t s_measureMaxX = 0;
    std::int32_t s_measureMaxY = 0;
    // What `paintFrameAligned` measures into (left, top, right, bottom).
    rt::IntArray* s_spanRect = nullptr;
    // Milliseconds per unit of an animation frame's time.
    std::int32_t s_aframeTimeUnit = 0;
    // The game's one timed animation: -1 none; its progress, length in ms and
    // priority; the sprites it is painted from below and at the top priority.
    std::int32_t s_timedAnim = -1;
    std::int32_t s_timedAnimElapsed = 0;
    std::int32_t s_timedAnimDuration = 0;
    std::int32_t s_timedAnimPriority = 100;
    ASprite* s_timedAnimSprite = nullptr;
    ASprite* s_timedAnimTopSprite = nullptr;
    // How deep the frame being painted lies inside hyper frame-modules.
    std::int32_t s_hyperFrameDepth = 0;

    RT_REFERENCE_FIELDS(PaintStatics, rt::NoReferenceBase, s_spanRect, s_timedAnimSprite,
                        s_timedAnimTopSprite)
};

inline PaintStatics& paintStatics() {
    return rt::statics<PaintStatics>();
}

// Sets up the painting statics: the span rectangle and the animation time
// unit from the configured frame rate. Runs once at start-up.
void paintStaticInit();

// Draws `module` with its (transformed) top-left corner at (x, y). In
// measure mode (g null) it grows the measure rectangle by the module's
// drawn rectangle instead, primitive modules included.
//
// Two render effects reach here beside the pixel effects of Gradient.h.
// While the scale effect's switch is on and its flag set, every module's
// offset in its frame and its size are scaled by the effect's percentage
// (truncating), measured and clipped so. While the alpha effect's switch is
// on, a primitive module's colour takes the alpha that the alpha-level flag
// or, without it, the grey flag gives it (its own alpha 0 counting as 255):
// a filled rectangle is filled by that alpha, an outline under the
// alpha-level flag is drawn with edge coverage at it, and a colour whose
// alpha comes out 0 draws nothing. Lines, arcs and triangles keep being
// drawn opaque at any other alpha, since the Graphics keeps no alpha of the
// colours it is given.
void paintModule(ASprite* sprite, platform::javax_microedition_lcdui_Graphics* g, std::int32_t module,
                 std::int32_t x, std::int32_t y, std::int32_t flags);
// Frame-module `index` of `frame` with the frame's origin at (x, y). hx and
// hy serve only nested frames, which this game does not have. With the
// frame-module palettes switch, the frame-module's palette becomes the
// sprite's current palette first, and stays so.
void paintFModule(ASprite* sprite, platform::javax_microedition_lcdui_Graphics* g, std::int32_t frame,
                  std::int32_t index, std::int32_t x, std::int32_t y, std::int32_t flags, std::int32_t hx,
                  std::int32_t hy);
void paintFrame(ASprite* sprite, platform::javax_microedition_lcdui_Graphics* g, std::int32_t frame,
                std::int32_t x, std::int32_t y, std::int32_t flags, std::int32_t hx, std::int32_t hy);
// A module that a frame's paint hands to drawRGB as it is: the sprite's
// own ARGB pixels of it (never the shared decode buffer), `width` x
// `height`, drawn at (x, y) from the frame's origin, blended when `alpha`.
struct PlainModule {
    rt::IntArray* pixels;
    std::int32_t x;
    std::int32_t y;
    std::int32_t width;
    std::int32_t height;
    bool alpha;
};
// What paintFrame(sprite, g, frame, x, y, 0, 0, 0) draws when each of the
// frame's modules goes to drawRGB with nothing else done: at most
// `capacity` modules into `out` in paint order, and their count. -1 when
// the paint goes any other way (the drawing tap, a mode other than
// drawing, a frame image, the module mask, palettes or scale, a flag of
// the frame-module, a primitive, an image, a render effect, the target
// buffer or one of drawRGB's switches), or the frame holds more modules.
// Drawing each module's pixels as drawRGB would then gives the frame's
// pixels. The arrays answered are never written once made: the same array
// later holds the same pixels.
std::int32_t plainFrameModules(ASprite* sprite, platform::javax_microedition_lcdui_Graphics* g,
                               std::int32_t frame, PlainModule* out, std::int32_t capacity);
// What a frame's blank modules leave behind: each draws nothing but sets the
// Graphics' colour to its own (unless the render effects take that colour's
// alpha to 0). `coloured`: one of them did; `colour`: the last one set.
struct PlainBlanks {
    bool coloured = false;
    std::int32_t colour = 0;
};
// plainFrameModules with the frame's blank modules let through into
// `blanks` (a glyph's frame starts with one, which holds its advance): the
// count answered is of the other modules, in `out`.
std::int32_t plainFrameModules(ASprite* sprite, platform::javax_microedition_lcdui_Graphics* g,
                               std::int32_t frame, PlainModule* out, std::int32_t capacity,
                               PlainBlanks& blanks);
// Animation frame `aframe` of `anim` with the hotspot (hx, hy) at (x, y):
// the frame's origin lands at (x - hx + ax, y - hy + ay), the record's
// offset negated in x under flag bit 0 and in y under bit 1.
void paintAFrame(ASprite* sprite, platform::javax_microedition_lcdui_Graphics* g, std::int32_t anim,
                 std::int32_t aframe, std::int32_t x, std::int32_t y, std::int32_t flags, std::int32_t hx,
                 std::int32_t hy);

// Whole-frame pictures (the frame-images switch, off in this game): a
// sprite's `m_frameImages` and `m_frameARGB` hold per palette a table of one
// entry per frame, an Image or an IntArray of the frame's pixels (its
// measured width x height, unturned). `getFrameImage` and `getFrameARGB`
// answer the entry of the current palette, null when there is none;
// `hasFrameImage` whether either is there. With the switch on, `paintFrame`
// first tries `paintFrameImage`, which draws the frame's picture at the
// top-left of the frame measured at (x, y) with `flags`, mirrored and turned
// by them as a module is (the image through drawRegion, the pixels through
// `drawRGB`), and answers whether it drew one; the frame's modules are then
// not painted.
platform::javax_microedition_lcdui_Image* getFrameImage(ASprite* sprite, std::int32_t frame);
rt::IntArray* getFrameARGB(ASprite* sprite, std::int32_t frame);
bool hasFrameImage(ASprite* sprite, std::int32_t frame);
bool paintFrameImage(ASprite* sprite, platform::javax_microedition_lcdui_Graphics* g, std::int32_t frame,
                     std::int32_t x, std::int32_t y, std::int32_t flags);

// Marks in each module's extra byte (the extra-byte switch's table) every
// transform the sprite draws it with: the extra bytes are first set to
// `initialValue` when it is not 0, then every frame (when `allFrames`) and
// every animation frame is painted with no Graphics in the collect mode,
// which sets bit (flags & 7) of the byte of each module it reaches. The
// cache builder then builds no image of a module whose byte is 0. Only with
// the configuration's `COLLECT_MODULE_TRANSFORMS` (off in this game) and
// the extra bytes (`USE_MODULE_EXTRA_BYTE`, and their table): else nothing.
void collectModuleTransforms(ASprite* sprite, bool allFrames, std::int32_t initialValue);
// The bounding rectangle of `frame` drawn at (x, y) with `flags`, into
// rect[0..3] as (left, top, right, bottom), right and bottom exclusive. A
// frame without modules gives (INT_MAX, INT_MAX, INT_MIN, INT_MIN).
void getFrameRect(ASprite* sprite, rt::IntArray* rect, std::int32_t frame, std::int32_t x, std::int32_t y,
                  std::int32_t flags);
// Right - left and bottom - top of the frame measured at the origin.
std::int32_t getFrameWidth(ASprite* sprite, std::int32_t frame);
std::int32_t getFrameHeight(ASprite* sprite, std::int32_t frame);
// Left and top of the frame measured at the origin: its extent from its
// origin.
std::int32_t getFrameLeft(ASprite* sprite, std::int32_t frame);
std::int32_t getFrameTop(ASprite* sprite, std::int32_t frame);

// Paints frame base + offset at (x, y) on the frame's Graphics, measures it
// at the origin into `s_spanRect`, and answers |left| + |right|.
std::int32_t paintFrameAligned(ASprite* sprite, std::int32_t base, std::int32_t offset, std::int32_t x,
                               std::int32_t y);
// Paints, on the frame's Graphics, the animation frame that the ratio
// num / den reaches (frame count x num / den, at most the last) and answers
// whether the ratio has run past the last frame. A zero `den` paints frame
// 0 and answers false; an animation without frames paints nothing and
// answers true.
bool paintAFrameByRatio(ASprite* sprite, std::int32_t anim, std::int32_t x, std::int32_t y,
                        std::int32_t ignored, std::int32_t num, std::int32_t den);
// The gate before a cached module image is drawn: false for a null image,
// else true (the paint recorder that would answer otherwise is off).
bool checkDrawImage(ASprite* sprite, platform::javax_microedition_lcdui_Image* image, std::int32_t x,
                    std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t transform, std::int32_t dx,
                    std::int32_t dy);
// Coordinates on the screen: unchanged, the screen scaling being off.
inline std::int32_t scaleX(std::int32_t v) {
    return v;
}
inline std::int32_t scaleY(std::int32_t v) {
    return v;
}
// The timed animation by its elapsed time: below the top priority from
// `s_timedAnimSprite`, at or above it (`paintTimedAnimTop`) from
// `s_timedAnimTopSprite`. Nothing while no timed animation runs.
void paintTimedAnim(std::int32_t x, std::int32_t y);
void paintTimedAnimTop(std::int32_t x, std::int32_t y);
// Starts timed animation `anim`, `duration` ms long, at `priority`, its
// elapsed time from 0; a running one whose priority value is not above
// `priority` goes on instead. `flag` is the caller's: no field keeps it.
void startTimedAnim(std::int32_t anim, std::int32_t duration, std::int32_t flag, std::int32_t priority);
// Stops the timed animation: none runs (-1), elapsed 0, priority 100.
void stopTimedAnim();

} // namespace game
