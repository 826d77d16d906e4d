#pragma once

// `ASprite`: one sprite resource: modules (rectangles of palette-indexed
// pixels, or drawing primitives), frames made of positioned modules, and
// animations made of timed frames, with the sprite's palettes and the
// encoded pixels of its modules.
//
// `load` reads sprite data (a pack entry's bytes, little-endian): a 2-byte
// header nobody reads, the 32-bit format word, then the sections modules,
// frame-modules, frames, animation frames and animations, and, when format
// bit 0x1000000 is set, the pixel section (palettes, the data encoding and
// every module's encoded pixels). The reader is bounded by the data: a
// sprite whose sections end early is left empty, a module's pixel data that
// reaches past the end is cut to what is there (and noted: the sprite loader
// refuses such a sprite, and one whose sections end before its pack entry
// does, SpriteLoading.h). Nothing is decoded at load;
// `decodeModule` decodes one module through the current palette into the
// shared pixel buffer, and `storeModuleImage` turns the result into an image.
//
// Indexes that the data gives (module of a frame-module, first records of
// frames and animations, box ranges) are checked after the load by
// `structureProblem`, which the sprite loader asks before it hands a sprite
// out. Every query reads through the checked element access as well, so a
// bad index from a caller logs its line and answers 0, and decoding never
// reads or writes outside an array.
//
// Tables are runtime arrays held by the sprite's reference fields; their
// element types are the narrowest this game's layout allows. Threads: the
// game thread only.

#include "game/sprite/SpriteFormat.h"
#include "runtime/Array.h"
#include "runtime/Object.h"
#include "runtime/ReferenceFields.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace platform {
class javax_microedition_lcdui_Image;
}

namespace game {

class SpriteReader;
struct OrvelLibConfig;

// The colour bits of a palette entry, below its alpha byte.
inline constexpr std::uint32_t kRgbMask = 0x00FFFFFFu;

// The flags of a paint call: mirrored across x, across y, turned a quarter.
namespace paint_flags {
inline constexpr std::int32_t kMirrorX = 1;
inline constexpr std::int32_t kMirrorY = 2;
inline constexpr std::int32_t kTurn = 4;
} // namespace paint_flags

// Module types and the bytes that stand for them in the data.
enum class ModuleType : std::int8_t {
    Image = 0,
    Rect = 1,
    FillRect = 2,
    Arc = 3,
    FillArc = 4,
    Blank = 5,
    Triangle = 6,
    FillTriangle = 7,
};

class ASprite final : public rt::Object {
public:
    static constexpr rt::ClassId kClassId = rt::ClassId::ASprite;
    // The largest module the decoder grows the pixel buffer for (pixels).
    static constexpr std::int32_t kMaxModulePixels = 1 << 20;

    // The tables of paint flags & 7 (bit 0 mirror in x, bit 1 mirror in y,
    // bit 2 quarter turn after the mirrors) that the engine's set-up files
    // as its transform tables, in this order: the MIDP sprite transform
    // each flag set stands for, the one drawRegion takes; and the flags
    // composed with a mirror in x, with a mirror in y and with a quarter
    // turn, each applied after the flags' own transform (the painters
    // compose through these only with `COMPOSE_FLAGS_BY_TABLE`).
    static constexpr std::array<std::int32_t, 8> TRANSFORM_TO_MIDP = {0, 2, 1, 3, 5, 7, 4, 6};
    static constexpr std::array<std::int32_t, 8> FLIP_X_TABLE = {1, 0, 3, 2, 6, 7, 4, 5};
    static constexpr std::array<std::int32_t, 8> FLIP_Y_TABLE = {2, 3, 0, 1, 5, 4, 7, 6};
    static constexpr std::array<std::int32_t, 8> ROTATE_TABLE = {4, 5, 6, 7, 3, 2, 1, 0};

    // Every field zero.
    ASprite()
        : Object(kClassId) {}

    // A new sprite as the game makes one: paint state -1, no text scale, the
    // shared character table and its own rectangle buffer.
    static ASprite* initDefaults();

    // Own virtual operations, after `Object`'s.
    // Text line height of a font sprite (`m_lineHeight`, under the text
    // scale: `scaledText`).
    virtual std::int32_t getLineHeight();
    // Makes `palette` current when 0 <= palette < palette count; else nothing.
    virtual void setCurrentPalette(std::int32_t palette);

    // Reads the sprite data at `offset` of `data`: the five sections (in
    // rows, or in columns with the column switch), then, for a sprite with
    // modules, the pixel section, the palette-image blob and the true-colour
    // section as the format and their switches say; with the frame-size
    // switch it measures the frames (or, with `COMPUTE_FRAME_SIZES` off and
    // format bit 0x1000 clear, takes the table the data holds after the
    // frames, which is skipped without that switch), and with the source-images switch
    // `sourceImage` becomes palette 0's source image. `paletteMask` and
    // `decodeArg` belong to an image path this game does not have. Null data
    // does nothing; data that ends inside a section leaves the sprite empty
    // (no modules, frames or animations) with one log line, and answers
    // false (true otherwise). With the sprite debug-messages switch, a load
    // that finds no module logs the text of its constant string and the
    // module count.
    bool load(rt::ByteArray* data, std::int32_t offset, std::int32_t paletteMask, std::int32_t decodeArg,
              rt::Object* sourceImage);
    bool loadDefault(rt::ByteArray* data, std::int32_t offset) {
        return load(data, offset, 0xFFFFFF, 1, nullptr);
    }

