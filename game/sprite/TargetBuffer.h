#pragma once

// The sprite target buffer: with the configuration's target-buffer switch
// on (`USE_TARGET_BUFFER`), the drawing engine draws into an ARGB buffer of its
// own in place of a Graphics, cut to the buffer's own clip rectangle rather
// than a Graphics' clip. This game ships with the switch off and makes no
// buffer. What reads the target here: the 3D track's clipped fill and line
// (game/racepaint/ClippedDrawing.h) cut to its rectangle while the engine
// draws into it. Game thread only.

#include "runtime/Array.h"
#include "runtime/ReferenceFields.h"
#include "runtime/StaticClass.h"

#include <cstdint>

namespace game {

struct TargetBufferStatics {
    // The ARGB pixels drawn into; null while there is no target.
    rt::IntArray* s_targetBuffer = nullptr;
    // The target's clip rectangle (x, y, width, height).
    std::int32_t s_targetClipX = 0;
    std::int32_t s_targetClipY = 0;
    std::int32_t s_targetClipWidth = 0;
    std::int32_t s_targetClipHeight = 0;

    RT_REFERENCE_FIELDS(TargetBufferStatics, rt::NoReferenceBase, s_targetBuffer)
};

inline TargetBufferStatics& targetBufferStatics() {
    return rt::statics<TargetBufferStatics>();
}

// Makes `pixels` the target (null: none) with the clip (x, y, width, height).
void setTargetBuffer(rt::IntArray* pixels, std::int32_t x, std::int32_t y, std::int32_t width,
                     std::int32_t height);

// Whether the engine draws into the target buffer: the switch is on and a
// buffer is set.
bool drawsIntoTargetBuffer();

// Painters of an ARGB target of width x height pixels whose rows start
// `scanLength` entries apart, cut to the target buffer's clip rectangle (and
// to the target). A pixel takes `colour` when its alpha is 255; otherwise
// the colour goes over the stored pixel by its alpha: a stored alpha of 0
// takes the colour as it is, a stored 255 stays opaque with the colour
// channels blended, and any other stored alpha is combined with the
// colour's (the result's alpha is a + s (255 - a) / 255).
//
// The line from (x1, y1) to (x2, y2), both ends drawn, walks the longer
// axis with an error term that starts at half its length (Bresenham).
void drawTargetLine(rt::IntArray* target, std::int32_t width, std::int32_t height, std::int32_t scanLength,
                    std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t colour);
// The outline of (x, y, w, h) as the four lines (x, y)-(x + w, y),
// (x, y)-(x, y + h), (x + w, y)-(x + w, y + h) and (x, y + h)-(x + w, y + h).
void drawTargetRect(rt::IntArray* target, std::int32_t width, std::int32_t height, std::int32_t scanLength,
                    std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t colour);
// Every pixel of (x, y, w, h).
void fillTargetRect(rt::IntArray* target, std::int32_t width, std::int32_t height, std::int32_t scanLength,
                    std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t colour);
// Copies the rectangle (x, y, w, h) of the target buffer, whose rows are
// `width` pixels, into `argb` from `offset` on, rows `argbScan` apart; the
// part of the rectangle outside the buffer is not copied, and an entry of
// `argb` outside it is reported by the runtime's check and not written.
void readTargetRGB(rt::IntArray* argb, std::int32_t offset, std::int32_t argbScan, std::int32_t width,
                   std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);

} // namespace game
