#pragma once

// The sprite target buffer: with the configuration's target-buffer switch
// on (`s_targetBuffer`), the drawing engine draws into an ARGB buffer of its
// own in place of a Graphics, cut to the buffer's own clip rectangle rather
// than a Graphics' clip. This game ships with the switch off and makes no
// buffer. What reads the target here: the 3D track's clipped fill and line
// (game/racepaint/ClippedDrawing.h) cut to its rectangle while the engine
// draws into it. Game thread only.

#include "runtime/Array.h"
#include "runtime/ReferenceFields.h"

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

TargetBufferStatics& targetBufferStatics();

// Makes `pixels` the target (null: none) with the clip (x, y, width, height).
void setTargetBuffer(rt::IntArray* pixels, std::int32_t x, std::int32_t y, std::int32_t width,
                     std::int32_t height);

// Whether the engine draws into the target buffer: the switch is on and a
// buffer is set.
bool drawsIntoTargetBuffer();

} // namespace game