    // The readers of the column layout (its switch is off in this game),
    // which lays each section out as its count and then each field of every
    // record as one column: the modules' type column (with format bit 0x4;
    // without it every module is an image module), width column and height
    // column; the frame-modules' module, x, y and flags columns, then their
    // palette column (the frame-module palettes switch and format bit
    // 0x4000); the frames' box table (four values a box, as in the row
    // layout), their counts, first records and box counts, then the
    // collision table (four values a frame, as in the row layout; its switch
    // and format bit 0x2000); the animation frames' frame, time, x, y and
    // flags columns; the animations' counts and first records. Offsets,
    // sizes, indexes and counts are one byte or 16-bit by the same switches
    // and format bits as in the row layout (one-byte sizes, indexes and
    // counts read unsigned, as the rows read them, where `readShorts` would
    // sign-extend a value of 128 or more past every table), first records
    // counted with their switches are left out as there, and the tables
    // built are those of the row layout. The column layout has no colours and
    // no parameters: its primitive modules draw in colour 0.
    //
    // `readShorts` reads `count` values into target[first...] from
    // `position`: signed 16-bit little-endian, or single bytes sign-extended
    // with `oneByte`; `readScattered` copies `count` bytes into the bytes
    // targetByteOffset + k x stride of `target`, the form packed records
    // take their columns in. Both answer the position after what they read,
    // and read and write through the checked element access.
    static std::int32_t readShorts(rt::ByteArray* data, std::int32_t position, rt::ShortArray* target,
                                   std::int32_t first, std::int32_t count, bool oneByte);
    static std::int32_t readScattered(rt::ByteArray* data, std::int32_t position, rt::ByteArray* target,
                                      std::int32_t count, std::int32_t targetByteOffset, std::int32_t stride);

    // What in the loaded tables points outside them, empty when nothing
    // does: a frame's module records past the frame-module table, a module
    // past the module count in a record a frame uses, a frame's boxes past
    // the box table, an animation's frame records past the animation-frame
    // table or a frame past the frame count in a record an animation uses,
    // and a pixel section cut before its module data. Records no frame or
    // animation uses are never read and may name anything, and a pixel
    // section may hold no palette (a sprite of primitives). A sprite that
    // answers empty can be painted and queried by every frame, module and
    // animation it counts without a runtime check failing.
    std::string structureProblem() const;

