#pragma once

// `OrvelLibConfig`: the game library's configuration, one statics block of
// settings that every other part only reads. `staticInit` gives each its
// default before any of the game's own initialisers run (which may change a
// few). Settings marked B are one byte, 0 or 1; I are 32-bit ints.
//
// The settings carry the configuration's own names: the switches of the
// sprite library, the packs, the texts, the record stores and the sound set-up
// in upper case (`USE_LZMA`, `PIXEL_BUFFER_SIZE`), the framework's and the
// rest as statics (`s_framesPerSecond`).
//
// Where a setting's name says less than what the loop does with it, the
// comment in the list says what it is. The ones the framework reads:
// screen size; s_gcAfterUnload, GC_AFTER_LOAD, s_lowMemoryGc; s_frameTiming;
// s_keepMidletOnExit; s_repaintOnResume; the back buffer trio; s_framesPerSecond;
// the loop's pacing (s_sleepToFrameTime, s_pausedSleepMs, s_fixedSleepMode,
// s_ownLoop, s_frameHook); the long-gap pause; the key codes and
// key options; the fixed-point and angle shifts; the graphics wrappers'
// switches (clip, pixel arrays, fill tile, scaling); and the framework
// settings at the end of the list.

#include "runtime/ReferenceFields.h"
#include "runtime/StaticClass.h"

#include <cstdint>

