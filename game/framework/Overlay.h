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

// A notice of something that failed where the player could not see it: a
// line across the top of the screen, over every state, for `kNoticeFrames`
// painted frames from the failure on. The game goes on under it; a later
// notice takes the place of one still shown.
enum class Notice : std::int32_t {
    None = 0,
    // A save failed: the progress made since is not kept.
    SaveFailed = 1,
    // More Games handed a page's address over and the browser could not
    // start: nothing was opened.
    BrowserFailed = 2,
};
inline constexpr std::int32_t kNoticeFrames = 90;
inline constexpr const char* kSaveNoticeText = "Your progress cannot be saved.";
inline constexpr const char* kBrowserNoticeText = "The browser could not be started.";
void showNotice(Notice notice);
inline void showSaveFailureNotice() {
    showNotice(Notice::SaveFailed);
}

struct OverlayStatics {
    // The image the decorative column repeats; none while it is null.
    platform::javax_microedition_lcdui_Image* s_columnImage = nullptr;
    // The notice shown and the painted frames it still shows for.
    Notice s_notice = Notice::None;
    std::int32_t s_noticeFrames = 0;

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