    // Geometry. Indexes come from the caller or the data and go through the
    // checked element access: one outside its table logs and answers 0.
    std::int32_t getModuleCount() const { return m_moduleCount; }
    std::int32_t getModuleType(std::int32_t module) const;
    std::int32_t getModuleWidth(std::int32_t module) const;
    std::int32_t getModuleHeight(std::int32_t module) const;
    std::int32_t getModuleColour(std::int32_t module) const;
    // Parameters of a primitive module (arc angles, triangle corners): its
    // first parameter's index in `m_moduleParams`, -1 when it has none.
    std::int32_t getModuleParamIndex(std::int32_t module) const;
    std::int32_t getFrameCount() const;
    std::int32_t getFModuleCount(std::int32_t frame) const;
    std::int32_t getFModuleModule(std::int32_t frame, std::int32_t fmodule) const;
    std::int32_t getFModuleFlags(std::int32_t frame, std::int32_t fmodule) const;
    std::int32_t getFModuleX(std::int32_t frame, std::int32_t fmodule) const;
    std::int32_t getFModuleY(std::int32_t frame, std::int32_t fmodule) const;
    std::int32_t getFModuleOffsetX(std::int32_t record) const;
    std::int32_t getFModuleOffsetY(std::int32_t record) const;
    // Frame-module `fmodule` of `frame` is record getFModuleFirst(frame) +
    // fmodule of the frame-module tables; the accessors above read through
    // it, and the painters, which go through a frame's records in order,
    // read the first record once and each record's module and flags by
    // record.
    std::int32_t getFModuleFirst(std::int32_t frame) const;
    std::int32_t getFModuleRecordModule(std::int32_t record) const;
    std::int32_t getFModuleRecordFlags(std::int32_t record) const;
    std::int32_t getAnimCount() const;
    std::int32_t getAFrameCount(std::int32_t anim) const;
    std::int32_t getAFrameFrame(std::int32_t anim, std::int32_t aframe) const;
    std::int32_t getAFrameTime(std::int32_t anim, std::int32_t aframe) const;
    std::int32_t getAFrameOffsetX(std::int32_t record) const;
    std::int32_t getAFrameOffsetY(std::int32_t record) const;
    std::int32_t getAFrameFlags(std::int32_t anim, std::int32_t aframe) const;
    // Box `box` of `frame` into out[0..3] (x, y, width, height), mirrored by
    // flags bits 0 (x) and 1 (y); (0, 0, 0, 0) for a box the frame does not
    // have. Writes nothing without boxes, without `out` or with the
    // configuration's `USE_FRAME_BOXES` off.
    void getFrameBox(std::int32_t frame, std::int32_t box, rt::IntArray* out, std::int32_t flags) const;
    // The image of `module` in `palette`, null when none was built.
    platform::javax_microedition_lcdui_Image* getModuleImage(std::int32_t module, std::int32_t palette) const;
    // Whether `module`'s bytes are there to decode: the module data and its
    // offsets, or with the configuration's `USE_MODULE_DATA_ARRAYS` (off in
    // this game) the module's own array.
    bool hasModuleData(std::int32_t module) const;
    // The array `module`'s bytes are in: the module data, or the module's own.
    rt::ByteArray* getModuleData(std::int32_t module) const;
    // The modules the offset table holds a start for (0 without one), the
    // start of `module`'s bytes in the module data, and the end of them (the
    // next module's start, or the data's end for the last one). The table is
    // of ints, or of unsigned 16-bit values with the configuration's
    // `USE_SHORT_DATA_OFFSETS` (off in this game); with a module's own array
    // there is one entry a module, its bytes from 0 to the array's end.
    std::int32_t getModuleDataOffsetCount() const;
    std::int32_t getModuleDataOffset(std::int32_t module) const;
    std::int32_t getModuleDataEnd(std::int32_t module) const;
    // Module mappings (the mappings switch, off in this game): the load
    // makes `m_moduleMappings`, `MAX_MODULE_MAPPINGS` slots for ShortArray
    // tables of the module each module index stands for, with no mapping
    // current (-1). While mapping m is current and its slot holds a table,
    // frames paint the module the table gives for each frame-module's
    // module. Off, nothing is stored and -1 answers.
    void setModuleMapping(std::int32_t mapping);
    std::int32_t getModuleMapping() const;
    // `module` under the current mapping: itself without one, or when the
    // table does not reach it.
    std::int32_t mapModule(std::int32_t module) const;
    // A text metric of this font under its text scale: with the text-scale
    // switch (the scaling effect's, `USE_TEXT_SCALE`) on and `m_textScale`
    // not negative, `value` times `m_textScale` (8.8 fixed point: 256 is
    // 1.0), shifted right by 8; else `value` itself. Every metric that
    // measuring, drawing and breaking text read goes through it: the line
    // height and spacing, the space width, the gap after a glyph and each
    // glyph's advance, so that the pen steps and the measured sizes agree.
    // The glyph pictures are painted as they are (the scaling effect
    // resizes them), and so the top offset that places them is not scaled.
    std::int32_t scaledText(std::int32_t value) const;
    std::int32_t getFontHeight() const { return scaledText(m_lineHeight); }
    std::int32_t getLineSpacing() const { return scaledText(m_lineSpacing); }

    // Palettes.
    // Palette `palette`, null when it is not one of the sprite's.
    rt::IntArray* getPalette(std::int32_t palette) const;
    // Stores `colours` as palette `palette`, a slot of the table; a slot
    // outside it (or no table) logs and stores nothing.
    void setPalette(std::int32_t palette, rt::IntArray* colours);
    std::int32_t getCurrentPalette() const { return m_currentPalette; }
    // The palette of a frame-module: its own palette byte with the
    // frame-module palettes switch and format bit 0x4000, else the current
    // palette.
    std::int32_t getFModulePalette(std::int32_t frame, std::int32_t fmodule) const;
    // Recolours `source` into `target` by `mode`: source for mode < 0, null
    // for 0, else target (recoloured only for a mode 1 to 5 the
    // configuration's `PALETTE_TRANSFORMS` makes available: 4, grey, here).
    static rt::IntArray* transformPalette(std::int32_t mode, rt::IntArray* source, rt::IntArray* target);
    static rt::IntArray* transformPaletteCopy(std::int32_t mode, rt::IntArray* source);
    // `transformPalette` into palette slot `palette` of this sprite; nothing when the slot holds no
    // palette. The menu loading makes the bonus pictures' grey with it.
    rt::IntArray* setPaletteVariant(std::int32_t mode, rt::IntArray* source, std::int32_t palette);
    // Alpha rewrites. A palette that does not exist logs and changes nothing.
    void setPaletteAlpha(std::int32_t palette, std::int32_t level, bool hasTransparency,
                         bool hasTranslucency);
    void applyPaletteAlpha(std::int32_t palette, std::int32_t level) {
        setPaletteAlpha(palette, level, m_hasTransparency != 0, m_hasTranslucency != 0);
    }
    void restorePaletteAlpha(std::int32_t palette, std::int32_t alphaSource);
    void setPaletteAlphaARGB(std::int32_t source, std::int32_t target, std::int32_t level,
                             bool hasTransparency, bool hasTranslucency);
    void copyPaletteAlpha(std::int32_t source, std::int32_t target, std::int32_t level) {
        setPaletteAlphaARGB(source, target, level, m_hasTransparency != 0, m_hasTranslucency != 0);
    }