namespace game {

// X(kind, name, default), in the order staticInit sets them.
#define GAME_ORVEL_CONFIG_SETTINGS(X)                                                                        \
    X(I, s_screenWidth, 640)                                                                                 \
    X(I, s_screenHeight, 480)                                                                                \
    X(B, s_gcAfterUnload, 1)                                                                                 \
    /* a collection after a loader or cache builder has made its large tables, an image is made from a */    \
    /* pack and a pack stream is closed (s_gcAfterUnload covers releases) */                                 \
    X(B, GC_AFTER_LOAD, 1)                                                                                   \
    X(I, s_lowMemoryGc, 0)                                                                                   \
    X(B, s_frameTiming, 1)                                                                                   \
    /* keep the MIDlet when the loop ends (0: the loop's end calls notifyDestroyed) */                       \
    X(B, s_keepMidletOnExit, 0)                                                                              \
    /* repaint at once on the library's resume */                                                            \
    X(B, s_repaintOnResume, 1)                                                                               \
    /* the opaque fill draws a new image of the rectangle filled with the colour, not fillRect */            \
    X(B, FILL_RECT_AS_IMAGE, 0)                                                                              \
    /* drawLine draws from the upper end point to the lower one */                                           \
    X(B, DRAW_LINE_TOP_DOWN, 0)                                                                              \
    X(B, s_useBackBuffer, 0)                                                                                 \
    X(B, s_screenFilter, 0)                                                                                  \
    /* the back buffer is square, its side the larger of width and height */                                 \
    X(B, s_squareBackBuffer, 0)                                                                              \
    /* frames per second: frames and the sound thread run every 1000 / 25 = 40 ms */                         \
    X(I, s_framesPerSecond, 25)                                                                              \
    X(B, s_sleepToFrameTime, 1)                                                                              \
    X(I, s_pausedSleepMs, 1)                                                                                 \
    X(B, s_fixedSleepMode, 0)                                                                                \
    X(B, s_ownLoop, 0)                                                                                       \
    /* call the platform's (empty) frame hook every loop turn; no collection per frame */                    \
    X(B, s_frameHook, 1)                                                                                     \
    X(B, s_longGapPause, 0)                                                                                  \
    X(I, s_longGapMs, 3000)                                                                                  \
    X(B, s_rgbDirect, 0)                                                                                     \
    /* setClip also intersects the new clip with clipRect */                                                 \
    X(B, s_clipSwitch, 0)                                                                                    \
    /* drawRGBClipped undoes the Graphics translation */                                                     \
    X(B, s_rgbClipSwitch, 0)                                                                                 \
    /* the translucent fill tile: its side, and whether it is also made into an image */                     \
    X(I, FILL_TILE_SIZE, 16)                                                                                 \
    X(B, FILL_TILE_AS_IMAGE, 1)                                                                              \
    X(B, s_softKeysNotSwapped, 1)                                                                            \
    X(I, s_keyCodeLeftSoft, -6)                                                                              \
    X(I, s_keyCodeRightSoft, -7)                                                                             \
    X(I, s_keyCodeFire, -5)                                                                                  \
    X(I, s_keyCodeUp, -1)                                                                                    \
    X(I, s_keyCodeDown, -2)                                                                                  \
    X(I, s_keyCodeLeft, -3)                                                                                  \
    X(I, s_keyCodeRight, -4)                                                                                 \
    X(B, s_keyStateArrays, 1)                                                                                \
    /* negative key codes are looked up negated */                                                           \
    X(B, s_negateKeyCodes, 0)                                                                                \
    /* one key down at a time: a new press releases the held key first */                                    \
    X(B, s_singleKeyDown, 0)                                                                                 \
    X(B, s_extraKeys, 0)                                                                                     \
    X(I, s_extraKeyCode1, 0)                                                                                 \
    X(I, s_extraKeyCode2, 0)                                                                                 \
    X(I, s_platformValue, 0)                                                                                 \
    X(B, s_vibrationOff, 0)                                                                                  \
    X(I, s_fixedPointShift, 12)                                                                              \
    X(I, s_angleShift, 11)                                                                                   \
    X(B, s_atanTable, 1)                                                                                     \
    X(B, TEXT_CACHE_STRINGS, 0)                                                                              \
    X(B, s_ownTextDecoder, 1)                                                                                \
    X(B, TEXT_MULTI_PACK, 0)                                                                                 \
    X(I, TEXT_PACK_SLOTS, 32)                                                                                \
    X(I, TEXT_MAX_COUNT_SHIFT, 10)                                                                           \
    /* sounds play through the channel layer, whose tables the sound set-up makes */                         \
    X(B, USE_SOUND_CHANNELS, 1)                                                                              \
    /* the channel layer's number of channels */                                                             \
    X(I, SOUND_CHANNEL_COUNT, 1)                                                                             \
    X(B, s_soundEnabled, 1)                                                                                  \
    X(B, s_soundSwitchA, 0)                                                                                  \
    X(B, s_soundSwitchB, 0)                                                                                  \
    /* the sound set-up makes a second per-sound table of player locators (s_soundExtra) */                  \
    X(B, SOUND_EXTRA_TABLE, 0)                                                                               \
    X(B, s_soundSwitchD, 0)                                                                                  \
    /* a sound counts as playing while its length has not passed since its start */                          \
    X(B, SOUND_TIMED_MODE, 0)                                                                                \
    X(B, s_soundSwitchE, 1)                                                                                  \
    X(B, s_masterVolume, 1)                                                                                  \
    X(B, s_soundSwitchF, 0)                                                                                  \
    /* the sound loader hands sounds to the channel layer instead of the sound engine */                     \
    X(B, s_soundsToChannels, 0)                                                                              \
    /* a pack skips by reading into a scratch buffer of this many bytes (0: the stream's skip) */            \
    X(I, PACK_SKIP_BUFFER_SIZE, 256)                                                                         \
    /* packs come from one index resource, each cached whole (taken when the setting is 1) */                \
    X(B, USE_PACK_INDEX, 0)                                                                                  \
    /* a pack entry whose header byte is 127 or more is LZMA-packed */                                       \
    X(B, USE_LZMA, 0)                                                                                        \
    /* pack files are read from the record store of their name */                                            \
    X(B, USE_RMS_PACKS, 0)                                                                                   \
    X(B, USE_RECORD_STORE_SUITE, 0)                                                                          \
    X(I, RMS_PART_SIZE, -1)                                                                                  \
    X(I, s_soundCommandRing, 4)                                                                              \
    /* the channel layer's own rate: its sound thread sleeps 1000 / 25 = 40 ms a turn */                     \
    X(I, s_soundFramesPerSecond, 25)                                                                         \
    /* the slots of a sprite's palette table at least (a sprite with more palettes gets one a */             \
    /* palette), and so of its source images */                                                              \
    X(I, MAX_PALETTES, 16)                                                                                   \
    X(I, s_spriteValueB, 3)                                                                                  \
    X(I, PIXEL_BUFFER_SIZE, 80100)                                                                           \
    /* the size of the sprite decoder's spare buffer */                                                      \
    X(I, SPARE_BUFFER_SIZE, 15000)                                                                           \
    /* the first size of the buffer an indexed PNG is written into (palette images) */                       \
    X(I, PNG_BUFFER_SIZE, 256)                                                                               \
    X(B, USE_SHORT_PALETTES, 0)                                                                              \
    /* the module data offsets are a table of 16-bit values, read back unsigned (a module past */            \
    /* 0xFFFF is out of their reach), not of ints */                                                         \
    X(B, USE_SHORT_DATA_OFFSETS, 0)                                                                          \
    /* each module's pixel data is an array of its own, not a stretch of one array */                        \
    X(B, USE_MODULE_DATA_ARRAYS, 0)                                                                          \
    X(B, s_paletteMask, 0)                                                                                   \
    /* freePalettes drops a sprite's palettes, module pixel data and module types and colours */             \
    X(B, KEEP_PALETTES, 0)                                                                                   \
    /* module images are made for sprites whose format has bit 24 (a pixel section) */                       \
    X(B, USE_SECTION_FLAGS, 1)                                                                               \
    X(B, s_spriteDecodeSwitch, 1)                                                                            \
    X(B, s_spriteImageSwitchA, 0)                                                                            \
    X(B, s_spriteImageSwitchB, 1)                                                                            \
    X(B, s_fmoduleSwitch, 0)                                                                                 \
    X(B, USE_FRAME_SIZE_TABLE, 0)                                                                            \
    /* the frame-size table is measured at load; off, the data holds it after the frames (unless */          \
    /* format bit 0x1000), read into the table with USE_FRAME_SIZE_TABLE and skipped without */              \
    X(B, COMPUTE_FRAME_SIZES, 1)                                                                             \
    /* frames may carry boxes (format bit 0x8000); off, getFrameBox writes nothing */                        \
    X(B, USE_FRAME_BOXES, 1)                                                                                 \
    X(B, s_spriteSwitchF, 0)                                                                                 \
    X(B, s_spriteSwitchG, 0)                                                                                 \
    /* a text box pauses the game thread TEXT_BOX_PAUSE_MS ms after it is drawn */                           \
    X(B, TEXT_BOX_PAUSE, 0)                                                                                  \
    X(I, TEXT_BOX_PAUSE_MS, 1)                                                                               \
    X(B, NO_DRAW_RGB, 0)                                                                                     \
    /* the pixel section may hold its palettes as an image blob (format bit 29) */                           \
    X(B, USE_PALETTE_IMAGE_BLOB, 0)                                                                          \
    /* format bit 3 gives true-colour modules from kept per-palette copies */                                \
    X(B, USE_TRUE_COLOUR_MODULES, 0)                                                                         \
    X(B, USE_MODULE_PIXELS, 1)                                                                               \
    /* modules decode to ARGB in the shared pixel buffer; off, decodeModule gives nothing */                 \
    X(B, USE_ARGB_PIXELS, 1)                                                                                 \
    /* a module without an image is drawn from its decoded pixels with drawRGB; off, it is not drawn */      \
    X(B, DRAW_MODULES_AS_RGB, 1)                                                                             \
    /* the palette transform modes available, bit (1 << mode): 16 is mode 4, grey, alone */                  \
    X(I, PALETTE_TRANSFORMS, 16)                                                                             \
    X(B, s_moduleImageSwitchA, 0)                                                                            \
    X(B, s_moduleImageSwitchB, 0)                                                                            \
    X(B, s_trackProjectionSwitch, 1)                                                                         \
    X(B, s_frameCacheSwitch, 0)                                                                              \
    /* the slots of a sprite's module mappings */                                                            \
    X(I, MAX_MODULE_MAPPINGS, 16)                                                                            \
    X(B, USE_PACKED_RECORDS, 0)                                                                              \
    /* primitive modules carry a one-byte colour in place of four bytes */                                   \
    X(B, USE_MODULE_COLOUR_BYTE, 0)                                                                          \
    X(B, s_zoomSwitch, 0)                                                                                    \
    /* image modules carry their x, y in the sprite's source images: one byte each with format */            \
    /* bit 0x2 (the first), 16-bit with format bit 0x20 (the second) */                                      \
    X(B, USE_MODULE_XY_BYTES, 0)                                                                             \
    X(B, USE_MODULE_XY_SHORTS, 0)                                                                            \
    X(B, USE_MODULE_COLUMNS, 0)                                                                              \
    X(B, s_freeModuleDataA, 0)                                                                               \
    X(B, s_freeModuleDataB, 1)                                                                               \
    /* frame-module module indexes are kept in a short table: one unsigned byte each in the data, */         \
    /* or 16-bit with the next switch and format bit 0x100000 (which makes the short table too) */           \
    X(B, USE_FMODULE_INDEX_SHORTS, 0)                                                                        \
    X(B, USE_FMODULE_INDEX_SHORTS_BY_FLAG, 0)                                                                \
    /* bits 6 and 7 of a frame-module's flags are bits 8 and 9 of its module */                              \
    X(B, USE_FMODULE_INDEX_EXT, 0)                                                                           \
    /* frame-module offsets and box values are kept 16-bit (one byte each in the data unless */              \
    /* format bit 0x400); off, they are one signed byte each in the data and in the tables */                \
    X(B, USE_FMODULE_XY_SHORTS, 1)                                                                           \
    /* animation-frame frame indexes likewise: a short table, 16-bit in the data with the next */            \
    /* switch and format bit 0x200000 */                                                                     \
    X(B, USE_AFRAME_INDEX_SHORTS, 0)                                                                         \
    X(B, USE_AFRAME_INDEX_SHORTS_BY_FLAG, 0)                                                                 \
    /* animation-frame offsets are kept 16-bit (one byte each in the data unless format bit */               \
    /* 0x40000); off, they are one signed byte each in the data and in the tables */                         \
    X(B, USE_AFRAME_XY_SHORTS, 1)                                                                            \
    /* bits 6 and 7 of an animation frame's flags are bits 8 and 9 of its frame */                           \
    X(B, USE_AFRAME_INDEX_EXT, 0)                                                                            \
    /* animation frame counts are shorts, 16-bit in the data with format bit 0x80000 and bytes without */    \
    X(B, USE_ANIM_COUNT_SHORTS_BY_FLAG, 0)                                                                   \
    /* animation frame counts are shorts, always 16-bit in the data */                                       \
    X(B, USE_ANIM_COUNT_SHORTS, 0)                                                                           \
    X(B, s_spriteSwitchH, 0)                                                                                 \
    X(B, s_moduleSwitchD, 0)                                                                                 \
    X(B, s_cacheImageSwitch, 0)                                                                              \
    /* backslash pairs in texts are escapes (0: a backslash is an ordinary character) */                     \
    X(B, USE_TEXT_ESCAPES, 1)                                                                                \
    /* the graphics wrappers scale coordinates to the device screen */                                       \
    X(B, USE_SCREEN_SCALE, 0)                                                                                \
    X(I, s_spriteValueH, 16)                                                                                 \
    X(B, USE_MODULE_TYPES, 1)                                                                                \
    X(B, s_spriteLoadSwitch, 1)                                                                              \
    X(B, s_moduleImageSwitchC, 0)                                                                            \
    X(B, USE_PALETTE_IMAGES, 0)                                                                              \
    X(B, s_paintSwitch, 0)                                                                                   \
    /* fonts are frame fonts: glyphs are frames found through the character map, each with its own */        \
    /* width, and frame 0 holds the line metrics. Off: fonts of modules, whose glyphs are the */             \
    /* frame-modules of frame 0 found through the code table they share, module 0 giving the line */         \
    X(B, USE_LINE_HEIGHT_FIELD, 1)                                                                           \
    /* a font of modules measures each glyph as a frame of its own, and paints it as that frame */           \
    X(B, MEASURE_CHAR_FRAMES, 0)                                                                             \
    /* line breaks carry a third short per line, the style (palette, bold, underline) at its start */        \
    X(B, LINE_BREAK_STYLES, 0)                                                                               \
    /* the entries of the shared line-break buffer; it grows when a text needs more */                       \
    X(I, LINE_BREAK_BUFFER_SIZE, 100)                                                                        \
    /* a font sprite may delegate its text to a BitmapFont (ASprite::m_usesSystemFont) */                    \
    X(B, USE_SYSTEM_FONT, 0)                                                                                 \
    /* the character painter draws the glyphs of a font with a cache index */                                \
    /* from the glyph-image cache */                                                                         \
    X(B, USE_CHAR_IMAGE_CACHE, 0)                                                                            \
    /* a sprite that delegates its text breaks lines before any character that does not fit */               \
    X(B, WRAP_BITMAP_FONTS_BY_CHAR, 0)                                                                       \
    X(B, s_worldPaintSwitch, 0)                                                                              \
    X(B, s_spriteStaticSwitch, 0)                                                                            \
    X(B, s_frameImageFirst, 0)                                                                               \
    X(B, USE_TARGET_BUFFER, 0)                                                                               \
    /* read by nothing, as s_playerFlagA: the animation player's paint under its */                          \
    /* alpha and scale, and its two fields starting at -1, follow the switches */                            \
    /* of those effects (USE_RENDER_ALPHA, USE_TEXT_SCALE), which the painter reads */                       \
    /* for the same alpha and scale */                                                                       \
    X(B, s_playerRenderSwitch, 0)                                                                            \
    X(B, s_spriteValueI, 0)                                                                                  \
    X(B, s_moduleDecodeSwitch, 0)                                                                            \
    X(B, s_scaleSwitchA, 0)                                                                                  \
    X(B, s_paintScaleSwitch, 0)                                                                              \
    X(B, s_spriteValueJ, 0)                                                                                  \
    X(B, s_scaleSwitchB, 0)                                                                                  \
    X(B, s_spriteValueK, 0)                                                                                  \
    X(B, s_scaleSwitchC, 0)                                                                                  \
    X(B, s_playerFlagA, 0)                                                                                   \
    X(B, s_fixed88Heights, 0)                                                                                \
    /* sound updates run on their own thread */                                                              \
    X(B, USE_SOUND_THREAD, 1)                                                                                \
    /* stop the sounds on the library's pause */                                                             \
    X(B, s_stopSoundsOnHide, 1)                                                                              \
    /* the sound set-up makes a per-sound table of players, prepared from it (s_soundPlayers) */             \
    X(B, SOUND_PLAYER_TABLE, 0)                                                                              \
    /* game key 6 flips the debug byte */                                                                    \
    X(B, s_debugToggle, 0)                                                                                   \
    /* a virtual screen keeps its own clip in place of the Graphics clip */                                  \
    X(B, USE_VIRTUAL_SCREEN, 0)                                                                              \
    /* module painting: paintModule draws nothing while the sprite statics' paint-suspend flag is set */     \
    X(B, USE_PAINT_SUSPEND, 0)                                                                               \
    /* a rectangle-outline module is drawn at its full width and height, not one pixel less */               \
    X(B, RECT_OUTLINE_FULL_SIZE, 0)                                                                          \
    /* paint mode 1 measures the modules instead of drawing them (getFrameRect and the frame */              \
    /* sizes); off, a measure grows nothing */                                                               \
    X(B, USE_MEASURE_MODE, 1)                                                                                \
    /* a frame's mirror flags mirror the offsets of its frame-modules and animation frames (as long */       \
    /* as NO_FLIPS is off); off, the offsets stay as they are */                                             \
    X(B, USE_MIRROR_OFFSETS, 1)                                                                              \
    /* a frame's mirror flags leave the offsets of its frame-modules and animation frames as they are */     \
    X(B, NO_FLIPS, 0)                                                                                        \
    /* a frame's quarter turn also turns its frame-modules' offsets about the frame's origin */              \
    X(B, USE_ROTATION_OFFSETS, 0)                                                                            \
    /* flags are composed through the sprite statics' composition tables, not by exclusive or, and */        \
    /* the offsets turn with a quarter turn to match */                                                      \
    X(B, COMPOSE_FLAGS_BY_TABLE, 0)                                                                          \
    /* modules are drawn without first skipping those wholly outside the clip */                             \
    X(B, NO_CLIP_TEST, 0)                                                                                    \
    /* sprites with bit 1 of their flags show a frame's frame-modules by the bits of the module mask: */     \
    /* a blank module k (below 32) selects bit k for the frame-modules after it */                           \
    X(B, USE_MODULE_MASKS, 0)                                                                                \
    /* a frame-module with flag 16 paints, at its offset, the frame its module index names */                \
    X(B, USE_HYPER_FRAMES, 0)                                                                                \
    /* a module without an image is made into one on its first paint, under the image budget */              \
    X(B, USE_IMAGE_BUDGET, 0)                                                                                \
    /* the last painted module's decoded pixels are drawn again while the same sprite, module and */         \
    /* palette follow */                                                                                     \
    X(B, REUSE_LAST_MODULE, 0)                                                                               \
    /* a transformed picture (a module image, the region of a drawRegion) is drawn as a */                   \
    /* transformed copy with drawImage, not with drawRegion */                                               \
    X(B, TRANSFORM_BY_COPY, 0)                                                                               \
    /* every image made from pixels (module images, the createRGBImage wrapper, the temporary */             \
    /* image of a pixel block) processes alpha, opaque or not */                                             \
    X(B, FORCE_IMAGE_ALPHA, 0)                                                                               \
    /* the cache builder keeps ARGB copies of modules (the sprite's true-colour table), not images, */       \
    /* and the painters draw those; the second only for sprites with bit 0 of their flags */                 \
    X(B, KEEP_MODULE_ARGB, 0)                                                                                \
    X(B, KEEP_MODULE_ARGB_FLAGGED, 0)                                                                        \
    /* the sprite engine never asks for a collection (loads, releases, cache builds) */                      \
    X(B, NO_GC_CALLS, 0)                                                                                     \
    /* the pixel section's palettes are read in 0x8888 (ARGB) and 0x5515 (ARGB1555); off, such */            \
    /* palettes are read as nothing and stay all 0 */                                                        \
    X(B, USE_PIXEL_FORMAT_8888, 1)                                                                           \
    X(B, USE_PIXEL_FORMAT_5515, 1)                                                                           \
    /* the pixel section's palettes may also come as 0x8808 (RGB, transparent exactly at 0xFF00FF), */       \
    /* 0x4444 (ARGB4444), 0x6505 (RGB565, transparent exactly at 0xF81F), 0x3203 (RGB332, */                 \
    /* transparent exactly at 0xC0); off, such palettes are read as nothing and stay all 0 */                \
    X(B, USE_PIXEL_FORMAT_8808, 0)                                                                           \
    X(B, USE_PIXEL_FORMAT_4444, 0)                                                                           \
    X(B, USE_PIXEL_FORMAT_6505, 0)                                                                           \
    X(B, USE_PIXEL_FORMAT_3203, 0)                                                                           \
    /* the module data encodings of this game: 0x0200, 0x0400 and 0x1600 (1, 2 and 4 bits a pixel), */       \
    /* 0x64F0 (runs), 0x27F1 (pixels or runs), 0x56F2 (runs or literals) and 0xA256 (0x56F2 and an */        \
    /* alpha pass); off, a module in that encoding does not decode */                                        \
    X(B, USE_ENCODE_0200, 1)                                                                                 \
    X(B, USE_ENCODE_0400, 1)                                                                                 \
    X(B, USE_ENCODE_1600, 1)                                                                                 \
    X(B, USE_ENCODE_64F0, 1)                                                                                 \
    X(B, USE_ENCODE_27F1, 1)                                                                                 \
    X(B, USE_ENCODE_56F2, 1)                                                                                 \
    X(B, USE_ENCODE_A256, 1)                                                                                 \
    /* the module data may also come in the encodings 0x5602 (an index byte a pixel), 0xA562 (an */          \
    /* alpha and an index byte a pixel), 0x03A5 (5-bit index, 3-bit alpha), 0x05A3 (3-bit index, */          \
    /* 5-bit alpha), 0xA640 and 0xA127 (0x64F0 and 0x27F1, each followed by the alpha pass of 0xA256); */    \
    /* the packed 0xA064 and 0xA128 have no switch, as nothing says how their bits are laid */               \
    X(B, USE_ENCODE_5602, 0)                                                                                 \
    X(B, USE_ENCODE_A562, 0)                                                                                 \
    X(B, USE_ENCODE_03A5, 0)                                                                                 \
    X(B, USE_ENCODE_05A3, 0)                                                                                 \
    X(B, USE_ENCODE_A640, 0)                                                                                 \
    X(B, USE_ENCODE_A127, 0)                                                                                 \
    /* any screen effect is built in (bits 0x27F of the effect mask need it or the virtual screen) */        \
    X(B, s_renderEffects, 0)                                                                                 \
    /* the switches of screen effects 0, 1, 7 (grey), 8 (shine), 9, 10 (alpha level) and 11 (scaling); */    \
    /* 10 also gives primitive modules the alpha of flags 7 and 10, 11 scales the */                         \
    /* offsets and sizes of modules under flag 11; both switch the animation */                              \
    /* player's alpha and scale; 11 also scales a font's text metrics by its */                              \
    /* text scale (ASprite::scaledText) */                                                                   \
    X(B, s_renderEffect0, 0)                                                                                 \
    X(B, s_renderEffect1, 0)                                                                                 \
    X(B, USE_RENDER_GREY, 0)                                                                                 \
    X(B, USE_RENDER_SHINE, 0)                                                                                \
    X(B, s_renderEffect9, 0)                                                                                 \
    X(B, USE_RENDER_ALPHA, 0)                                                                                \
    X(B, USE_TEXT_SCALE, 0)                                                                                  \
    /* the switches of screen effects 5 (added to the screen) and 6 (modulating the screen) */               \
    X(B, USE_RENDER_ADD, 0)                                                                                  \
    X(B, USE_RENDER_MODULATE, 0)                                                                             \
    /* the off-screen redirect: a requested frame is drawn into the redirect image first */                  \
    X(B, s_offscreenRedirect, 0)                                                                             \
    /* the redirected frame is then drawn to the screen */                                                   \
    X(B, s_redirectBlit, 0)                                                                                  \
    /* the redirect's suppress word may hold one such drawing back */                                        \
    X(B, s_redirectSuppress, 0)                                                                              \
    /* a sprite's load keeps the image it is given as the source image of palette 0 */                       \
    X(B, USE_SOURCE_IMAGES, 0)                                                                               \
    /* sprites keep module mapping tables, and frames paint the module the current one gives */              \
    X(B, USE_MODULE_MAPPINGS, 0)                                                                             \
    /* each module has one extra byte, after the modules section (format bit 0x40) */                        \
    X(B, USE_MODULE_EXTRA_BYTE, 0)                                                                           \
    /* paint mode 3 marks in a module's extra byte each transform it is drawn with, and draws */             \
    /* nothing (collectModuleTransforms; with the extra byte) */                                             \
    X(B, COLLECT_MODULE_TRANSFORMS, 0)                                                                       \
    /* frame-module counts are shorts, 16-bit in the data with format bit 0x800 */                           \
    X(B, USE_FRAME_COUNT_SHORTS_BY_FLAG, 0)                                                                  \
    /* frame-module counts are shorts, always 16-bit in the data */                                          \
    X(B, USE_FRAME_COUNT_SHORTS, 0)                                                                          \
    /* a frame's first frame-module is the sum of the counts before it, not stored */                        \
    X(B, COMPUTE_FIRST_FMODULE, 0)                                                                           \
    /* an animation's first animation frame is the sum of the counts before it, not stored */                \
    X(B, COMPUTE_FIRST_AFRAME, 0)                                                                            \
    /* each frame-module carries a palette byte (format bit 0x4000) */                                       \
    X(B, USE_FMODULE_PALETTE, 0)                                                                             \
    /* four collision values per frame follow the frames (format bit 0x2000) */                              \
    X(B, USE_FRAME_COLLISION_RECTS, 0)                                                                       \
    /* a sprite load that finds no module logs a line, and so does a character a font's map lacks */         \
    X(B, DEBUG_MESSAGES, 0)                                                                                  \
    /* a transform of the decode buffer goes into a new array of its size, not the spare buffer */           \
    X(B, TRANSFORM_FRESH_BUFFER, 0)                                                                          \
    /* the sprite engine's pixel blocks are drawn cut to the screen (drawRGBClipped) */                      \
    X(B, CLIP_DRAW_RGB, 0)                                                                                   \
    /* the sprite engine's pixel blocks are drawn with the Graphics translation undone for the call */       \
    X(B, DRAW_RGB_UNTRANSLATED, 0)                                                                           \
    /* module sizes are kept 16-bit (one byte each in the data unless format bit 0x10); */                   \
    /* off, they are one unsigned byte each in the data and in the sprite's tables */                        \
    X(B, USE_MODULE_WH_SHORTS, 1)                                                                            \
    /* the cache builder also files faded module copies (the sprite statics keep a copy) */                  \
    X(B, USE_MODULE_FADE, 0)                                                                                 \
    /* a frame with a whole-frame image or ARGB copy in the current palette is drawn in one call */          \
    X(B, USE_FRAME_IMAGES, 0)                                                                                \
    /* every module image made is counted, with its pixels */                                                \
    X(B, COUNT_CACHED_PIXELS, 0)                                                                             \
    /* with the virtual screen, its image is enlarged to the screen by the scaling shifts or */              \
    /* ratios in software (paintVirtualScreen) */                                                            \
    X(B, SOFTWARE_SCREEN_SCALE, 0)                                                                           \
    /* an animation player on a frame whose time is 0 holds there (0: the next update steps past it) */      \
    X(B, HOLD_ZERO_TIME_FRAMES, 1)                                                                           \
    /* an animation player steps at most one frame per update */                                             \
    X(B, ONE_STEP_PER_UPDATE, 0)                                                                             \
    /* a stopped animation player still paints its frame */                                                  \
    X(B, PAINT_WHEN_STOPPED, 0)                                                                              \
    /* a backslash pair in a text has no effect at all (its two codes are still consumed) */                 \
    X(B, SKIP_TEXT_ESCAPES, 0)                                                                               \
    /* the bold and underline backslash pairs have no effect */                                              \
    X(B, IGNORE_STYLE_ESCAPES, 0)                                                                            \
    /* drawRegion cuts the region to its image first */                                                      \
    X(B, CLIP_DRAW_REGION, 1)                                                                                \
    /* getRGB makes every magenta pixel it reads the transparent 0x00FF00FF */                               \
    X(B, KEY_MAGENTA_ON_READ, 0)                                                                             \
    /* createImage keys the magenta out of a decoded image (makeKeyedImage) */                               \
    X(B, KEY_MAGENTA_IMAGES, 0)                                                                              \
    /* the sprite engine's pixel blocks are drawn cut to the screen, as with CLIP_DRAW_RGB */                \
    X(B, SPRITE_CLIP_DRAW_RGB, 0)

#define GAME_CONFIG_TYPE_I std::int32_t
#define GAME_CONFIG_TYPE_B std::int8_t

struct OrvelLibConfig {
#define GAME_CONFIG_MEMBER(kind, name, value) GAME_CONFIG_TYPE_##kind name = 0;
    GAME_ORVEL_CONFIG_SETTINGS(GAME_CONFIG_MEMBER)
#undef GAME_CONFIG_MEMBER

