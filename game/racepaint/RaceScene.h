#pragma once

// The race scene: the picture of the race world for one frame, painted
// from the view pass's values (game/race/view/ViewPass.h) with the painter's
// algorithm. Sky, panorama and haze first; the ground beside the road and
// the scenery; then the world far to near: sections lowered under the road,
// the road's bands (which set each slice's clip), and slice by slice from
// 12 down to 0 the start gate, the trigger codes' sections and lane
// objects, the moving road object, the dynamic roadside objects and the
// entities, each slice under its own clip so that nearer road hides what
// lies behind a crest; last the effect pool, the player's markers and the
// speed lines.
//
// The painter reads the race and writes none of it: the view pass lowered
// the flash timer, cleared the lane targets, measured the road's bend and
// stepped the moving object before it runs. What it keeps is its own: the
// backdrop's overlay frame and scroll, and the backdrop's picture (made with
// the backdrop, repainted when what it shows changes). No object is made per
// painted frame.
//
// Threads: the game thread only.

#include "game/framework/CarFrames.h"
#include "game/framework/HudFrames.h"
#include "game/framework/RaceIconFrames.h"
#include "game/framework/RaceSceneFrames.h"
#include "game/framework/SpriteSlots.h"
#include "platform/lcdui/Graphics.h"
#include "platform/lcdui/Image.h"
#include "runtime/Array.h"
#include "runtime/ReferenceFields.h"
#include "runtime/StaticClass.h"

#include <climits>
#include <cstdint>

namespace game {

class cEntity;
class ZoomedAnimPlayer;

// Chosen once: the track's horizon row, the panorama's frame, where its
// left edge starts, and how far the strip weather (`kStripWeather`) scrolls
// it per painted frame.
inline constexpr std::int32_t kHorizonY = 240;
inline constexpr std::int32_t kBackdropFirstScrollX = 0;
inline constexpr std::int32_t kBackdropScrollStep = 1;
// The haze strip hangs this far above the horizon.
inline constexpr std::int32_t kHazeLift = 20;
inline constexpr std::int32_t kStartCountY = 220;
inline constexpr std::int32_t kBackdropKeyLength = 16;

struct RaceSceneStatics {
    std::int32_t s_horizonY = kHorizonY;
    // The panorama sprite (-1 none), its frame, its left edge, the width of
    // one copy and the overlay frame now shown (1 .. frames - 1).
    std::int32_t s_backdropSprite = -1;
    std::int32_t s_backdropFrame = kBackdropFrame;
    std::int32_t s_backdropScrollX = kBackdropFirstScrollX;
    std::int32_t s_backdropWidth = 0;
    std::int32_t s_backdropAnimFrame = kFirstBackdropOverlayFrame;
    // The horizon haze strip; null for none.
    platform::javax_microedition_lcdui_Image* s_hazeImage = nullptr;
    // The haze laid as fills: each row of the strip is one colour at one
    // alpha, so the rows that share one ARGB4444 value form a band whose
    // drawing is a blend of that one value over the band's rectangle. Each
    // band is an image one pixel wide of its rows' own pixels, with its
    // first row in `s_hazeBandTops`; rows whose alpha leaves the pixels
    // under them as they are have no band. Made with the haze by
    // buildHazeImage and valid for the image in `s_hazeBandsOf` alone: a
    // haze set any other way is drawn as its image.
    rt::ObjectArray* s_hazeBands = nullptr;
    rt::IntArray* s_hazeBandTops = nullptr;
    platform::javax_microedition_lcdui_Image* s_hazeBandsOf = nullptr;
    // The backdrop's picture: what the sky, the panorama without its
    // overlay and the haze leave in the rows the sky fills, an RGB565 image
    // as large as the screen with a Graphics on it, made when a race sets
    // its backdrop. It is painted the second frame running that the
    // backdrop stands still and copied on every frame after. Its key holds
    // what those rows are made of (kBackdropKeyLength values, see
    // RaceScene.cpp; all 0 while it holds nothing); a picture whose key
    // differs from the frame's is painted again. A new backdrop or haze
    // clears the key. The key of the backdrop last painted tells whether
    // it stood still (a scroll, a horizon that follows the road move it).
    platform::javax_microedition_lcdui_Image* s_backdropPicture = nullptr;
    platform::javax_microedition_lcdui_Graphics* s_backdropPainter = nullptr;
    std::int32_t s_backdropKey[kBackdropKeyLength] = {};
    std::int32_t s_backdropLastKey[kBackdropKeyLength] = {};
    // The picture's top rows that hold one pixel value alone (the sky above
    // the panorama's peaks), and that value: a frame fills those rows
    // instead of reading them from the picture. Found whenever the picture
    // is painted, and valid with its key.
    std::int32_t s_backdropPlainRows = 0;
    std::int32_t s_backdropPlainValue = 0;
    // The top row of what the picture's panorama and haze paint (INT_MAX
    // for neither), with its key: where the horizon moves and nothing else
    // does, the picture is copied that many rows lower or higher, lower
    // only while its top row is the sky's alone.
    std::int32_t s_backdropPictureTop = 0;
    // How far the picture's panorama reaches below its horizon (INT_MIN
    // for no module, INT_MAX unknown), with its key: where it ends above
    // the rows the picture leaves, a frame paints only the haze there.
    std::int32_t s_backdropPanoramaDepth = INT_MAX;
    // Set by a test: every frame paints the backdrop layer by layer, the
    // haze as its image.
    std::int8_t s_backdropPictureOff = 0;

    RT_REFERENCE_FIELDS(RaceSceneStatics, rt::NoReferenceBase, s_hazeImage, s_hazeBands, s_hazeBandTops,
                        s_hazeBandsOf, s_backdropPicture, s_backdropPainter)
};

inline RaceSceneStatics& raceSceneStatics() {
    return rt::statics<RaceSceneStatics>();
}

// The pinned values of a race without a backdrop: the first scroll, the
// panorama frame, the horizon, and half the screen as a copy's width.
void raceSceneStaticInit();
// A race's backdrop: sprite `sprite` (-1 none), one copy as wide as its
// panorama frame. Makes the backdrop's picture anew.
void setBackdrop(std::int32_t sprite);
// Clears the backdrop picture's key: the next frames paint it afresh.
void clearBackdropPicture();
// Whether the backdrop may be copied from its picture and its haze laid in
// bands (on by default); a test turns it off to compare with the backdrop
// painted layer by layer.
void useBackdropPicture(bool on);

// One frame of the race world, after the view pass.
void paintRaceScene();
// Sky to the horizon, the panorama (with its overlay and a second copy
// closing the gap) moved by (dx, dy), and the haze.
void paintBackdrop(std::int32_t dx, std::int32_t dy, std::int32_t flags);
// The world far to near; `secondRoad` adds the fork's road.
void paintWorld(bool secondRoad);
void paintPlayerMarkers();
// The start state's paint: the scene, the start count, its zoomed last
// figure, the notice and the head-up display.
void paintRaceStart();
// The strip weather's drift of the panorama: `kBackdropScrollStep` to the
// left per call, wrapping within one copy's width.
void updateBackdropScroll();

} // namespace game