    // Pixels and images.
    // Decodes `module` through the current palette into the shared pixel
    // buffer (width x height entries, row by row) and answers the buffer;
    // null when the sprite has no pixel data, the palette is missing, the
    // encoding is unknown or the module is larger than `kMaxModulePixels`.
    // A sprite with kept true-colour pixels (the true-colour switch and
    // format bit 0x8) answers the module's kept pixels in the current
    // palette instead, null when it has none of at least width x height.
    rt::IntArray* decodeModule(std::int32_t module);
    // The pixels `decodeModule` gives for `module` in the current palette,
    // decoded once and kept for the paints that follow (the weather strip
    // and particles, the overlay and the car bodies paint undecoded modules
    // every frame): an array of the sprite's own, exactly width x height
    // entries, that the caller reads and never changes. What a kept module
    // was decoded from invalidates it: the module data (a load or a release
    // puts other data, or none, in its place) and the palette's colours
    // (compared with those it was decoded through at every paint, so that a
    // palette changed in place or replaced is seen). Null where
    // `decodeModule` answers null; kept true-colour pixels are answered as
    // they are.
    rt::IntArray* paintedModulePixels(std::int32_t module);
    // Drops every kept decoded module (the release of the pixel data).
    void dropDecodedModules();
    // The source image of `palette`, from which modules are painted as the
    // region at their position (with the source-images or the palette-image
    // blob switch on); null when the palette has none.
    platform::javax_microedition_lcdui_Image* getSourceImage(std::int32_t palette) const;
    // A module's position in the source images, 0 without positions.
    std::int32_t getModuleX(std::int32_t module) const;
    std::int32_t getModuleY(std::int32_t module) const;
    // The kept true-colour pixels of `module` in `palette`, null when there
    // are none or fewer than the module's width x height.
    rt::IntArray* trueColourPixels(std::int32_t module, std::int32_t palette) const;
    // Decodes width x height pixels of the module data at `offset` into the
    // shared buffer, reading no byte at or past `end` (the module's own data
    // ends there); false when nothing could be decoded. `decodeModule` decodes
    // through it.
    bool decodeModulePixels(rt::ByteArray* data, std::int32_t offset, std::int32_t width, std::int32_t height,
                            std::int32_t end);
    // Makes the image of the first width x height entries of `argb` (with
    // alpha processing when one of them is not opaque) and files it as
    // `module` of `palette`.
    void storeModuleImage(rt::IntArray* argb, std::int32_t width, std::int32_t height, std::int32_t palette,
                          std::int32_t module);
    // Sprite flag bit 0: with the configuration's `KEEP_MODULE_ARGB_FLAGGED`,
    // this sprite keeps ARGB copies of its modules in place of images.
    static constexpr std::int32_t kKeepARGBFlag = 1;
    // Whether the cache builder keeps ARGB copies for this sprite (the
    // configuration's `KEEP_MODULE_ARGB`, or the flagged one and flag bit
    // 0; off in this game): `storeModuleImage` then files a copy of the
    // width x height pixels in `m_moduleARGB` (writing over a kept array of
    // exactly that length) instead of making an image, and the painters
    // draw it with `drawRGB`.
    bool keepsModuleARGB() const;
    bool keepsModuleARGB(const OrvelLibConfig& settings) const;
    // Whether the format word lets the sprite have module pixels to cache
    // and draw: a pixel section (bit 0x1000000) or true-colour modules (bit
    // 0x8). Without the configuration's `USE_SECTION_FLAGS` (on in this game)
    // the bits gate nothing, and every sprite may have them.
    // The painters pass the configuration they looked up once.
    bool hasModulePixels() const;
    bool hasModulePixels(const OrvelLibConfig& settings) const;
    void keepModuleARGB(rt::IntArray* argb, std::int32_t width, std::int32_t height, std::int32_t palette,
                        std::int32_t module);
    // The image variants of switches this game leaves off (a screen scale,
    // faded module copies); nothing in the game calls them.
    // `scalePixels` copies the width x height pixels of `source` into the
    // first targetWidth x targetHeight entries of `target`, each taking the
    // source pixel its position falls on (nearest pixel: x * width /
    // targetWidth, the same for y), and answers `target`; null, copying
    // nothing, for a null array, a size below 1 or arrays too short.
    static rt::IntArray* scalePixels(rt::IntArray* source, std::int32_t width, std::int32_t height,
                                     rt::IntArray* target, std::int32_t targetWidth,
                                     std::int32_t targetHeight);
    // `module` decoded in the current palette and scaled to its size times
    // numerator / denominator (each side at least 1), into a new array;
    // null where `decodeModule` is, or for a ratio that is not positive.
    rt::IntArray* decodeModuleScaled(std::int32_t module, std::int32_t numerator, std::int32_t denominator);
    // Gives every pixel of `argb` (width x height, row by row) whose alpha is
    // not 0 a linear alpha ramp from `fromAlpha` at one edge to `toAlpha` at
    // the opposite one: left to right, or top to bottom with `vertical`. The
    // step is taken in 16.16 fixed point, the colours stay as they are.
    static void applyAlphaGradient(rt::IntArray* argb, std::int32_t width, std::int32_t height, bool vertical,
                                   std::int32_t fromAlpha, std::int32_t toAlpha);
    // Files `image` as `module` of the current palette under the image
    // budget (the image-budget switch's path, off in this game: modules
    // painted without a cached image would be made images this way): the
    // budget's `kImageBudgetSlots` slots are used in turn, and the image a
    // reused slot held is dropped from its sprite's table.
    static constexpr std::int32_t kImageBudgetSlots = 32;
    void registerBudgetImage(std::int32_t module, platform::javax_microedition_lcdui_Image* image);
    // The fade request's completion before `palette` is cached: its last
    // module -1 becomes the sprite's last, and a request for a new palette
    // gets one (`addPaletteSlot`) whose index it keeps. Nothing without an
    // active request.
    void prepareFadeRequest(std::int32_t palette);
    // `storeModuleImage`, and, with the fade switch and an active request
    // whose range holds `module`, a copy of the pixels under the request's
    // alpha ramp (`applyAlphaGradient`) filed as `module` of the request's
    // palette (the palette itself for `kSamePalette`, replacing the plain
    // image).
    void storeModuleImageFaded(rt::IntArray* argb, std::int32_t width, std::int32_t height,
                               std::int32_t palette, std::int32_t module);
    // Makes the per-palette image table and the image array of `palette`
    // when missing (what the cache builder does before filing images).
    void ensureImageTables(std::int32_t palette);
    // Adds a palette slot to the image table: a table one slot longer with
    // the rows of the old one, the palette count raised to its length and
    // the new slot's row made. Answers the new palette, -1 without an image
    // table. What a faded copy of a palette's modules would be filed under;
    // this game makes none.
    std::int32_t addPaletteSlot();
    // The palette-images path (its switch is off in this game): `module`
    // decoded to palette indexes, one per entry of the shared pixel buffer
    // (null as `decodeModule`, and for the alpha encoding, whose alphas no
    // index carries); an image of width x height such indexes in `palette`,
    // made by writing an indexed PNG (PLTE, tRNS when the sprite has
    // transparency) and decoding it, null without the palette; and the two
    // together for an image module. The cache builder files these images
    // when the switch is on; the palettes then stay with the sprite, which
    // the builder needs for every palette it caches.
    rt::IntArray* decodeModuleIndices(std::int32_t module);
    platform::javax_microedition_lcdui_Image* buildImageWithPalette(rt::IntArray* indexes, std::int32_t width,
                                                                    std::int32_t height,
                                                                    std::int32_t palette);
    platform::javax_microedition_lcdui_Image* buildModulePaletteImage(std::int32_t module,
                                                                      std::int32_t palette);