    // Every setting to its default.
    static void staticInit();

    RT_NO_REFERENCE_FIELDS(OrvelLibConfig, rt::NoReferenceBase)
};

// A collection, when the configuration asks for one after data is unloaded
// or released (s_gcAfterUnload).
void collectAfterUnload();

// A collection, when the configuration asks for one after a load: a pack
// stream closed, an image made from a pack, an unpacked entry, the race's
// release and the zoom cache builders' large tables (GC_AFTER_LOAD).
void collectAfterLoad();

// The running game's configuration.
inline OrvelLibConfig& config() {
    return rt::statics<OrvelLibConfig>();
}

// One frame of the configured rate in milliseconds (1000 when the rate is 0).
inline std::int32_t framePeriodMs() {
    const std::int32_t rate = config().s_framesPerSecond;
    return rate > 0 ? 1000 / rate : 1000;
}

// The channel layer's sound thread's sleep: 1000 / its own rate, which is
// the frames' rate unless set apart.
inline std::int32_t soundFramePeriodMs() {
    const std::int32_t rate = config().s_soundFramesPerSecond;
    return rate > 0 ? 1000 / rate : 1000;
}

// The game screen's size, as the configuration holds it.
inline std::int32_t screenWidth() {
    return config().s_screenWidth;
}
inline std::int32_t screenHeight() {
    return config().s_screenHeight;
}

} // namespace game
