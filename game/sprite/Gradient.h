#pragma once

// Drawing beyond one platform call, on the frame's Graphics: a rectangle
// filled with a linear ARGB gradient, a triangle with the corners that lie
// beyond one screen edge pulled onto that edge, and the render effects that
// a module's pixels pass through on their way to the screen. Threads: the
// game thread only. The gradient and the effects overwrite the shared pixel
// buffers (SpriteStatics.h).

#include "runtime/Array.h"

#include <array>
#include <cstdint>

namespace platform {
class javax_microedition_lcdui_Graphics;
class javax_microedition_lcdui_Image;
} // namespace platform

namespace game {

// Directions of a gradient: the MIDP anchor of the edge where `colour2` lies.
namespace gradient_direction {
inline constexpr std::int32_t kToLeft = 4;
inline constexpr std::int32_t kToRight = 8;
inline constexpr std::int32_t kToTop = 16;
inline constexpr std::int32_t kToBottom = 32;
} // namespace gradient_direction

// Fills (x, y, w, h) from `colour1` to `colour2` (0xAARRGGBB, each channel
// alpha included interpolated in 16.16 fixed point), drawn with alpha in
// strips of the shared pixel buffer. A gradient one pixel long takes its
// start colour (`colour1`, or `colour2` for directions 4 and 16); one of no
// pixels, another direction or a line longer than the buffer draws nothing.
void fillGradient(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t colour1,
                  std::int32_t colour2, std::int32_t direction);

// Fills the triangle in the Graphics' colour. Nothing is drawn when it lies
// wholly beyond an edge of the configured screen or its corners are on one
// line; two corners beyond the same edge slide along their edges to the
// third corner onto that edge (columns first, then rows). A single corner
// beyond an edge is left to the Graphics' clip.
void fillClippedPolygon(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
                        std::int32_t y3);
// fillClippedPolygon on `first` and then on `second` (corners x1, y1, x2,
// y2, x3, y3), both reported to the drawing tap in that order, the rows of
// the two triangles filled in one pass.
void fillClippedPolygonPair(const std::array<std::int32_t, 6>& first,
                            const std::array<std::int32_t, 6>& second);
// The clipper's work on (x1, y1, x2, y2, x3, y3) for a screen of width x
// height: false when the triangle is not to be drawn, else true with the
// corners moved. Products are taken in 64 bits; a corner moved beyond the
// range of int is held at its end.
bool clipTriangle(std::array<std::int32_t, 6>& corners, std::int32_t width, std::int32_t height);

// Render effects. While the configuration's effects switch is on and one of
// the flags of `kModuleEffectBits` is set (GameGraphics.h), the painter
// hands a module's pixels to `applyRenderEffect` (a cached module image to
// `applyRenderEffectToImage`) and draws what it returns, a block of
// `s_effectWidth` x `s_effectHeight` with alpha when `s_effectAlpha` says,
// untransformed at the module's place; null draws nothing more.
//
// `argb` holds the block untransformed, w x h packed from entry 0;
// `transform` is the sprite transform (bits 0-2). `alpha`: the block's alpha
// bytes count (it was to be drawn with alpha); `keyed`: its pixels of RGB
// 0xFF00FF are the colour key. A pixel is transparent when it is keyed, or
// when its alpha is 0 and alpha counts. The effects that rewrite alpha or
// colour leave such a pixel transparent and the blends skip it: setting
// every pixel's alpha would turn a module's see-through surround into a
// box, and adding a key pixel would paint magenta onto the screen. Where
// alpha does not count, a pixel's alpha is taken as 255.
//
// The first flag set in the order 11, 10, 7, 8, 5, 6 picks the effect; it
// runs only when its own switch is on, else the block comes back as it is,
// transformed. Parameters come from the effect's parameter array
// (`renderParams`), index: value:
// - 11, scaled (`scalePixelsPercent`): 1 the percentage; 2 an alpha level
//   (negative: none). The block becomes size x percent / 100 + 1 each way
//   (the extra pixel closes the gaps between modules placed at truncated,
//   scaled offsets), each pixel the source pixel at (position x 100 /
//   percent), at most the last; it is drawn here at (x, y) in row bands of
//   the shared buffer, its alpha multiplied by level / 256 when a level is
//   given, and nothing is returned. A percentage below 0 draws nothing, 0
//   one pixel.
// - 10, alpha level (`setPixelAlpha`): 0 the mode; 1 the level. Mode
//   negative: every pixel's alpha becomes the level, held to 0..255; else it
//   is multiplied by level / 256. Keyed pixels become transparent.
// - 7, grey (`greyPixels`): 0 the mode; 1 an alpha; 2 a level. A negative
//   alpha keeps alpha and moves green and blue toward red: each becomes
//   red + (channel - red) x level / 256 (level 0 or less: red; 255 or more:
//   unchanged). An alpha of 0 or more makes every pixel its red in all three
//   channels, its alpha set to that alpha (mode negative) or multiplied by
//   it / 256; keyed pixels whose red and blue are both 255 become 0.
// - 8, shine (`paintShine`): 1 the band's first column in the block; 2 its
//   width; 3 its colour (RGB); 4 the alpha at its edges; 5 the alpha added
//   per column toward its middle. The block is drawn here; what is returned
//   is an overlay of the colour over the block's pixels that are not
//   transparent, its alpha rising from the band's edges to its middle
//   (held to 0..255) and 0 outside the band.
// - 5 and 6, blends with the screen (`blendWithScreen`): the screen under
//   the block (`getScreenRGB`, cut to the clip) with each source pixel, taken
//   in transformed order, added into it channel by channel (`blendAdd`) or,
//   for 6, modulating it (`blendModulate`); transparent source pixels leave
//   the screen as it is. The result is drawn opaque.
// The effects work in place when `argb` is one of the shared pixel buffers
// and on a copy in the pixel buffer otherwise, so the caller's own arrays
// are never changed. A block of no pixels, larger than a module may be,
// or larger than `argb` answers null.
rt::IntArray* applyRenderEffect(platform::javax_microedition_lcdui_Graphics* g, rt::IntArray* argb,
                                std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                                std::int32_t transform, bool alpha, bool keyed);
// The w x h pixels of `image` from its top-left corner (cut to the image),
// read into the shared pixel buffer and passed through `applyRenderEffect`.
rt::IntArray* applyRenderEffectToImage(platform::javax_microedition_lcdui_Graphics* g,
                                       platform::javax_microedition_lcdui_Image* image, std::int32_t x,
                                       std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t transform,
                                       bool alpha, bool keyed);
// The alpha the alpha-level effect gives a pixel of alpha `alpha`, by its
// current mode and level: what rectangle modules are outlined with while
// its flag is set.
std::int32_t renderAlphaLevel(std::int32_t alpha);
// The alpha the grey effect gives a pixel of alpha `alpha`: unchanged while
// its alpha parameter is negative, else that alpha (mode negative) or
// `alpha` multiplied by it / 256, held to 0..255.
std::int32_t renderGreyAlpha(std::int32_t alpha);

// The line from (x1, y1) to (x2, y2), in fixed point (4096 = one pixel),
// drawn with edge coverage in colour `rgb`: one step per pixel along its
// longer axis, each a pair of pixels across it (a 1 x 2 or 2 x 1 block of
// `drawRGB`) whose alphas share the step's alpha by the line's fractional
// position between them. The alpha runs from `alpha1` at the first end to
// `alpha2` at the second. Steps outside the clip are not walked.
void drawLineAA(platform::javax_microedition_lcdui_Graphics* g, std::int32_t x1, std::int32_t y1,
                std::int32_t x2, std::int32_t y2, std::int32_t rgb, std::int32_t alpha1, std::int32_t alpha2);
// The outline of (w + 1) x (h + 1) pixels at (x, y) as four such lines of
// one alpha. The sides stop short of the top and bottom lines, so that no
// corner is laid twice and comes out darker than the rest of a translucent
// outline.
void drawRectAA(platform::javax_microedition_lcdui_Graphics* g, std::int32_t x, std::int32_t y,
                std::int32_t w, std::int32_t h, std::int32_t rgb, std::int32_t alpha);

} // namespace game