    // Release.
    // Drops the palettes and the module pixel data (images stay usable);
    // nothing with the palette-images switch on.
    void freePixelData();
    // Drops the tables, palettes and images; the sprite is not used after.
    void freeModuleData();
    void freeImageCaches();
    // With the configuration's `KEEP_PALETTES` (off in this game): drops the
    // palettes, the module pixel data and, with module types, the types and
    // colours; images already built stay usable. Off, nothing.
    void freePalettes();
    // Whether a last painted module's decoded pixels are there to be reused:
    // only with the configuration's `REUSE_LAST_MODULE`, off in this game.
    static bool canReuseLastModule();

    // Font and paint fields (Font.h: metrics, the character map and the
    // switches that text codes toggle).
    std::int32_t m_paintState[5] = {};
    std::int8_t m_fontByte = 0;
    rt::Object* m_glyphBuffer = nullptr;
    rt::Object* m_systemFont = nullptr;
    // A sprite that draws its text with a system font draws a character only
    // while the pen's y lies from the first to the second, both included
    // (Font.h `setSystemFontBounds`; the system-font switch is off in this
    // game).
    std::int32_t m_systemFontMinY = 0;
    std::int32_t m_systemFontMaxY = 0;
    // Added to the y of every drawn string: minus the top of a line.
    std::int32_t m_textTopOffset = 0;
    std::int32_t m_fontValue = 0;
    std::int8_t m_usesSystemFont = 0;
    std::int32_t m_lineHeight = 0;
    std::int32_t m_lineSpacing = 0;
    std::int32_t m_charSpacing = 0;
    std::int32_t m_spaceWidth = 0;
    std::int8_t m_underline = 0;
    std::int8_t m_bold = 0;
    std::int8_t m_fontBytes[4] = {};
    rt::Object* m_sharedCharTable = nullptr;
    // ShortArray buckets of (character code, glyph frame) pairs; null when
    // the sprite has no usable map (every character is then glyph 1).
    rt::ObjectArray* m_charMap = nullptr;
    std::int16_t m_charMapSize = 0;
    // The text scale in 1/256 (`scaledText`); negative for none, as
    // `initDefaults` makes every sprite.
    std::int32_t m_textScale = 0;
    rt::IntArray* m_rect = nullptr;
    rt::IntArray* m_systemFontColours = nullptr;
    // The arrays of the paint-call recorder, which this game switches off:
    // nothing makes them.
    rt::Object* m_paintRecords[8] = {};

