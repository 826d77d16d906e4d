#include "game/sprite/TargetBuffer.h"

#include "game/framework/OrvelLibConfig.h"
#include "runtime/StaticClass.h"

namespace game {

TargetBufferStatics& targetBufferStatics() {
    return rt::getStaticClass().statics<TargetBufferStatics>();
}

void setTargetBuffer(rt::IntArray* pixels, std::int32_t x, std::int32_t y, std::int32_t width,
                     std::int32_t height) {
    TargetBufferStatics& t = targetBufferStatics();
    t.s_targetBuffer = pixels;
    t.s_targetClipX = x;
    t.s_targetClipY = y;
    t.s_targetClipWidth = width;
    t.s_targetClipHeight = height;
}

bool drawsIntoTargetBuffer() {
    return config().s_targetBuffer != 0 && targetBufferStatics().s_targetBuffer != nullptr;
}

} // namespace game
