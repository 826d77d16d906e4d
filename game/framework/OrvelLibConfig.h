#pragma once

// `OrvelLibConfig`: the game library's configuration, one statics block of
// settings that every other part only reads. `staticInit` gives each its
// default before any of the game's own initialisers run (which may change a
// few). Settings marked B are one byte, 0 or 1; I are 32-bit ints.
//
// Where a setting's name says less than what the loop does with it, the
// comment in the list says what it is. The ones the framework reads:
// screen size; s_gcAfterUnload, s_lowMemoryGc; s_frameTiming;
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
    X(I, s_gameScreenWidth, 640)                                                                             \
    X(I, s_gameScreenHeight, 480)                                                                            \
    X(B, s_gcAfterUnload, 1)                                                                                 \
    X(I, s_lowMemoryGc, 0)                                                                                   \
    X(B, s_frameTiming, 1)                                                                                   \
    /* keep the MIDlet when the loop ends (0: the loop's end calls notifyDestroyed) */                       \
    X(B, s_keepMidletOnExit, 0)                                                                              \
    /* repaint at once on the library's resume */                                                            \
    X(B, s_repaintOnResume, 1)                                                                               \
    /* the opaque fill draws a new image of the rectangle filled with the colour, not fillRect */            \
    X(B, s_fillRectViaImage, 0)                                                                              \
    /* drawLine draws from the upper end point to the lower one */                                           \
    X(B, s_drawLineSwitch, 0)                                                                                \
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
    X(I, s_fillTileSide, 16)                                                                                 \
    X(B, s_translucentFill, 1)                                                                               \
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
    X(B, s_cacheTexts, 0)                                                                                    \
    X(B, s_ownTextDecoder, 1)                                                                                \
    X(B, s_multiTextPacks, 0)                                                                                \
    X(I, s_textPackSlots, 32)                                                                                \
    X(I, s_textIdShift, 10)                                                                                  \
    /* sounds play through the channel layer, whose tables the sound set-up makes */                         \
    X(B, s_channelSound, 1)                                                                                  \
    /* the channel layer's number of channels */                                                             \
    X(I, s_soundChannels, 1)                                                                                 \
    X(B, s_soundEnabled, 1)                                                                                  \
    X(B, s_soundSwitchA, 0)                                                                                  \
    X(B, s_soundSwitchB, 0)                                                                                  \
    /* the sound set-up makes a second per-sound table of player locators (s_soundExtra) */                  \
    X(B, s_soundSwitchC, 0)                                                                                  \
    X(B, s_soundSwitchD, 0)                                                                                  \
    /* a sound counts as playing while its length has not passed since its start */                          \
    X(B, s_soundTimedMode, 0)                                                                                \
    X(B, s_soundSwitchE, 1)                                                                                  \
    X(B, s_masterVolume, 1)                                                                                  \
    X(B, s_soundSwitchF, 0)                                                                                  \
    /* the sound loader hands sounds to the channel layer instead of the sound engine */                     \
    X(B, s_soundsToChannels, 0)                                                                              \
    /* a pack skips by reading into a scratch buffer of this many bytes (0: the stream's skip) */            \
    X(I, s_skipBufferSize, 256)                                                                              \
    /* packs come from one index resource, each cached whole (taken when the setting is 1) */                \
    X(B, s_singleIndexResource, 0)                                                                           \
    /* a pack entry whose header byte is 127 or more is LZMA-packed */                                       \
    X(B, s_packLzma, 0)                                                                                      \
    /* pack files are read from the record store of their name */                                            \
    X(B, s_packFromRecordStore, 0)                                                                           \
    X(B, s_rmsSwitch, 0)                                                                                     \
    X(I, s_rmsPartSize, -1)                                                                                  \
    X(I, s_soundCommandRing, 4)                                                                              \
    X(I, s_soundUpdatePeriod, 25)                                                                            \
    X(I, s_spriteValueA, 16)                                                                                 \
    X(I, s_spriteValueB, 3)                                                                                  \
    X(I, s_pixelBufferSize, 80100)                                                                           \
    /* the size of the sprite decoder's spare buffer */                                                      \
    X(I, s_spriteValueC, 15000)                                                                              \
    X(I, s_spriteValueD, 256)                                                                                \
    X(B, s_palettes4444, 0)                                                                                  \
    X(B, s_paletteMask, 0)                                                                                   \
    X(B, s_freePalettes, 0)                                                                                  \
    /* module images are made for sprites whose format has bit 24 (a pixel section) */                       \
    X(B, s_spriteFormatBit24, 1)                                                                             \
    X(B, s_spriteDecodeSwitch, 1)                                                                            \
    X(B, s_spriteImageSwitchA, 0)                                                                            \
    X(B, s_spriteImageSwitchB, 1)                                                                            \
    X(B, s_fmoduleSwitch, 0)                                                                                 \
    X(B, s_frameSizeTable, 0)                                                                                \
    X(B, s_spriteSwitchF, 0)                                                                                 \
    X(B, s_spriteSwitchG, 0)                                                                                 \
    /* a text box pauses the game thread s_textBoxValue ms after it is drawn */                              \
    X(B, s_textBoxSwitchA, 0)                                                                                \
    X(I, s_textBoxValue, 1)                                                                                  \
    X(B, s_rgbViaImage, 0)                                                                                   \
    /* the pixel section may hold its palettes as an image blob (format bit 29) */                           \
    X(B, s_spriteFormatBit29, 0)                                                                             \
    /* format bit 3 gives true-colour modules from kept per-palette copies */                                \
    X(B, s_spriteFormatBit3, 0)                                                                              \
    X(B, s_decodeModuleImages, 1)                                                                            \
    X(B, s_moduleImageSwitchA, 0)                                                                            \
    X(B, s_moduleImageSwitchB, 0)                                                                            \
    X(B, s_trackProjectionSwitch, 1)                                                                         \
    X(B, s_frameCacheSwitch, 0)                                                                              \
    X(I, s_spriteValueF, 16)                                                                                 \
    X(B, s_packedRecords, 0)                                                                                 \
    /* primitive modules carry a one-byte colour in place of four bytes */                                   \
    X(B, s_moduleColourByte, 0)                                                                              \
    X(B, s_zoomSwitch, 0)                                                                                    \
    /* image modules carry their x, y in the sprite's source images: one byte each with format */            \
    /* bit 0x2 (the first), 16-bit with format bit 0x20 (the second) */                                      \
    X(B, s_modulePositionBytes, 0)                                                                           \
    X(B, s_modulePositionShorts, 0)                                                                          \
    X(B, s_columnTables, 0)                                                                                  \
    X(B, s_freeModuleDataA, 0)                                                                               \
    X(B, s_freeModuleDataB, 1)                                                                               \
    /* frame-module module indexes are kept in a short table: one unsigned byte each in the data, */         \
    /* or 16-bit with the next switch and format bit 0x100000 (which makes the short table too) */           \
    X(B, s_fmoduleShortIndex, 0)                                                                             \
    X(B, s_fmoduleShortIndexByFlag, 0)                                                                       \
    /* bits 6 and 7 of a frame-module's flags are bits 8 and 9 of its module */                              \
    X(B, s_fmoduleIndex10Bit, 0)                                                                             \
    /* frame-module offsets and box values are kept 16-bit (one byte each in the data unless */              \
    /* format bit 0x400); off, they are one signed byte each in the data and in the tables */                \
    X(B, s_fmoduleOffsetShorts, 1)                                                                           \
    /* animation-frame frame indexes likewise: a short table, 16-bit in the data with the next */            \
    /* switch and format bit 0x200000 */                                                                     \
    X(B, s_aframeShortIndex, 0)                                                                              \
    X(B, s_aframeShortIndexByFlag, 0)                                                                        \
    /* animation-frame offsets are kept 16-bit (one byte each in the data unless format bit */               \
    /* 0x40000); off, they are one signed byte each in the data and in the tables */                         \
    X(B, s_aframeOffsetShorts, 1)                                                                            \
    /* bits 6 and 7 of an animation frame's flags are bits 8 and 9 of its frame */                           \
    X(B, s_frameIndex10Bit, 0)                                                                               \
    /* animation frame counts are shorts, 16-bit in the data with format bit 0x80000 and bytes without */    \
    X(B, s_aframeCountBytes, 0)                                                                              \
    /* animation frame counts are shorts, always 16-bit in the data */                                       \
    X(B, s_aframeCountShorts, 0)                                                                             \
    X(B, s_spriteSwitchH, 0)                                                                                 \
    X(B, s_moduleSwitchD, 0)                                                                                 \
    X(B, s_cacheImageSwitch, 0)                                                                              \
    /* backslash pairs in texts are escapes (0: a backslash is an ordinary character) */                     \
    X(B, s_textEscapes, 1)                                                                                   \
    /* the graphics wrappers scale coordinates to the device screen */                                       \
    X(B, s_scaledGraphics, 0)                                                                                \
    X(I, s_spriteValueH, 16)                                                                                 \
    X(B, s_moduleTypeByte, 1)                                                                                \
    X(B, s_spriteLoadSwitch, 1)                                                                              \
    X(B, s_moduleImageSwitchC, 0)                                                                            \
    /* a character the font's map lacks is logged as it draws the missing glyph */                           \
    X(B, s_fontLog, 0)                                                                                       \
    X(B, s_paletteImageSwitch, 0)                                                                            \
    X(B, s_paintSwitch, 0)                                                                                   \
    /* fonts are frame fonts: glyphs are frames found through the character map, each with its own */        \
    /* width, and frame 0 holds the line metrics. Only this form is built: fonts whose glyphs are the */     \
    /* modules of a shared character table (the setting off) come with no data of this game */               \
    X(B, s_charWidths, 1)                                                                                    \
    /* line breaks carry a third short per line, the style (palette, bold, underline) at its start */        \
    X(B, s_lineBreakSwitch, 0)                                                                               \
    /* the entries of the shared line-break buffer; it grows when a text needs more */                       \
    X(I, s_lineBreakValue, 100)                                                                              \
    /* a font sprite may delegate its text to a BitmapFont (ASprite::m_usesSystemFont) */                    \
    X(B, s_fontSwitch, 0)                                                                                    \
    /* the character painter draws the glyphs of a font with a cache index */                                \
    /* from the glyph-image cache */                                                                         \
    X(B, s_charSwitch, 0)                                                                                    \
    /* a sprite that delegates its text breaks lines before any character that does not fit */               \
    X(B, s_lineBreakSwitchB, 0)                                                                              \
    X(B, s_worldPaintSwitch, 0)                                                                              \
    X(B, s_spriteStaticSwitch, 0)                                                                            \
    X(B, s_frameImageFirst, 0)                                                                               \
    X(B, s_targetBuffer, 0)                                                                                  \
    X(B, s_moduleMask, 0)                                                                                    \
    /* read by nothing, as s_playerFlagA: the animation player's paint under its */                          \
    /* alpha and scale, and its two fields starting at -1, follow the switches */                            \
    /* of those effects (s_renderAlpha, s_renderScale), which the painter reads */                           \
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
    X(B, s_soundThread, 1)                                                                                   \
    /* stop the sounds on the library's pause */                                                             \
    X(B, s_stopSoundsOnHide, 1)                                                                              \
    /* the sound set-up makes a per-sound table of players, prepared from it (s_soundPlayers) */             \
    X(B, s_cachePlayers, 0)                                                                                  \
    /* game key 6 flips the debug byte */                                                                    \
    X(B, s_debugToggle, 0)                                                                                   \
    /* a virtual screen keeps its own clip in place of the Graphics clip */                                  \
    X(B, s_virtualScreen, 0)                                                                                 \
    /* images made from pixel arrays always process alpha */                                                 \
    X(B, s_rgbImageAlpha, 0)                                                                                 \
    /* module painting: paintModule draws nothing while the sprite statics' paint-suspend flag is set */     \
    X(B, s_paintSuspend, 0)                                                                                  \
    /* a rectangle-outline module is drawn at its full width and height, not one pixel less */               \
    X(B, s_rectOutlineFullSize, 0)                                                                           \
    /* a frame's mirror flags leave the offsets of its frame-modules and animation frames as they are */     \
    X(B, s_noFlips, 0)                                                                                       \
    /* a frame's quarter turn also turns its frame-modules' offsets about the frame's origin */              \
    X(B, s_rotationOffsets, 0)                                                                               \
    /* flags are composed through the sprite statics' composition tables, not by exclusive or, and */        \
    /* the offsets turn with a quarter turn to match */                                                      \
    X(B, s_composeFlagsByTable, 0)                                                                           \
    /* modules are drawn without first skipping those wholly outside the clip */                             \
    X(B, s_noClipTest, 0)                                                                                    \
    /* sprites with bit 1 of their flags show a frame's frame-modules by the bits of the module mask: */     \
    /* a blank module k (below 32) selects bit k for the frame-modules after it */                           \
    X(B, s_moduleMasks, 0)                                                                                   \
    /* a frame-module with flag 16 paints, at its offset, the frame its module index names */                \
    X(B, s_hyperFrames, 0)                                                                                   \
    /* a module without an image is made into one on its first paint, under the image budget */              \
    X(B, s_imageBudget, 0)                                                                                   \
    /* the last painted module's decoded pixels are drawn again while the same sprite, module and */         \
    /* palette follow */                                                                                     \
    X(B, s_reuseLastModule, 0)                                                                               \
    /* a transformed picture (a module image, the region of a drawRegion) is drawn as a */                   \
    /* transformed copy with drawImage, not with drawRegion */                                               \
    X(B, s_transformByCopy, 0)                                                                               \
    /* module images: every one is made with alpha processing, opaque or not (the platform's */              \
    /* createRGBImage makes the same image of an opaque block either way) */                                 \
    X(B, s_forceImageAlpha, 0)                                                                               \
    /* the cache builder keeps ARGB copies of modules (the sprite's true-colour table), not images, */       \
    /* and the painters draw those; the second only for sprites with bit 0 of their flags */                 \
    X(B, s_keepModuleARGB, 0)                                                                                \
    X(B, s_keepModuleARGBFlagged, 0)                                                                         \
    /* the sprite engine never asks for a collection (loads, releases, cache builds) */                      \
    X(B, s_noGcCalls, 0)                                                                                     \
    /* the pixel section's palettes may also come as 0x8808 (RGB, transparent exactly at 0xFF00FF), */       \
    /* 0x4444 (ARGB4444), 0x6505 (RGB565, transparent exactly at 0xF81F), 0x3203 (RGB332, */                 \
    /* transparent exactly at 0xC0); off, such palettes are read as nothing and stay all 0 */                \
    X(B, s_paletteFormat8808, 0)                                                                             \
    X(B, s_paletteFormat4444, 0)                                                                             \
    X(B, s_paletteFormat6505, 0)                                                                             \
    X(B, s_paletteFormat3203, 0)                                                                             \
    /* the module data may also come in the encodings 0x5602 (an index byte a pixel), 0xA562 (an */          \
    /* alpha and an index byte a pixel), 0x03A5 (5-bit index, 3-bit alpha), 0x05A3 (3-bit index, */          \
    /* 5-bit alpha), 0xA640 and 0xA127 (0x64F0 and 0x27F1, each followed by the alpha pass of 0xA256); */    \
    /* the packed 0xA064 and 0xA128 have no switch, as nothing says how their bits are laid */               \
    X(B, s_encode5602, 0)                                                                                    \
    X(B, s_encodeA562, 0)                                                                                    \
    X(B, s_encode03A5, 0)                                                                                    \
    X(B, s_encode05A3, 0)                                                                                    \
    X(B, s_encodeA640, 0)                                                                                    \
    X(B, s_encodeA127, 0)                                                                                    \
    /* any screen effect is built in (bits 0x27F of the effect mask need it or the virtual screen) */        \
    X(B, s_renderEffects, 0)                                                                                 \
    /* the switches of screen effects 0, 1, 7 (grey), 8 (shine), 9, 10 (alpha level) and 11 (scaling); */    \
    /* 10 also gives primitive modules the alpha of flags 7 and 10, 11 scales the */                         \
    /* offsets and sizes of modules under flag 11; both switch the animation */                              \
    /* player's alpha and scale; 11 also scales a font's text metrics by its */                              \
    /* text scale (ASprite::scaledText) */                                                                   \
    X(B, s_renderEffect0, 0)                                                                                 \
    X(B, s_renderEffect1, 0)                                                                                 \
    X(B, s_renderGrey, 0)                                                                                    \
    X(B, s_renderShine, 0)                                                                                   \
    X(B, s_renderEffect9, 0)                                                                                 \
    X(B, s_renderAlpha, 0)                                                                                   \
    X(B, s_renderScale, 0)                                                                                   \
    /* the switches of screen effects 5 (added to the screen) and 6 (modulating the screen) */               \
    X(B, s_renderAdd, 0)                                                                                     \
    X(B, s_renderModulate, 0)                                                                                \
    /* the off-screen redirect: a requested frame is drawn into the redirect image first */                  \
    X(B, s_offscreenRedirect, 0)                                                                             \
    /* the redirected frame is then drawn to the screen */                                                   \
    X(B, s_redirectBlit, 0)                                                                                  \
    /* the redirect's suppress word may hold one such drawing back */                                        \
    X(B, s_redirectSuppress, 0)                                                                              \
    /* a sprite's load keeps the image it is given as the source image of palette 0 */                       \
    X(B, s_sourceImages, 0)                                                                                  \
    /* sprites keep module mapping tables, and frames paint the module the current one gives */              \
    X(B, s_moduleMappings, 0)                                                                                \
    /* each module has one extra byte, after the modules section (format bit 0x40) */                        \
    X(B, s_moduleExtraByte, 0)                                                                               \
    /* frame-module counts are shorts, 16-bit in the data with format bit 0x800 */                           \
    X(B, s_frameCountShorts, 0)                                                                              \
    /* frame-module counts are shorts, always 16-bit in the data */                                          \
    X(B, s_frameCountShortsAlways, 0)                                                                        \
    /* a frame's first frame-module is the sum of the counts before it, not stored */                        \
    X(B, s_countFirstFModule, 0)                                                                             \
    /* an animation's first animation frame is the sum of the counts before it, not stored */                \
    X(B, s_countFirstAFrame, 0)                                                                              \
    /* each frame-module carries a palette byte (format bit 0x4000) */                                       \
    X(B, s_fmodulePalettes, 0)                                                                               \
    /* four collision values per frame follow the frames (format bit 0x2000) */                              \
    X(B, s_frameCollisionRects, 0)                                                                           \
    /* a sprite load that finds no module logs a line */                                                     \
    X(B, s_spriteDebugMessages, 0)                                                                           \
    /* a transform of the decode buffer goes into a new array of its size, not the spare buffer */           \
    X(B, s_transformFreshBuffer, 0)                                                                          \
    /* the sprite engine's pixel blocks are drawn cut to the screen (drawRGBClipped) */                      \
    X(B, s_clipDrawRGB, 0)                                                                                   \
    /* the sprite engine's pixel blocks are drawn with the Graphics translation undone for the call */       \
    X(B, s_drawRGBUntranslated, 0)                                                                           \
    /* module sizes are kept 16-bit (one byte each in the data unless format bit 0x10); */                   \
    /* off, they are one unsigned byte each in the data and in the sprite's tables */                        \
    X(B, s_moduleSizeShorts, 1)                                                                              \
    /* the cache builder also files faded module copies (the sprite statics keep a copy) */                  \
    X(B, s_moduleFade, 0)                                                                                    \
    /* a frame with a whole-frame image or ARGB copy in the current palette is drawn in one call */          \
    X(B, s_frameImages, 0)                                                                                   \
    /* every module image made is counted, with its pixels */                                                \
    X(B, s_countCachedPixels, 0)                                                                             \
    /* with the virtual screen, its image is enlarged to the screen by the scaling shifts or */              \
    /* ratios in software (paintVirtualScreen) */                                                            \
    X(B, s_softwareScreenScale, 0)                                                                           \
    /* an animation player on a frame whose time is 0 holds there (0: the next update steps past it) */      \
    X(B, s_holdZeroTimeFrames, 1)                                                                            \
    /* an animation player steps at most one frame per update */                                             \
    X(B, s_oneStepPerUpdate, 0)                                                                              \
    /* a stopped animation player still paints its frame */                                                  \
    X(B, s_paintWhenStopped, 0)                                                                              \
    /* a backslash pair in a text has no effect at all (its two codes are still consumed) */                 \
    X(B, s_skipTextEscapes, 0)                                                                               \
    /* the bold and underline backslash pairs have no effect */                                              \
    X(B, s_ignoreStyleEscapes, 0)                                                                            \
    /* drawRegion cuts the region to its image first */                                                      \
    X(B, s_clipDrawRegion, 1)                                                                                \
    /* getRGB makes every magenta pixel it reads the transparent 0x00FF00FF */                               \
    X(B, s_keyMagentaOnRead, 0)                                                                              \
    /* createImage keys the magenta out of a decoded image (makeKeyedImage) */                               \
    X(B, s_keyMagentaImages, 0)                                                                              \
    /* the sprite engine's pixel blocks are drawn cut to the screen, as with s_clipDrawRGB */                \
    X(B, s_spriteClipDrawRGB, 0)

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

// The running game's configuration.
inline OrvelLibConfig& config() {
    return rt::statics<OrvelLibConfig>();
}

// One frame of the configured rate in milliseconds (1000 when the rate is 0).
inline std::int32_t framePeriodMs() {
    const std::int32_t rate = config().s_framesPerSecond;
    return rate > 0 ? 1000 / rate : 1000;
}

// The game screen's size, as the configuration holds it.
inline std::int32_t screenWidth() {
    return config().s_gameScreenWidth;
}
inline std::int32_t screenHeight() {
    return config().s_gameScreenHeight;
}

} // namespace game
