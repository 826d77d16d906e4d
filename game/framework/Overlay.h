#pragma once

// What the frame draws after every state: the soft keys with their labels
// and the pause button, over whatever the state painted. It keeps no state
// for them; a state changes the keys by changing the label indexes
// (`setSoftKeys`, Touch.h). Beside it, the decorative column of images that
// the states which want it draw.
//
// Threads: the game thread only.

#include "game/framework/FontSlots.h"
#include "runtime/ReferenceFields.h"
#include "runtime/StaticClass.h"

#include <cstdint>

namespace platform {
class javax_microedition_lcdui_Graphics;
class javax_microedition_lcdui_Image;
} // namespace platform

namespace game {

// The palette the soft-key labels are drawn in (`kLabelFont`).
inline constexpr std::int32_t kSoftKeyPalette = 1;

// The soft keys and the pause button, once per frame after the state's
// paint: the left key only in the guided race (with label 3 when it
// exists), the pause button while the race runs, the right key in the menu
// states that show one.
void paintOverlay(platform::javax_microedition_lcdui_Graphics* graphics);
// The guided race (`GameMode::Guided`), while label 3 exists: the left soft key
// as the overlay paints it, with label 3 as its text.
void paintRaceSoftKey(platform::javax_microedition_lcdui_Graphics* graphics);

// The notice that a save failed: a line across the top of the screen, over
// every state, for `kSaveNoticeFrames` painted frames from the failure on.
// The game goes on under it.
inline constexpr std::int32_t kSaveNoticeFrames = 90;
inline constexpr const char* kSaveNoticeText = "Your progress cannot be saved.";
void showSaveFailureNotice();

struct OverlayStatics {
    // The image the decorative column repeats; none while it is null.
    platform::javax_microedition_lcdui_Image* s_columnImage = nullptr;
    // The painted frames the save notice still shows for.
    std::int32_t s_saveNoticeFrames = 0;

    RT_REFERENCE_FIELDS(OverlayStatics, rt::NoReferenceBase, s_columnImage)
};

inline OverlayStatics& overlayStatics() {
    return rt::statics<OverlayStatics>();
}

// The rows of the decorative column are this far apart.
inline constexpr std::int32_t kColumnStep = 14;
// The column image `n` times at x 0 from `y` down, `kColumnStep` apart,
// anchored at its top left, on the game's Graphics. Nothing without an
// image or a Graphics.
void drawImageColumn(std::int32_t y, std::int32_t n);
// With bit 0 of `flags`: a column over the whole screen height (screen
// height / 14 + 1 images from y 0).
void paintEdgeColumn(std::int32_t flags);

} // namespace game
