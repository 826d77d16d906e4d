/*
 * Works out each boost speed line's colour and ends from the race frame's stored direction and
 * length, and draws the lines over the race view. speedLine only reads the statics.
 * paintSpeedLines sets the view's clip, draws each line that speedLine marks as drawn, then sets
 * the whole-screen clip moved by the shake.
 */
#include "game/racepaint/SpeedLines.h"

#include "game/framework/FixedPoint.h"
#include "game/framework/GameGraphics.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/race/data/RacerData.h"
#include "game/race/data/TrackData.h"
#include "game/race/sim/RaceFrame.h"
#include "game/race/state/ScreenShake.h"
#include "game/race/state/cEntity.h"
#include "game/racepaint/RoadsideView.h"
#include "game/sprite/Drawing.h"
#include "platform/lcdui/Graphics.h"
#include "runtime/checks.h"

namespace game {

namespace {

constexpr std::int32_t kQuarterTurn = 512;
// The outer ends lie 20 x 16 = 320 px from the centre.
constexpr std::int32_t kOuterReach = 20;
// Directions whose lines point into the road's lower half take the grey.
constexpr std::int32_t kGreyFrom = 624;
constexpr std::int32_t kGreyTo = 1416;

std::int32_t fxRound(std::int32_t a) {
    // Drops 12 fraction bits, rounding halves up.
    return (a + 2048) >> 12;
}

} // namespace

SpeedLine speedLine(std::int32_t i, bool sideContact) {
    SpeedLine line;
    const bool odd = (i & 1) != 0;
    // Odd lines show only while the car has a side contact.
    if (i < 0 || i >= kSpeedLines || (odd && !sideContact))
        return line;
    const std::int32_t a = raceFrameStatics().s_speedLines[i][0];
    // With 512 as a quarter turn, s is the sine of a and c its cosine, each times 16.
    const std::int32_t s = cos(a - kQuarterTurn) * 16;
    const std::int32_t c = cos(a) * 16;
    // The inner end lies length x 16 px from the centre: a stored length of 40 gives 10, which is
    // 160 px.
    const std::int32_t length = (raceFrameStatics().s_speedLines[i][1] + 60) / 10;
    const bool grey = a >= kGreyFrom && a <= kGreyTo;
    if (odd)
        line.colour = grey ? 0xFF7200 : 0xFF5400;
    else
        line.colour = grey ? 0xD0CCC8 : 0xFFFFFF;
    const RoadsideViewStatics& v = roadsideView();
    line.outerX = v.s_speedLinesX + fxRound(s * kOuterReach);
    line.outerY = v.s_speedLinesY + fxRound(c * kOuterReach);
    // Only the inner end is shifted by the road's bend, so the lines lean with the road.
    line.innerX = v.s_speedLinesX + fxRound(length * s) - v.s_roadBend;
    line.innerY = v.s_speedLinesY + fxRound(length * c);
    line.drawn = true;
    return line;
}

void paintSpeedLines() {
    const cEntity* player = playerCar();
    if (roadsideView().s_weatherMode == kParticleWeather || !player || player->m_boostTimer <= 0)
        return;
    platform::javax_microedition_lcdui_Graphics* g = loopStatics().s_graphics;
    if (!g) {
        rt::reportNullPointer();
        return;
    }
    const ShakeStatics& u = shakeStatics();
    const std::int32_t width = screenWidth();
    const std::int32_t height = screenHeight();
    const RoadsideViewStatics& v = roadsideView();
    // The clip starts one pixel inside the view and is shifted against the shake.
    clipRect(g, v.s_viewLeft + 1 - u.s_shakeX, v.s_viewTop + 1 - u.s_shakeY, width - 2, height - 2);
    for (std::int32_t i = 0; i < kSpeedLines; ++i) {
        const SpeedLine line = speedLine(i, player->m_sideContact != 0);
        if (!line.drawn)
            continue;
        g->setColor(line.colour);
        drawLine(line.outerX, line.outerY, line.innerX, line.innerY);
    }
    // Without this reset, later drawing in the frame would stay cut to the inset view.
    setClip(g, -u.s_shakeX, -u.s_shakeY, width, height);
}

} // namespace game