    // Modules.
    std::int32_t m_moduleCount = 0;
    rt::ByteArray* m_moduleTypes = nullptr;
    rt::IntArray* m_moduleColours = nullptr;
    rt::ShortArray* m_moduleWidths = nullptr;
    rt::ShortArray* m_moduleHeights = nullptr;
    rt::ShortArray* m_moduleParams = nullptr;
    rt::ShortArray* m_moduleParamIndex = nullptr;
    // Frame-modules.
    rt::ByteArray* m_fmoduleModules = nullptr;
    rt::ShortArray* m_fmoduleX = nullptr;
    rt::ShortArray* m_fmoduleY = nullptr;
    rt::ByteArray* m_fmoduleFlags = nullptr;
    // Frames.
    rt::ByteArray* m_frameModuleCounts = nullptr;
    rt::ShortArray* m_frameFirstModule = nullptr;
    rt::ByteArray* m_boxes = nullptr;
    rt::ShortArray* m_boxesShort = nullptr;
    rt::ShortArray* m_frameFirstBox = nullptr;
    // Animation frames and animations.
    rt::ByteArray* m_aframeFrames = nullptr;
    rt::ByteArray* m_aframeTimes = nullptr;
    rt::ShortArray* m_aframeX = nullptr;
    rt::ShortArray* m_aframeY = nullptr;
    rt::ByteArray* m_aframeFlags = nullptr;
    rt::ByteArray* m_animFrameCounts = nullptr;
    rt::ShortArray* m_animFirstFrame = nullptr;
    std::int32_t m_currentMapping = 0;
    // The tables of switches this game leaves off: one-byte colours (read
    // back unsigned), a module's extra byte, 16-bit frame-module counts,
    // module indexes of frame-modules, animation frame counts and frame
    // indexes of animation frames, each frame-module's palette, and four
    // collision values per frame (x, y, width, height; 16-bit with format
    // bit 0x400, else signed bytes).
    rt::ByteArray* m_moduleColourBytes = nullptr;
    rt::ByteArray* m_moduleExtraBytes = nullptr;
    rt::ShortArray* m_frameModuleCountsShort = nullptr;
    rt::ShortArray* m_fmoduleModulesShort = nullptr;
    rt::ShortArray* m_animFrameCountsShort = nullptr;
    rt::ShortArray* m_aframeFramesShort = nullptr;
    rt::ByteArray* m_fmodulePalettes = nullptr;
    rt::ByteArray* m_frameCollisionBytes = nullptr;
    rt::ShortArray* m_frameCollisionShorts = nullptr;
    // Packed records (the packed-records switch): 4 bytes a frame-module
    // (module, x, y, flags) and 5 an animation frame (frame, time, x, y,
    // flags), offsets signed bytes, in place of the per-field tables.
    rt::ByteArray* m_fmodulesPacked = nullptr;
    rt::ByteArray* m_aframesPacked = nullptr;
    static constexpr std::int32_t kFModuleRecordBytes = 4;
    static constexpr std::int32_t kAFrameRecordBytes = 5;

    // What the last load found beyond the tables, for the sprite loader's
    // checks: the position after the last byte it read (the end of its last
    // section), and whether some module's pixel data reached past the end of
    // the data (cut to what was there, or missing) or, with 16-bit offsets,
    // started past what they reach (then no module data is kept).
    std::int32_t m_loadEnd = 0;
    std::int8_t m_moduleDataCut = 0;

    // Pixel section.
    std::int32_t m_format = 0;
    rt::ByteArray* m_moduleData = nullptr;
    rt::IntArray* m_moduleDataOffsets = nullptr;
    rt::ShortArray* m_moduleDataOffsetsShort = nullptr;
    rt::ObjectArray* m_moduleDataArrays = nullptr; // of ByteArray, one a module
    rt::ObjectArray* m_palettes = nullptr;         // of IntArray
    std::int32_t m_paletteCount = 0;
    std::int32_t m_colourCount = 0;
    std::int32_t m_currentPalette = 0;
    std::int8_t m_hasTransparency = 0;
    std::int8_t m_hasTranslucency = 0;
    std::int32_t m_flags = 0;
    std::uint16_t m_dataEncoding = 0;
    std::int32_t m_runIndexMask = 0;
    std::int32_t m_runIndexBits = 0;

