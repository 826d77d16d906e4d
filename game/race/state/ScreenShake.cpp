/*
 * Moves the screen graphics' origin to shake the race picture. requestShake arms a shake by
 * strength, updateShake sets each step's offset, alternating its sign and scaling it by the time
 * left, and setShakeOffset applies the offset as a difference from the last one.
 */
#include "game/race/state/ScreenShake.h"

#include "game/framework/LoopStatics.h"
#include "game/race/data/RaceKernel.h"
#include "game/race/state/RaceState.h"
#include "platform/lcdui/Graphics.h"
#include "runtime/StaticClass.h"

namespace game {

void requestShake(std::int32_t duration, std::int32_t ampX, std::int32_t ampY, std::int32_t strength) {
    ShakeStatics& u = shakeStatics();
    // A running shake (time left of at least 1) blocks only a weaker request.
    if (raceFinished() || (u.s_shakeLeft >= 1 && u.s_shakeStrength > strength))
        return;
    u.s_shakeDuration = duration;
    u.s_shakeAmpX = ampX;
    u.s_shakeAmpY = ampY;
    u.s_shakeStrength = strength;
    u.s_shakeSign = 1;
    u.s_shakeLeft = duration;
}

void setShakeOffset(std::int32_t x, std::int32_t y) {
    ShakeStatics& u = shakeStatics();
    // The graphics is moved by the change from the last offset, so its origin ends at (x, y); the
    // offset is recorded even without a graphics.
    if (Graphics* g = loopStatics().s_graphics)
        g->translate(x - u.s_shakeX, y - u.s_shakeY);
    u.s_shakeX = x;
    u.s_shakeY = y;
}

void updateShake(std::int32_t dt) {
    ShakeStatics& u = shakeStatics();
    // A running shake of zero duration would divide by zero below, so it is cancelled instead.
    if (raceFinished() || (u.s_shakeLeft > 0 && u.s_shakeDuration == 0)) {
        u.s_shakeLeft = 0;
        setShakeOffset(0, 0);
        return;
    }
    if (u.s_shakeLeft <= 0)
        return;
    // The strength times the time left can pass 2^19, so the scale goes
    // through 64 bits; the duration is not 0 here.
    auto f = static_cast<std::int32_t>(((std::int64_t{u.s_shakeStrength} * u.s_shakeLeft) << 12) /
                                       u.s_shakeDuration);
    // f is the strength scaled by the share of time left in fixed point: strength 2 with 1024 of
    // 4096 left gives (2 * 1024 << 12) / 4096 = 2048.
    setShakeOffset(mulWrap(fixMul64(u.s_shakeAmpX, f), u.s_shakeSign),
                   mulWrap(fixMul64(u.s_shakeAmpY, f), u.s_shakeSign));
    u.s_shakeSign = -u.s_shakeSign;
    u.s_shakeLeft -= dt;
    // Once the time runs out the origin goes back to where it was.
    if (u.s_shakeLeft < 1)
        setShakeOffset(0, 0);
}

} // namespace game