    // Per frame x, y, width and height as the load measured or read them
    // (the frame-size switch): 16-bit with format bit 0x400, else bytes.
    rt::ByteArray* m_frameSizes = nullptr;
    rt::ShortArray* m_frameSizesShort = nullptr;
    rt::ObjectArray* m_moduleMappings = nullptr;
    // Module positions in the source images (the module-positions switch).
    rt::ShortArray* m_moduleX = nullptr;
    rt::ShortArray* m_moduleY = nullptr;
    // The same as one unsigned byte each (format bit 0x2 without 0x20).
    rt::ByteArray* m_moduleXBytes = nullptr;
    rt::ByteArray* m_moduleYBytes = nullptr;
    // The one-byte forms of tables this game keeps 16-bit: module widths and
    // heights (read back unsigned), frame-module and animation-frame offsets
    // (signed). The load makes them in place of the 16-bit tables when the
    // configuration's switch of each 16-bit form is off (all three are on in
    // this game); the data then holds one byte a value whatever the format
    // bits say, the box values too with the frame-module offsets' switch,
    // and the queries read whichever of the two tables the load made.
    rt::ByteArray* m_moduleWidthBytes = nullptr;
    rt::ByteArray* m_moduleHeightBytes = nullptr;
    rt::ByteArray* m_fmoduleXBytes = nullptr;
    rt::ByteArray* m_fmoduleYBytes = nullptr;
    rt::ByteArray* m_aframeXBytes = nullptr;
    rt::ByteArray* m_aframeYBytes = nullptr;
    // Palettes as ARGB4444, one ShortArray per palette, with the short
    // palettes switch (off in this game: nothing makes them); the pixel
    // release drops them with the palettes.
    rt::ObjectArray* m_palettes4444 = nullptr;
    // Per palette, per module an ObjectArray whose element 0 is the module's
    // image: the form of the image paths this game leaves off (the palette
    // images here are filed in `m_moduleImages`), so nothing makes it.
    rt::ObjectArray* m_moduleImageSets = nullptr;
    // Kept true-colour pixels: per palette an ObjectArray of one IntArray per
    // module (the true-colour switch, format bit 0x8).
    rt::ObjectArray* m_moduleARGB = nullptr;
    // One source image per palette (`MAX_PALETTES` slots at least): with the
    // source-images switch, slot 0 is the image the load was given.
    rt::ObjectArray* m_sourceImages = nullptr;

    // Images: per palette an ObjectArray of one image per module; the
    // whole-frame images and ARGB copies of the frame-images path, which this
    // game leaves off, so nothing makes them.
    rt::ObjectArray* m_moduleImages = nullptr;
    rt::Object* m_frameImages = nullptr;
    rt::Object* m_frameARGB = nullptr;
    // Modules kept decoded for painting (`paintedModulePixels`): per palette
    // slot an ObjectArray of one IntArray per module; per palette slot a copy
    // of the colours its row was decoded through; the module data all rows
    // were decoded from.
    rt::ObjectArray* m_decodedModules = nullptr;
    rt::ObjectArray* m_decodedPalettes = nullptr;
    rt::Object* m_decodedData = nullptr; // the module data or the module arrays

    RT_REFERENCE_FIELDS(ASprite, Object, m_glyphBuffer, m_systemFont, m_sharedCharTable, m_charMap, m_rect,
                        m_systemFontColours, m_moduleTypes, m_moduleColours, m_moduleWidths, m_moduleHeights,
                        m_moduleParams, m_moduleParamIndex, m_fmoduleModules, m_fmoduleX, m_fmoduleY,
                        m_fmoduleFlags, m_frameModuleCounts, m_frameFirstModule, m_boxes, m_boxesShort,
                        m_frameFirstBox, m_aframeFrames, m_aframeTimes, m_aframeX, m_aframeY, m_aframeFlags,
                        m_animFrameCounts, m_animFirstFrame, m_moduleData, m_moduleDataOffsets, m_palettes,
                        m_moduleMappings, m_frameSizes, m_frameSizesShort, m_moduleX, m_moduleY, m_moduleARGB,
                        m_sourceImages, m_moduleImages, m_frameImages, m_frameARGB, m_decodedModules,
                        m_decodedPalettes, m_decodedData, m_moduleColourBytes, m_moduleExtraBytes,
                        m_frameModuleCountsShort, m_fmoduleModulesShort, m_animFrameCountsShort,
                        m_aframeFramesShort, m_fmodulePalettes, m_frameCollisionBytes, m_frameCollisionShorts,
                        m_fmodulesPacked, m_aframesPacked, m_paintRecords[0], m_paintRecords[1],
                        m_paintRecords[2], m_paintRecords[3], m_paintRecords[4], m_paintRecords[5],
                        m_paintRecords[6], m_paintRecords[7], m_moduleXBytes, m_moduleYBytes,
                        m_moduleWidthBytes, m_moduleHeightBytes, m_fmoduleXBytes, m_fmoduleYBytes,
                        m_aframeXBytes, m_aframeYBytes, m_palettes4444, m_moduleImageSets,
                        m_moduleDataOffsetsShort, m_moduleDataArrays)

private:
    friend class SpriteLoader;
    // `getModuleType` and `mapModule` past their common case (a type table;
    // no mapping table).
    std::int32_t moduleTypeWithoutTable(std::int32_t module) const;
    std::int32_t mappedModule(std::int32_t module) const;
    // Nulls every table the load fills (a load that found its data cut short).
    void clearLoadedTables();
    // Reads the palettes, the data encoding and the modules' encoded pixels.
    void decodeModuleImages(SpriteReader& in);
    // Reads the palette-image blob section and makes one source image per
    // palette: a 32-bit length and a PNG image of palette indexes (palette
    // 0's image), a byte counting the palettes after the first, then for
    // each a 32-bit length and its PLTE chunk, with its tRNS chunk when it
    // has one (whole chunks, their CRCs included). Palette p's image is the
    // PNG with its own PLTE and tRNS chunks replaced by palette p's. An
    // image the platform cannot decode leaves its slot empty.
    void buildPaletteImages(SpriteReader& in);
    // Measures every frame at the origin (`getFrameRect`) into the frame
    // size table: left, top, right - left, bottom - top.
    void measureFrameSizes();
    // Reads the true-colour section into `m_moduleARGB`: the pixel format
    // (16-bit), two bytes nobody reads, the palette count (a byte, with
    // format bit 0x40000000; else one palette), then per palette and module
    // a 32-bit byte count and the pixels. Every colour whose RGB is magenta
    // becomes the transparent 0x00FF00FF. A pixel format the section does
    // not name keeps no pixels and reads on past the byte counts.
    void loadTrueColourModules(SpriteReader& in);
};

// The accessors the painters call for every module and frame-module,
// inline: each is a checked element access or two.
inline std::int32_t ASprite::getModuleType(std::int32_t module) const {
    if (m_moduleTypes)
        return rt::ByteArray::get(m_moduleTypes, module);
    return moduleTypeWithoutTable(module);
}

inline std::int32_t ASprite::getModuleWidth(std::int32_t module) const {
    if (m_moduleWidthBytes)
        return static_cast<std::uint8_t>(rt::ByteArray::get(m_moduleWidthBytes, module));
    return static_cast<std::uint16_t>(rt::ShortArray::get(m_moduleWidths, module));
}

inline std::int32_t ASprite::getModuleHeight(std::int32_t module) const {
    if (m_moduleHeightBytes)
        return static_cast<std::uint8_t>(rt::ByteArray::get(m_moduleHeightBytes, module));
    return static_cast<std::uint16_t>(rt::ShortArray::get(m_moduleHeights, module));
}

inline std::int32_t ASprite::getFModuleCount(std::int32_t frame) const {
    if (m_frameModuleCountsShort)
        return rt::ShortArray::get(m_frameModuleCountsShort, frame);
    return static_cast<std::uint8_t>(rt::ByteArray::get(m_frameModuleCounts, frame));
}

inline std::int32_t ASprite::getFModuleFirst(std::int32_t frame) const {
    return rt::ShortArray::get(m_frameFirstModule, frame);
}

inline std::int32_t ASprite::getFModuleRecordFlags(std::int32_t record) const {
    if (m_fmodulesPacked)
        return static_cast<std::uint8_t>(
            rt::ByteArray::get(m_fmodulesPacked, record * kFModuleRecordBytes + 3));
    return static_cast<std::uint8_t>(rt::ByteArray::get(m_fmoduleFlags, record));
}

inline std::int32_t ASprite::getFModuleOffsetX(std::int32_t record) const {
    if (m_fmodulesPacked)
        return rt::ByteArray::get(m_fmodulesPacked, record * kFModuleRecordBytes + 1);
    if (m_fmoduleXBytes)
        return rt::ByteArray::get(m_fmoduleXBytes, record);
    return rt::ShortArray::get(m_fmoduleX, record);
}

inline std::int32_t ASprite::getFModuleOffsetY(std::int32_t record) const {
    if (m_fmodulesPacked)
        return rt::ByteArray::get(m_fmodulesPacked, record * kFModuleRecordBytes + 2);
    if (m_fmoduleYBytes)
        return rt::ByteArray::get(m_fmoduleYBytes, record);
    return rt::ShortArray::get(m_fmoduleY, record);
}

inline std::int32_t ASprite::mapModule(std::int32_t module) const {
    if (!m_moduleMappings)
        return module;
    return mappedModule(module);
}

// Sets up the sprite engine's shared statics (transform tables, rectangle,
// collection flags). Runs once at start-up after the configuration.
void spriteStaticInit();

} // namespace game
