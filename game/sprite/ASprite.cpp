/*
 * Reads a sprite's byte data into the parallel tables of `ASprite`, and answers lookups from
 * whichever form of each table the load made. `load` skips two bytes, reads the format word, and
 * lets `SpriteLoader` read the sections in one fixed order: modules, their extra bytes,
 * frame-modules, frames, animation frames and animations. With `USE_MODULE_COLUMNS` each section
 * is stored as one column per field, otherwise as rows of records. The optional pixel, palette,
 * true-colour, mapping, frame-size and source-image parts follow. Configuration switches decide
 * which tables exist (16-bit, byte or packed), format bits decide how wide each stored value is,
 * and the getters repeat the same tests. A section that runs past the data's end leaves the reader
 * cut short, and `load` then clears the tables.
 */
#include "game/sprite/ASprite.h"

#include "game/framework/OrvelLibConfig.h"
#include "game/sprite/Paint.h"
#include "game/sprite/SpriteReader.h"
#include "game/sprite/SpriteStatics.h"
#include "host/Log.h"
#include "platform/lcdui/Image.h"
#include "runtime/Runtime.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"
#include "runtime/constantStrings.h"
#include "runtime/javamath.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace game {

namespace {

using rt::ByteArray;
using rt::IntArray;
using rt::ObjectArray;
using rt::ShortArray;

// What one module record carries after its type byte: a colour when `colour` is set, a width and a
// height when `size` is set, and `params` signed 16-bit parameters.
struct ModuleLayout {
    ModuleType type = ModuleType::Image;
    bool colour = false;
    bool size = false;
    std::int32_t params = 0;
};

// The layout of a module type byte; false for a byte that names no type.
bool moduleLayout(std::int32_t typeByte, ModuleLayout& layout) {
    switch (typeByte) {
    case 0x00:
        layout = {ModuleType::Image, false, true, 0};
        return true;
    case 0xFF:
        layout = {ModuleType::Rect, true, true, 0};
        return true;
    case 0xFE:
        layout = {ModuleType::FillRect, true, true, 0};
        return true;
    case 0xFC:
        layout = {ModuleType::Arc, true, true, 2};
        return true;
    case 0xFB:
        layout = {ModuleType::FillArc, true, true, 2};
        return true;
    case 0xFD:
        layout = {ModuleType::Blank, false, true, 0};
        return true;
    case 0xFA:
        layout = {ModuleType::Triangle, true, false, 4};
        return true;
    case 0xF9:
        layout = {ModuleType::FillTriangle, true, false, 4};
        return true;
    default:
        return false;
    }
}

// The elements of a table the load may not have made: none without it.
template <typename Table>
auto spanOf(Table* table) {
    return table ? Table::span(table) : decltype(Table::span(table)){};
}

// A view of the same bytes as unsigned, with no copy, for the reader.
std::span<const std::uint8_t> bytesOf(ByteArray* data) {
    std::span<std::int8_t> bytes = ByteArray::span(data);
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// Whether a sprite of this format word carries a pixel section: module pixels
// are built in, and the section's format bit says so where the format bits
// gate the optional parts.
bool hasPixelSection(std::int32_t format) {
    const OrvelLibConfig& settings = config();
    return settings.USE_MODULE_PIXELS &&
           (!settings.USE_SECTION_FLAGS || (format & sprite_format::kPixelSection) != 0);
}

} // namespace

// The five sections in their row layout. Each reads its count and, for a
// count of 1 or more, makes its tables first and fills them after, so no
// element pointer is held across an allocation.
class SpriteLoader {
public:
    // Holds the sprite and the reader by reference. `m_data` stays null until `setData`, and only
    // the column loaders read it directly.
    SpriteLoader(ASprite& sprite, SpriteReader& reader)
        : m_sprite(sprite)
        , m_in(reader) {}

    // The module count is stored even when it is 0 or negative, or the data is already cut, so
    // that `load` sees it. Every table is made before any span of it is taken. The spans stay
    // valid because nothing is allocated again until the loop has ended.
    void loadModules() {
        std::int32_t count = m_in.s16();
        m_sprite.m_moduleCount = count;
        if (count < 1 || m_in.cutShort())
            return;
        // With the colour-byte switch a colour is one unsigned byte, otherwise a 32-bit int. Only
        // the matching one of the two colour tables is made.
        const bool colourBytes = config().USE_MODULE_COLOUR_BYTE != 0;
        // Without module types a record has no type byte: every module is an
        // image, and the sprite keeps no type table.
        const bool typed = config().USE_MODULE_TYPES != 0;
        if (typed)
            m_sprite.m_moduleTypes = rt::newByteArray(count);
        if (colourBytes)
            m_sprite.m_moduleColourBytes = rt::newByteArray(count);
        else
            m_sprite.m_moduleColours = rt::newIntArray(count);
        makeSizeTables(count);
        const std::int32_t positions = positionWidth();
        makePositionTables(positions, count);
        auto positionsX = spanOf(m_sprite.m_moduleX);
        auto positionsY = spanOf(m_sprite.m_moduleY);
        auto positionBytesX = spanOf(m_sprite.m_moduleXBytes);
        auto positionBytesY = spanOf(m_sprite.m_moduleYBytes);
        auto types = spanOf(m_sprite.m_moduleTypes);
        auto colours = spanOf(m_sprite.m_moduleColours);
        auto colourBytesOf = spanOf(m_sprite.m_moduleColourBytes);
        auto widths = spanOf(m_sprite.m_moduleWidths);
        auto heights = spanOf(m_sprite.m_moduleHeights);
        auto widthBytes = spanOf(m_sprite.m_moduleWidthBytes);
        auto heightBytes = spanOf(m_sprite.m_moduleHeightBytes);
        // Sizes go to 16-bit tables when their switch is on. There they are read 16-bit when the
        // format bit says so, otherwise as one unsigned byte widened.
        const bool sizeTable = sizeShortTables();
        const bool sizeShorts = sizeTable && hasFormat(sprite_format::kModuleSizeShorts);
        // Parameters gathered per module, then laid out in module order.
        std::vector<std::int16_t> params;
        std::vector<std::int16_t> index;
        ModuleLayout layout;
        // Untyped records always carry a size. Typed records take their layout from each type
        // byte; before the first known byte the layout has no colour, no size and no parameters.
        layout.size = !typed;
        for (std::int32_t m = 0; m < count && !m_in.cutShort(); ++m) {
            // When no byte is left, the type reads as 0 and nothing is consumed.
            std::int32_t typeByte = typed && m_in.has(1) ? m_in.u8() : 0;
            ModuleLayout known;
            if (typed && moduleLayout(typeByte, known)) {
                layout = known;
            } else if (typed) {
                // A byte that names no type is not consumed: the module is an
                // image (`ModuleType::Image`) without parameters and keeps the
                // colour and size fields of the module before it.
                m_in.skip(-1);
                layout.type = ModuleType::Image;
                layout.params = 0;
            }
            // The table holds the layout's type rather than the raw byte.
            if (typed)
                types[static_cast<std::size_t>(m)] = static_cast<std::int8_t>(layout.type);
            if (layout.colour && colourBytes)
                colourBytesOf[static_cast<std::size_t>(m)] = static_cast<std::int8_t>(m_in.u8());
            else if (layout.colour)
                colours[static_cast<std::size_t>(m)] = m_in.s32();
            // Positions are stored only for image modules. For every other type the position
            // entries stay as the new table made them.
            if (positions == 2 && layout.type == ModuleType::Image) {
                positionsX[static_cast<std::size_t>(m)] = static_cast<std::int16_t>(m_in.u16());
                positionsY[static_cast<std::size_t>(m)] = static_cast<std::int16_t>(m_in.u16());
            } else if (positions == 1 && layout.type == ModuleType::Image) {
                positionBytesX[static_cast<std::size_t>(m)] = static_cast<std::int8_t>(m_in.u8());
                positionBytesY[static_cast<std::size_t>(m)] = static_cast<std::int8_t>(m_in.u8());
            }
            // With byte tables the sizes are one byte each, whatever the format's size bit says.
            if (layout.size && sizeTable) {
                widths[static_cast<std::size_t>(m)] =
                    static_cast<std::int16_t>(sizeShorts ? m_in.s16() : m_in.u8());
                heights[static_cast<std::size_t>(m)] =
                    static_cast<std::int16_t>(sizeShorts ? m_in.s16() : m_in.u8());
            } else if (layout.size) {
                widthBytes[static_cast<std::size_t>(m)] = static_cast<std::int8_t>(m_in.u8());
                heightBytes[static_cast<std::size_t>(m)] = static_cast<std::int8_t>(m_in.u8());
            }
            // Parameters are gathered as pairs in `index`: the module number, then its offset into
            // `params`. An arc as module 2 and a triangle as module 5 give index {2, 0, 5, 2} and
            // six parameters. `getModuleParamIndex` searches these pairs.
            if (layout.params > 0) {
                index.push_back(static_cast<std::int16_t>(m));
                index.push_back(static_cast<std::int16_t>(params.size()));
                for (std::int32_t k = 0; k < layout.params; ++k)
                    params.push_back(static_cast<std::int16_t>(m_in.s16()));
            }
        }
        // The two parameter tables are made only when some module had parameters and the data did
        // not run out. Their sizes are known only after the loop, which is why the values are
        // gathered in vectors first.
        if (index.empty() || m_in.cutShort())
            return;
        m_sprite.m_moduleParams = rt::newShortArray(static_cast<std::int32_t>(params.size()));
        m_sprite.m_moduleParamIndex = rt::newShortArray(static_cast<std::int32_t>(index.size()));
        std::ranges::copy(params, ShortArray::span(m_sprite.m_moduleParams).begin());
        std::ranges::copy(index, ShortArray::span(m_sprite.m_moduleParamIndex).begin());
    }

    // Packed records copy each frame-module's bytes whole, in data order, and then no other
    // frame-module table is made. Otherwise each row is a module index, x, y, a flags byte and,
    // with palettes, a palette byte.
    void loadFModules() {
        std::int32_t count = m_in.s16();
        if (count < 1 || m_in.cutShort())
            return;
        if (config().USE_PACKED_RECORDS) {
            m_sprite.m_fmodulesPacked = packedRecords(count, ASprite::kFModuleRecordBytes);
            return;
        }
        // A wide index is 16-bit in the data. Being wide needs the by-flag switch, which also
        // makes the short table, so a wide index always lands in the short table. One-byte indexes
        // may go to either table.
        const bool shortIndexes = fmoduleIndexShorts();
        const bool wideIndexes = fmoduleIndexesWide();
        const bool palettes = fmodulePalettes();
        if (shortIndexes)
            m_sprite.m_fmoduleModulesShort = rt::newShortArray(count);
        else
            m_sprite.m_fmoduleModules = rt::newByteArray(count);
        const bool offsetTable = fmoduleOffsetShortTables();
        makeOffsetTables(offsetTable, count, m_sprite.m_fmoduleX, m_sprite.m_fmoduleY,
                         m_sprite.m_fmoduleXBytes, m_sprite.m_fmoduleYBytes);
        m_sprite.m_fmoduleFlags = rt::newByteArray(count);
        if (palettes)
            m_sprite.m_fmodulePalettes = rt::newByteArray(count);
        auto modules = spanOf(m_sprite.m_fmoduleModules);
        auto modulesShort = spanOf(m_sprite.m_fmoduleModulesShort);
        auto xs = spanOf(m_sprite.m_fmoduleX);
        auto ys = spanOf(m_sprite.m_fmoduleY);
        auto xBytes = spanOf(m_sprite.m_fmoduleXBytes);
        auto yBytes = spanOf(m_sprite.m_fmoduleYBytes);
        auto flags = ByteArray::span(m_sprite.m_fmoduleFlags);
        auto paletteBytes = spanOf(m_sprite.m_fmodulePalettes);
        // With short offset tables the offsets are 16-bit when the format bit allows it, otherwise
        // signed bytes widened. Byte tables always take signed bytes.
        const bool shorts = fmoduleOffsetsWide();
        // The loop stops at the first record that the data cuts short, leaving later entries as
        // made; `load` then clears every table anyway.
        for (std::size_t i = 0; i < static_cast<std::size_t>(count) && !m_in.cutShort(); ++i) {
            const std::int32_t module = wideIndexes ? m_in.u16() : m_in.u8();
            if (shortIndexes)
                modulesShort[i] = static_cast<std::int16_t>(module);
            else
                modules[i] = static_cast<std::int8_t>(module);
            if (offsetTable) {
                xs[i] = static_cast<std::int16_t>(shorts ? m_in.s16() : m_in.s8());
                ys[i] = static_cast<std::int16_t>(shorts ? m_in.s16() : m_in.s8());
            } else {
                xBytes[i] = static_cast<std::int8_t>(m_in.s8());
                yBytes[i] = static_cast<std::int8_t>(m_in.s8());
            }
            flags[i] = static_cast<std::int8_t>(m_in.u8());
            if (palettes)
                paletteBytes[i] = static_cast<std::int8_t>(m_in.u8());
        }
    }

    // With the box format bit, the box section comes first: a count, then four values per box. The
    // values are 16-bit only with short frame-module offsets and the offset bit, otherwise signed
    // bytes.
    void loadFrames() {
        bool hasBoxes = (m_sprite.m_format & sprite_format::kFrameBoxes) != 0;
        const bool shorts = fmoduleOffsetsWide();
        if (hasBoxes) {
            std::int32_t boxes = m_in.s16();
            if (boxes >= 1 && !m_in.cutShort()) {
                std::int32_t values = boxes * 4;
                if (shorts) {
                    m_sprite.m_boxesShort = rt::newShortArray(values);
                    for (std::int16_t& v : ShortArray::span(m_sprite.m_boxesShort))
                        v = static_cast<std::int16_t>(m_in.s16());
                } else {
                    m_sprite.m_boxes = rt::newByteArray(values);
                    for (std::int8_t& v : ByteArray::span(m_sprite.m_boxes))
                        v = static_cast<std::int8_t>(m_in.s8());
                }
            }
        }
        // Each frame record is its frame-module count (16-bit, or one unsigned byte), then its
        // first frame-module unless that is computed, then a signed box count when the sprite has
        // boxes.
        std::int32_t count = m_in.s16();
        if (count < 1 || m_in.cutShort())
            return;
        const bool countShorts = frameCountShorts();
        const bool countFirsts = config().COMPUTE_FIRST_FMODULE != 0;
        if (countShorts)
            m_sprite.m_frameModuleCountsShort = rt::newShortArray(count);
        else
            m_sprite.m_frameModuleCounts = rt::newByteArray(count);
        m_sprite.m_frameFirstModule = rt::newShortArray(count);
        if (hasBoxes)
            m_sprite.m_frameFirstBox = rt::newShortArray(count + 1);
        auto counts = spanOf(m_sprite.m_frameModuleCounts);
        auto countsShort = spanOf(m_sprite.m_frameModuleCountsShort);
        auto firsts = ShortArray::span(m_sprite.m_frameFirstModule);
        std::span<std::int16_t> firstBoxes;
        if (hasBoxes)
            firstBoxes = ShortArray::span(m_sprite.m_frameFirstBox);
        std::int32_t boxTotal = 0;
        std::int32_t recordTotal = 0;
        for (std::size_t f = 0; f < static_cast<std::size_t>(count) && !m_in.cutShort(); ++f) {
            std::int32_t records = 0;
            if (countShorts) {
                records = m_in.s16();
                countsShort[f] = static_cast<std::int16_t>(records);
            } else {
                records = m_in.u8();
                counts[f] = static_cast<std::int8_t>(records);
            }
            // Computed firsts are the running total of the counts before: counts 3, 0, 2 give
            // firsts 0, 3, 3.
            firsts[f] = static_cast<std::int16_t>(countFirsts ? recordTotal : m_in.s16());
            recordTotal = rt::iadd(recordTotal, records);
            if (hasBoxes) {
                // Box counts 2, 0, 1 give firsts 0, 2, 2 and a closing entry of 3. The per-frame
                // counts are read even when the box section held no boxes.
                firstBoxes[f] = static_cast<std::int16_t>(boxTotal);
                boxTotal += m_in.s8();
            }
        }
        if (hasBoxes)
            firstBoxes[static_cast<std::size_t>(count)] = static_cast<std::int16_t>(boxTotal);
        // The frame sizes and the collision values follow the frames in that order. The size table
        // is therefore skipped rather than left unread when it is not kept.
        loadFrameSizes(count);
        loadCollisionRects(count);
    }

    // Each row is a frame index, a time byte, x, y and a flags byte. The getters read fields 0 to
    // 4 of a packed record in the same order.
    void loadAFrames() {
        std::int32_t count = m_in.s16();
        if (count < 1 || m_in.cutShort())
            return;
        if (config().USE_PACKED_RECORDS) {
            m_sprite.m_aframesPacked = packedRecords(count, ASprite::kAFrameRecordBytes);
            return;
        }
        const bool shortIndexes = aframeIndexShorts();
        const bool wideIndexes = aframeIndexesWide();
        if (shortIndexes)
            m_sprite.m_aframeFramesShort = rt::newShortArray(count);
        else
            m_sprite.m_aframeFrames = rt::newByteArray(count);
        m_sprite.m_aframeTimes = rt::newByteArray(count);
        const bool offsetTable = aframeOffsetShortTables();
        makeOffsetTables(offsetTable, count, m_sprite.m_aframeX, m_sprite.m_aframeY, m_sprite.m_aframeXBytes,
                         m_sprite.m_aframeYBytes);
        m_sprite.m_aframeFlags = rt::newByteArray(count);
        auto frames = spanOf(m_sprite.m_aframeFrames);
        auto framesShort = spanOf(m_sprite.m_aframeFramesShort);
        auto times = ByteArray::span(m_sprite.m_aframeTimes);
        auto xs = spanOf(m_sprite.m_aframeX);
        auto ys = spanOf(m_sprite.m_aframeY);
        auto xBytes = spanOf(m_sprite.m_aframeXBytes);
        auto yBytes = spanOf(m_sprite.m_aframeYBytes);
        auto flags = ByteArray::span(m_sprite.m_aframeFlags);
        const bool shorts = aframeOffsetsWide();
        for (std::size_t i = 0; i < static_cast<std::size_t>(count) && !m_in.cutShort(); ++i) {
            const std::int32_t frame = wideIndexes ? m_in.u16() : m_in.u8();
            if (shortIndexes)
                framesShort[i] = static_cast<std::int16_t>(frame);
            else
                frames[i] = static_cast<std::int8_t>(frame);
            times[i] = static_cast<std::int8_t>(m_in.u8());
            if (offsetTable) {
                xs[i] = static_cast<std::int16_t>(shorts ? m_in.s16() : m_in.s8());
                ys[i] = static_cast<std::int16_t>(shorts ? m_in.s16() : m_in.s8());
            } else {
                xBytes[i] = static_cast<std::int8_t>(m_in.s8());
                yBytes[i] = static_cast<std::int8_t>(m_in.s8());
            }
            flags[i] = static_cast<std::int8_t>(m_in.u8());
        }
    }

    // Each animation is a frame count and, unless firsts are computed, its first animation frame.
    void loadAnims() {
        std::int32_t count = m_in.s16();
        if (count < 1 || m_in.cutShort())
            return;
        const bool countTable = animCountShorts();
        const bool wideCounts = animCountsWide();
        const bool countFirsts = config().COMPUTE_FIRST_AFRAME != 0;
        if (countTable)
            m_sprite.m_animFrameCountsShort = rt::newShortArray(count);
        else
            m_sprite.m_animFrameCounts = rt::newByteArray(count);
        m_sprite.m_animFirstFrame = rt::newShortArray(count);
        auto counts = spanOf(m_sprite.m_animFrameCounts);
        auto countsShort = spanOf(m_sprite.m_animFrameCountsShort);
        auto firsts = ShortArray::span(m_sprite.m_animFirstFrame);
        std::int32_t recordTotal = 0;
        for (std::size_t a = 0; a < static_cast<std::size_t>(count) && !m_in.cutShort(); ++a) {
            // Counts are 16-bit in the data when they are wide, otherwise one unsigned byte.
            const std::int32_t records = wideCounts ? m_in.s16() : m_in.u8();
            if (countTable)
                countsShort[a] = static_cast<std::int16_t>(records);
            else
                counts[a] = static_cast<std::int8_t>(records);
            firsts[a] = static_cast<std::int16_t>(countFirsts ? recordTotal : m_in.s16());
            recordTotal = rt::iadd(recordTotal, records);
        }
    }

    // The column layout: each section's count, then each field of every
    // record as one column. Byte columns are copied whole, 16-bit ones (or
    // their one-byte form) read with `readShorts`; every column is first
    // checked to lie in the data.
    void loadModulesColumns() {
        const std::int32_t count = m_in.s16();
        m_sprite.m_moduleCount = count;
        if (count < 1 || m_in.cutShort())
            return;
        const bool typed = config().USE_MODULE_TYPES != 0;
        if (typed)
            m_sprite.m_moduleTypes = rt::newByteArray(count);
        m_sprite.m_moduleColours = rt::newIntArray(count);
        makeSizeTables(count);
        // The type column is present only with its format bit. A type byte that names no type
        // leaves that module's entry as the table was made.
        if (typed && (m_sprite.m_format & sprite_format::kTypeColumn) != 0) {
            // When the column does not fit, the rest of the modules section is left unread.
            if (!m_in.has(count))
                return;
            // The column holds the type bytes; the table holds the types.
            for (std::int32_t m = 0; m < count; ++m) {
                ModuleLayout layout;
                if (moduleLayout(m_in.u8(), layout))
                    ByteArray::set(m_sprite.m_moduleTypes, m, static_cast<std::int8_t>(layout.type));
            }
        }
        const std::int32_t positions = positionWidth();
        makePositionTables(positions, count);
        // Positions come as the whole x column, then the whole y column: 16-bit unsigned values,
        // or one byte each copied raw.
        if (positions == 2) {
            for (rt::ShortArray* column : {m_sprite.m_moduleX, m_sprite.m_moduleY})
                unsignedColumn(column, count, true);
        } else if (positions == 1) {
            for (rt::ByteArray* column : {m_sprite.m_moduleXBytes, m_sprite.m_moduleYBytes})
                byteColumn(column, count);
        }
        // Sizes are unsigned: a one-byte column is read as such rather than
        // sign-extended, which would turn a side of 128 or more into 65,408
        // and over.
        if (!sizeShortTables()) {
            for (rt::ByteArray* sides : {m_sprite.m_moduleWidthBytes, m_sprite.m_moduleHeightBytes})
                byteColumn(sides, count);
            return;
        }
        const bool shorts = hasFormat(sprite_format::kModuleSizeShorts);
        for (rt::ShortArray* sides : {m_sprite.m_moduleWidths, m_sprite.m_moduleHeights})
            unsignedColumn(sides, count, shorts);
    }

    // Columns come in the order module indexes, x, y, flags, palettes. Packed records are rebuilt
    // from one column per record byte.
    void loadFModulesColumns() {
        const std::int32_t count = m_in.s16();
        if (count < 1 || m_in.cutShort())
            return;
        if (config().USE_PACKED_RECORDS) {
            m_sprite.m_fmodulesPacked = scatteredRecords(count, ASprite::kFModuleRecordBytes);
            return;
        }
        if (fmoduleIndexShorts())
            m_sprite.m_fmoduleModulesShort = rt::newShortArray(count);
        else
            m_sprite.m_fmoduleModules = rt::newByteArray(count);
        const bool offsetTable = fmoduleOffsetShortTables();
        makeOffsetTables(offsetTable, count, m_sprite.m_fmoduleX, m_sprite.m_fmoduleY,
                         m_sprite.m_fmoduleXBytes, m_sprite.m_fmoduleYBytes);
        m_sprite.m_fmoduleFlags = rt::newByteArray(count);
        if (fmodulePalettes())
            m_sprite.m_fmodulePalettes = rt::newByteArray(count);
        // Offsets are one signed byte each unless both the short-offset switch and the format bit
        // are on.
        const bool oneByte = !fmoduleOffsetsWide();
        // One-byte indexes (and counts, below) go into the short tables
        // unsigned, as the rows read them: `readShorts` would sign-extend an
        // index of 128 or more into one past every table.
        if (m_sprite.m_fmoduleModulesShort)
            unsignedColumn(m_sprite.m_fmoduleModulesShort, count, fmoduleIndexesWide());
        else
            byteColumn(m_sprite.m_fmoduleModules, count);
        offsetColumns(offsetTable, count, oneByte, m_sprite.m_fmoduleX, m_sprite.m_fmoduleY,
                      m_sprite.m_fmoduleXBytes, m_sprite.m_fmoduleYBytes);
        byteColumn(m_sprite.m_fmoduleFlags, count);
        if (m_sprite.m_fmodulePalettes)
            byteColumn(m_sprite.m_fmodulePalettes, count);
    }

    // The counts are filled before the firsts, so computed firsts can call `getFModuleCount` on
    // the table just filled. In this layout the 16-bit counts table always takes 16-bit values.
    void loadFramesColumns() {
        const bool hasBoxes = (m_sprite.m_format & sprite_format::kFrameBoxes) != 0;
        const bool shorts = fmoduleOffsetsWide();
        if (hasBoxes) {
            // The box table is one table of four values a box, as in rows.
            const std::int32_t boxes = m_in.s16();
            if (boxes >= 1 && !m_in.cutShort()) {
                if (shorts) {
                    m_sprite.m_boxesShort = rt::newShortArray(boxes * 4);
                    shortColumn(m_sprite.m_boxesShort, boxes * 4, false);
                } else {
                    m_sprite.m_boxes = rt::newByteArray(boxes * 4);
                    byteColumn(m_sprite.m_boxes, boxes * 4);
                }
            }
        }
        const std::int32_t count = m_in.s16();
        if (count < 1 || m_in.cutShort())
            return;
        if (frameCountShorts()) {
            m_sprite.m_frameModuleCountsShort = rt::newShortArray(count);
            shortColumn(m_sprite.m_frameModuleCountsShort, count, false);
        } else {
            m_sprite.m_frameModuleCounts = rt::newByteArray(count);
            byteColumn(m_sprite.m_frameModuleCounts, count);
        }
        m_sprite.m_frameFirstModule = rt::newShortArray(count);
        if (config().COMPUTE_FIRST_FMODULE)
            countFirsts(m_sprite.m_frameFirstModule, count,
                        [this](std::int32_t f) { return m_sprite.getFModuleCount(f); });
        else
            shortColumn(m_sprite.m_frameFirstModule, count, false);
        if (hasBoxes) {
            m_sprite.m_frameFirstBox = rt::newShortArray(count + 1);
            // The per-frame box counts are one signed byte each. When they do not fit, the frame
            // sizes and collision values are left unread as well.
            if (!m_in.has(count))
                return;
            std::int32_t total = 0;
            for (std::int32_t f = 0; f < count; ++f) {
                ShortArray::set(m_sprite.m_frameFirstBox, f, static_cast<std::int16_t>(total));
                total += m_in.s8();
            }
            ShortArray::set(m_sprite.m_frameFirstBox, count, static_cast<std::int16_t>(total));
        }
        // The frame sizes and the collision values are each one table of
        // four values a frame, as in the rows (as the box table is).
        loadFrameSizes(count);
        loadCollisionRects(count);
    }

    // Columns come as frame indexes, times, x, y and flags.
    void loadAFramesColumns() {
        const std::int32_t count = m_in.s16();
        if (count < 1 || m_in.cutShort())
            return;
        if (config().USE_PACKED_RECORDS) {
            m_sprite.m_aframesPacked = scatteredRecords(count, ASprite::kAFrameRecordBytes);
            return;
        }
        if (aframeIndexShorts())
            m_sprite.m_aframeFramesShort = rt::newShortArray(count);
        else
            m_sprite.m_aframeFrames = rt::newByteArray(count);
        m_sprite.m_aframeTimes = rt::newByteArray(count);
        const bool offsetTable = aframeOffsetShortTables();
        makeOffsetTables(offsetTable, count, m_sprite.m_aframeX, m_sprite.m_aframeY, m_sprite.m_aframeXBytes,
                         m_sprite.m_aframeYBytes);
        m_sprite.m_aframeFlags = rt::newByteArray(count);
        const bool oneByte = !aframeOffsetsWide();
        if (m_sprite.m_aframeFramesShort)
            unsignedColumn(m_sprite.m_aframeFramesShort, count, aframeIndexesWide());
        else
            byteColumn(m_sprite.m_aframeFrames, count);
        byteColumn(m_sprite.m_aframeTimes, count);
        offsetColumns(offsetTable, count, oneByte, m_sprite.m_aframeX, m_sprite.m_aframeY,
                      m_sprite.m_aframeXBytes, m_sprite.m_aframeYBytes);
        byteColumn(m_sprite.m_aframeFlags, count);
    }

    // The counts are filled before the firsts, which may be computed from them through
    // `getAFrameCount`.
    void loadAnimsColumns() {
        const std::int32_t count = m_in.s16();
        if (count < 1 || m_in.cutShort())
            return;
        if (animCountShorts()) {
            m_sprite.m_animFrameCountsShort = rt::newShortArray(count);
            unsignedColumn(m_sprite.m_animFrameCountsShort, count, animCountsWide());
        } else {
            m_sprite.m_animFrameCounts = rt::newByteArray(count);
            byteColumn(m_sprite.m_animFrameCounts, count);
        }
        m_sprite.m_animFirstFrame = rt::newShortArray(count);
        if (config().COMPUTE_FIRST_AFRAME)
            countFirsts(m_sprite.m_animFirstFrame, count,
                        [this](std::int32_t a) { return m_sprite.getAFrameCount(a); });
        else
            shortColumn(m_sprite.m_animFirstFrame, count, false);
    }

    // The extra byte of each module, after the modules section in either
    // layout.
    void loadExtraBytes() {
        // Needs both the switch and the format bit. Each module gets one byte, stored raw.
        const std::int32_t count = m_sprite.m_moduleCount;
        if (!config().USE_MODULE_EXTRA_BYTE || !hasFormat(sprite_format::kModuleExtraByte) || count < 1 ||
            m_in.cutShort())
            return;
        m_sprite.m_moduleExtraBytes = rt::newByteArray(count);
        for (std::int8_t& extra : ByteArray::span(m_sprite.m_moduleExtraBytes))
            extra = static_cast<std::int8_t>(m_in.u8());
    }

private:
    // `count` records of `size` bytes, copied whole (rows); null when the
    // data ends first.
    rt::ByteArray* packedRecords(std::int32_t count, std::int32_t size) {
        // The size is checked as a 64-bit product, so a large count cannot wrap the test.
        const std::int64_t bytes = static_cast<std::int64_t>(count) * size;
        if (!m_in.has(bytes))
            return nullptr;
        rt::ByteArray* records = rt::newByteArray(count * size);
        for (std::int8_t& b : ByteArray::span(records))
            b = static_cast<std::int8_t>(m_in.u8());
        return records;
    }
    // The same records from `size` one-byte columns (columns), each
    // scattered into its byte of every record.
    rt::ByteArray* scatteredRecords(std::int32_t count, std::int32_t size) {
        const std::int64_t bytes = static_cast<std::int64_t>(count) * size;
        if (!m_in.has(bytes))
            return nullptr;
        rt::ByteArray* records = rt::newByteArray(count * size);
        std::int32_t position = m_in.position();
        for (std::int32_t field = 0; field < size; ++field)
            position = ASprite::readScattered(m_data, position, records, count, field, size);
        m_in.skip(position - m_in.position());
        return records;
    }
    bool hasFormat(std::int32_t bit) const { return (m_sprite.m_format & bit) != 0; }
    // Module sizes, frame-module offsets (with the box values) and
    // animation-frame offsets go to the 16-bit tables with their switches,
    // and are 16-bit in the data with their format bits; with a switch off
    // they are one byte each in the data and in tables of bytes, whatever
    // the format says.
    static bool sizeShortTables() { return config().USE_MODULE_WH_SHORTS != 0; }
    static bool fmoduleOffsetShortTables() { return config().USE_FMODULE_XY_SHORTS != 0; }
    static bool aframeOffsetShortTables() { return config().USE_AFRAME_XY_SHORTS != 0; }
    // The same test picks 16-bit box values and frame-module offsets in both layouts.
    bool fmoduleOffsetsWide() const {
        return fmoduleOffsetShortTables() && hasFormat(sprite_format::kOffsetShorts);
    }
    bool aframeOffsetsWide() const {
        return aframeOffsetShortTables() && hasFormat(sprite_format::kAFrameOffsetShorts);
    }
    void makeSizeTables(std::int32_t count) {
        if (sizeShortTables()) {
            m_sprite.m_moduleWidths = rt::newShortArray(count);
            m_sprite.m_moduleHeights = rt::newShortArray(count);
        } else {
            m_sprite.m_moduleWidthBytes = rt::newByteArray(count);
            m_sprite.m_moduleHeightBytes = rt::newByteArray(count);
        }
    }
    // Makes only the pair of tables its switch calls for. The other pair stays null, and the
    // getters pass over it.
    static void makeOffsetTables(bool shortTables, std::int32_t count, rt::ShortArray*& xs,
                                 rt::ShortArray*& ys, rt::ByteArray*& xBytes, rt::ByteArray*& yBytes) {
        if (shortTables) {
            xs = rt::newShortArray(count);
            ys = rt::newShortArray(count);
        } else {
            xBytes = rt::newByteArray(count);
            yBytes = rt::newByteArray(count);
        }
    }
    // The x and y columns of offsets into the tables `makeOffsetTables` made.
    void offsetColumns(bool shortTables, std::int32_t count, bool oneByte, rt::ShortArray* xs,
                       rt::ShortArray* ys, rt::ByteArray* xBytes, rt::ByteArray* yBytes) {
        if (shortTables) {
            shortColumn(xs, count, oneByte);
            shortColumn(ys, count, oneByte);
        } else {
            byteColumn(xBytes, count);
            byteColumn(yBytes, count);
        }
    }
    // Palette bytes are kept only when both the switch and the format bit are on.
    bool fmodulePalettes() const {
        return config().USE_FMODULE_PALETTE && hasFormat(sprite_format::kFModulePalettes);
    }
    // Frame-module counts are 16-bit (in the data and the table) always with
    // the one switch, with format bit 0x800 with the other.
    bool frameCountShorts() const {
        return config().USE_FRAME_COUNT_SHORTS ||
               (config().USE_FRAME_COUNT_SHORTS_BY_FLAG && hasFormat(sprite_format::kFrameCountShorts));
    }
    // Module indexes of frame-modules go to the short table with either of
    // their switches; they are 16-bit in the data only with the by-flag one
    // and format bit 0x100000. Frame indexes of animation frames likewise,
    // with format bit 0x200000.
    bool fmoduleIndexShorts() const {
        return config().USE_FMODULE_INDEX_SHORTS || config().USE_FMODULE_INDEX_SHORTS_BY_FLAG;
    }
    bool fmoduleIndexesWide() const {
        return config().USE_FMODULE_INDEX_SHORTS_BY_FLAG && hasFormat(sprite_format::kFModuleIndexShorts);
    }
    bool aframeIndexShorts() const {
        return config().USE_AFRAME_INDEX_SHORTS || config().USE_AFRAME_INDEX_SHORTS_BY_FLAG;
    }
    bool aframeIndexesWide() const {
        return config().USE_AFRAME_INDEX_SHORTS_BY_FLAG && hasFormat(sprite_format::kAFrameIndexShorts);
    }
    // Each frame's first record as the running total of the counts before it.
    static void countFirsts(rt::ShortArray* firsts, std::int32_t count,
                            const std::function<std::int32_t(std::int32_t)>& records) {
        std::int32_t total = 0;
        for (std::int32_t k = 0; k < count; ++k) {
            ShortArray::set(firsts, k, static_cast<std::int16_t>(total));
            total = rt::iadd(total, records(k));
        }
    }
    // Animation frame counts go to the short table with either count switch;
    // they are 16-bit in the data always with the one, with format bit
    // 0x80000 with the other.
    bool animCountShorts() const {
        return config().USE_ANIM_COUNT_SHORTS || config().USE_ANIM_COUNT_SHORTS_BY_FLAG;
    }
    bool animCountsWide() const {
        return config().USE_ANIM_COUNT_SHORTS ||
               (config().USE_ANIM_COUNT_SHORTS_BY_FLAG && hasFormat(sprite_format::kAnimCountShorts));
    }
    // Whether the data holds the frame-size table: only where the
    // configuration does not measure it and format bit 0x1000 does not ask
    // for a measure either.
    bool frameSizesInData() const {
        return !config().COMPUTE_FRAME_SIZES && !hasFormat(sprite_format::kFrameSizesMeasured);
    }
    // The frame-size table the data holds after the frames (before any
    // collision values): x, y, width, height a frame, 16-bit with format bit
    // 0x400, else signed bytes. Kept with the frame-size table's switch,
    // skipped without it.
    void loadFrameSizes(std::int32_t frames) {
        if (!frameSizesInData() || m_in.cutShort())
            return;
        const bool shorts = hasFormat(sprite_format::kOffsetShorts);
        if (!config().USE_FRAME_SIZE_TABLE) {
            m_in.skip(static_cast<std::int64_t>(frames) * 4 * (shorts ? 2 : 1));
            return;
        }
        readFrameQuads(frames, m_sprite.m_frameSizesShort, m_sprite.m_frameSizes);
    }
    // Four collision values per frame after the frames: 16-bit with format
    // bit 0x400, else signed bytes.
    void loadCollisionRects(std::int32_t frames) {
        if (!config().USE_FRAME_COLLISION_RECTS || !hasFormat(sprite_format::kCollisionRects) ||
            m_in.cutShort())
            return;
        readFrameQuads(frames, m_sprite.m_frameCollisionShorts, m_sprite.m_frameCollisionBytes);
    }
    // A table of four values a frame into `shorts`, 16-bit, with format bit
    // 0x400; else into `bytes`, signed bytes.
    void readFrameQuads(std::int32_t frames, rt::ShortArray*& shorts, rt::ByteArray*& bytes) {
        if (hasFormat(sprite_format::kOffsetShorts)) {
            shorts = rt::newShortArray(frames * 4);
            for (std::int16_t& v : ShortArray::span(shorts))
                v = static_cast<std::int16_t>(m_in.s16());
        } else {
            bytes = rt::newByteArray(frames * 4);
            for (std::int8_t& v : ByteArray::span(bytes))
                v = static_cast<std::int8_t>(m_in.s8());
        }
    }
    // The position tables of `positions` bytes a value: one byte each in
    // `m_moduleXBytes` and `m_moduleYBytes`, 16-bit in `m_moduleX` and
    // `m_moduleY`.
    void makePositionTables(std::int32_t positions, std::int32_t count) {
        if (positions == 2) {
            m_sprite.m_moduleX = rt::newShortArray(count);
            m_sprite.m_moduleY = rt::newShortArray(count);
        } else if (positions == 1) {
            m_sprite.m_moduleXBytes = rt::newByteArray(count);
            m_sprite.m_moduleYBytes = rt::newByteArray(count);
        }
    }
    // Bytes of a module position: 0 without positions, 1 or 2.
    std::int32_t positionWidth() const {
        if (config().USE_MODULE_XY_SHORTS && (m_sprite.m_format & sprite_format::kModulePositionShorts) != 0)
            return 2;
        return config().USE_MODULE_XY_BYTES && (m_sprite.m_format & sprite_format::kModulePositionBytes) != 0
                   ? 1
                   : 0;
    }
    // One-byte values are widened unsigned: a byte of 200 stays 200, where `readShorts` in its
    // one-byte mode gives -56. A column that does not fit is left unread.
    void unsignedColumn(rt::ShortArray* table, std::int32_t count, bool shorts) {
        if (shorts) {
            shortColumn(table, count, false);
        } else if (m_in.has(count)) {
            for (std::int32_t m = 0; m < count; ++m)
                ShortArray::set(table, m, static_cast<std::int16_t>(m_in.u8()));
        }
    }
    // Copies the bytes raw from the reader's position and moves the reader on by `count`. A column
    // that does not fit leaves both the table and the reader as they were.
    void byteColumn(rt::ByteArray* table, std::int32_t count) {
        if (!m_in.has(count))
            return;
        rt::Array::copy(m_data, m_in.position(), table, 0, count);
        m_in.skip(count);
    }
    // `readShorts` returns the position after the column, and the reader is moved on by the
    // difference.
    void shortColumn(rt::ShortArray* table, std::int32_t count, bool oneByte) {
        const std::int64_t bytes = static_cast<std::int64_t>(count) * (oneByte ? 1 : 2);
        if (!m_in.has(bytes))
            return;
        m_in.skip(ASprite::readShorts(m_data, m_in.position(), table, 0, count, oneByte) - m_in.position());
    }

    ASprite& m_sprite;
    SpriteReader& m_in;
    // Set only in the column layout, which is the only layout that copies from the data directly.
    rt::ByteArray* m_data = nullptr;

public:
    void setData(rt::ByteArray* data) { m_data = data; }
};

// A text scale of -1 turns scaling off, because `scaledText` returns values unchanged below 0.
// Every paint-state slot starts at -1.
ASprite* ASprite::initDefaults() {
    ASprite* sprite = rt::make<ASprite>();
    std::fill(std::begin(sprite->m_paintState), std::end(sprite->m_paintState), -1);
    sprite->m_textScale = -1;
    sprite->m_sharedCharTable = spriteStatics().s_sharedCharTable;
    sprite->m_rect = rt::newIntArray(4);
    return sprite;
}

// Reads `count` values from `position` into `target`, starting at index `first`, and returns the
// position after them. Each value is two bytes, low byte first, or one signed byte. Bytes 0x34,
// 0x12 give 0x1234 and 0xFF, 0xFF give -1, because the high byte keeps its sign; one byte 0xC8
// gives -56.
std::int32_t ASprite::readShorts(rt::ByteArray* data, std::int32_t position, rt::ShortArray* target,
                                 std::int32_t first, std::int32_t count, bool oneByte) {
    for (std::int32_t k = 0; k < count; ++k) {
        std::int32_t value = ByteArray::get(data, position++);
        if (!oneByte)
            value = (value & 0xFF) | (ByteArray::get(data, position++) << 8);
        ShortArray::set(target, first + k, static_cast<std::int16_t>(value));
    }
    return position;
}

// Copies `count` bytes from `position` into every `stride`-th byte of `target`, starting at
// `targetByteOffset`, and returns the position after them.
std::int32_t ASprite::readScattered(rt::ByteArray* data, std::int32_t position, rt::ByteArray* target,
                                    std::int32_t count, std::int32_t targetByteOffset, std::int32_t stride) {
    for (std::int32_t k = 0; k < count; ++k)
        ByteArray::set(target, targetByteOffset + k * stride, ByteArray::get(data, position++));
    return position;
}

std::int32_t ASprite::getLineHeight() {
    // A font of modules reads its line from module 0, whose height is kept
    // to a byte.
    if (!config().USE_LINE_HEIGHT_FIELD)
        return scaledText(m_moduleCount > 0 ? getModuleHeight(0) & 0xFF : 0);
    return scaledText(m_lineHeight);
}

// The scale is in 256ths: a scale of 384 turns 10 into 3840 >> 8 = 15, and 256 leaves values
// unchanged.
std::int32_t ASprite::scaledText(std::int32_t value) const {
    if (!config().USE_TEXT_SCALE || m_textScale < 0)
        return value;
    return rt::imul(value, m_textScale) >> 8;
}

// Null data counts as a success with nothing loaded. The two unnamed int parameters are not used.
bool ASprite::load(rt::ByteArray* data, std::int32_t offset, std::int32_t, std::int32_t,
                   rt::Object* sourceImage) {
    if (!data)
        return true;
    collectIfAsked();
    m_moduleDataCut = 0;
    // The span pins the data's block for as long as the load runs.
    SpriteReader in(bytesOf(data), offset);
    // The format word is preceded by two bytes, which are skipped.
    in.skip(2);
    m_format = in.s32();
    SpriteLoader sections(*this, in);
    // Both layouts read the sections in the same order, with the extra bytes right after the
    // modules.
    if (config().USE_MODULE_COLUMNS) {
        sections.setData(data);
        sections.loadModulesColumns();
        sections.loadExtraBytes();
        sections.loadFModulesColumns();
        sections.loadFramesColumns();
        sections.loadAFramesColumns();
        sections.loadAnimsColumns();
    } else {
        sections.loadModules();
        sections.loadExtraBytes();
        sections.loadFModules();
        sections.loadFrames();
        sections.loadAFrames();
        sections.loadAnims();
    }
    // The optional parts load only for a sprite that has modules and whose sections all fit. Each
    // is gated by its switch and, for the data-borne ones, a format bit, and they are read in the
    // data's order.
    if (!in.cutShort() && m_moduleCount > 0) {
        // Data that ends where the pixel section would start holds none: the
        // sprite has no module data, as one without the section's bit.
        if (hasPixelSection(m_format) && in.remaining() > 0)
            decodeModuleImages(in);
        if (config().USE_PALETTE_IMAGE_BLOB && (m_format & sprite_format::kPaletteImageBlob) != 0)
            buildPaletteImages(in);
        if (config().USE_TRUE_COLOUR_MODULES && (m_format & sprite_format::kTrueColour) != 0)
            loadTrueColourModules(in);
        if (config().USE_MODULE_MAPPINGS) {
            // A negative mapping limit gives no slots. Mapping -1 makes `mappedModule` return
            // modules unchanged.
            m_moduleMappings = rt::newObjectArray(std::max(0, config().MAX_MODULE_MAPPINGS));
            m_currentMapping = -1;
        }
        // Measured only over tables that hold together: a frame naming a
        // missing module is the structure check's to refuse, not a read here.
        if (config().USE_FRAME_SIZE_TABLE &&
            (config().COMPUTE_FRAME_SIZES || (m_format & sprite_format::kFrameSizesMeasured) != 0) &&
            structureProblem().empty())
            measureFrameSizes();
        // A given source image is palette 0's picture; without one, a picture
        // the blob made stays.
        if (config().USE_SOURCE_IMAGES && sourceImage) {
            // The array is made here only when the palette blob did not already make it; either
            // way slot 0 is overwritten.
            if (!m_sourceImages)
                m_sourceImages = rt::newObjectArray(std::max(0, config().MAX_PALETTES));
            ObjectArray::set(m_sourceImages, 0, sourceImage);
        }
    }
    if (!in.cutShort() && m_moduleCount < 1 && config().DEBUG_MESSAGES) {
        const rt::String* text = rt::getStaticClass().getConstantString(rt::constants::kSpriteWithoutModules);
        host::logf(host::LogCategory::Game, "%s%d", text ? text->toUtf8().c_str() : "", m_moduleCount);
    }
    // A cut section empties the whole sprite rather than leaving part of it loaded, and the return
    // is false.
    if (in.cutShort()) {
        host::logf(host::LogCategory::Game,
                   "ASprite::load: the sprite data ends inside a section; the sprite is empty");
        clearLoadedTables();
    }
    // The end position is stored even after a failed load.
    m_loadEnd = in.position();
    collectIfAsked();
    return !in.cutShort();
}

namespace {

// "<what> <n> names <target> <value> of <count>" when `value` lies outside
// [0, count); empty when it does not.
std::string outside(const char* what, std::int32_t n, const char* names, std::int32_t value,
                    std::int32_t count) {
    if (value >= 0 && value < count)
        return {};
    return std::string(what) + " " + std::to_string(n) + " " + names + " " + std::to_string(value) + " of " +
           std::to_string(count);
}

// "<what> <n> takes <records> <first> to <last> of <count>" when the records
// [first, first + taken) do not lie in [0, count); empty when they do.
std::string rangeOutside(const char* what, std::int32_t n, const char* records, std::int32_t first,
                         std::int32_t taken, std::int32_t count) {
    if (first >= 0 && taken >= 0 && first + taken <= count)
        return {};
    return std::string(what) + " " + std::to_string(n) + " takes " + records + " " + std::to_string(first) +
           " to " + std::to_string(first + taken - 1) + " of " + std::to_string(count);
}

} // namespace

// Record counts come from whichever table the load made: the packed bytes divided by the record
// size, otherwise the flags table's length. Every four box values make one box. Frames are checked
// before animations and the first problem found is returned; an empty string means every index in
// use lies in range.
std::string ASprite::structureProblem() const {
    const std::int32_t fmodules = m_fmodulesPacked ? rt::lengthOf(m_fmodulesPacked) / kFModuleRecordBytes
                                                   : rt::lengthOf(m_fmoduleFlags);
    const std::int32_t frames = getFrameCount();
    const std::int32_t aframes =
        m_aframesPacked ? rt::lengthOf(m_aframesPacked) / kAFrameRecordBytes : rt::lengthOf(m_aframeFlags);
    const std::int32_t boxes = (rt::lengthOf(m_boxesShort) + rt::lengthOf(m_boxes)) / 4;
    // Only records a frame or an animation uses are read: a record nothing
    // uses may name anything.
    std::string problem;
    for (std::int32_t f = 0; f < frames && problem.empty(); ++f) {
        const std::int32_t first = ShortArray::get(m_frameFirstModule, f);
        const std::int32_t count = getFModuleCount(f);
        problem = rangeOutside("frame", f, "frame-modules", first, count, fmodules);
        // Module indexes are checked through `getFModuleModule`, so any extension bits taken from
        // the flags count toward the index.
        for (std::int32_t b = 0; b < count && problem.empty(); ++b)
            problem =
                outside("frame-module", first + b, "names module", getFModuleModule(f, b), m_moduleCount);
        // A frame's box range is [first[f], first[f + 1]), checked against the number of boxes the
        // box table holds.
        if (problem.empty() && m_frameFirstBox) {
            const std::int32_t firstBox = ShortArray::get(m_frameFirstBox, f);
            problem = rangeOutside("frame", f, "boxes", firstBox,
                                   ShortArray::get(m_frameFirstBox, f + 1) - firstBox, boxes);
        }
    }
    for (std::int32_t a = 0; a < getAnimCount() && problem.empty(); ++a) {
        const std::int32_t first = ShortArray::get(m_animFirstFrame, a);
        const std::int32_t count = getAFrameCount(a);
        problem = rangeOutside("animation", a, "animation frames", first, count, aframes);
        for (std::int32_t b = 0; b < count && problem.empty(); ++b)
            problem = outside("animation frame", first + b, "shows frame", getAFrameFrame(a, b), frames);
    }
    // A pixel section without palettes, or none where the data ends before
    // it, is sound: a sprite of primitives has no pixels to colour, and an
    // image module without a palette or module data is not drawn. A section
    // cut inside itself never loads.
    return problem;
}

// The counts and the format go to 0 and the loaded tables to null. Afterwards the counting getters
// report no frames and no animations.
void ASprite::clearLoadedTables() {
    m_moduleCount = 0;
    m_format = 0;
    m_moduleTypes = nullptr;
    m_moduleColours = nullptr;
    m_moduleWidths = m_moduleHeights = nullptr;
    m_moduleParams = m_moduleParamIndex = nullptr;
    m_fmoduleModules = m_fmoduleFlags = nullptr;
    m_fmoduleX = m_fmoduleY = nullptr;
    m_frameModuleCounts = nullptr;
    m_frameFirstModule = nullptr;
    m_boxes = nullptr;
    m_boxesShort = m_frameFirstBox = nullptr;
    m_aframeFrames = m_aframeTimes = m_aframeFlags = nullptr;
    m_aframeX = m_aframeY = nullptr;
    m_animFrameCounts = nullptr;
    m_animFirstFrame = nullptr;
    m_moduleData = nullptr;
    m_moduleDataOffsets = nullptr;
    m_moduleDataOffsetsShort = nullptr;
    m_moduleDataArrays = nullptr;
    m_palettes = nullptr;
    m_paletteCount = m_colourCount = 0;
    m_dataEncoding = 0;
    m_moduleARGB = nullptr;
    m_sourceImages = nullptr;
    m_moduleX = m_moduleY = nullptr;
    m_moduleXBytes = m_moduleYBytes = nullptr;
    m_moduleWidthBytes = m_moduleHeightBytes = nullptr;
    m_fmoduleXBytes = m_fmoduleYBytes = nullptr;
    m_aframeXBytes = m_aframeYBytes = nullptr;
    m_frameSizes = nullptr;
    m_frameSizesShort = nullptr;
    m_moduleMappings = nullptr;
    m_moduleColourBytes = m_moduleExtraBytes = m_fmodulePalettes = m_frameCollisionBytes = nullptr;
    m_frameModuleCountsShort = m_fmoduleModulesShort = m_animFrameCountsShort = m_aframeFramesShort = nullptr;
    m_frameCollisionShorts = nullptr;
    m_fmodulesPacked = m_aframesPacked = nullptr;
}

// Answers 0 for every module when types are off, without reading the table.
std::int32_t ASprite::moduleTypeWithoutTable(std::int32_t module) const {
    // Without module types the load keeps no table; the painters ask per
    // module, so the table is looked at before the configuration.
    if (!config().USE_MODULE_TYPES)
        return 0;
    return ByteArray::get(m_moduleTypes, module);
}

// A colour byte is read unsigned, 0 to 255; without the byte table the 32-bit colour is returned.
std::int32_t ASprite::getModuleColour(std::int32_t module) const {
    if (m_moduleColourBytes)
        return static_cast<std::uint8_t>(ByteArray::get(m_moduleColourBytes, module));
    return IntArray::get(m_moduleColours, module);
}

// A linear search over the (module, offset) pairs. Returns the offset into the parameter table, or
// -1 for a module without parameters.
std::int32_t ASprite::getModuleParamIndex(std::int32_t module) const {
    std::int32_t entries = rt::lengthOf(m_moduleParamIndex);
    for (std::int32_t i = 0; i + 1 < entries; i += 2)
        if (ShortArray::get(m_moduleParamIndex, i) == module)
            return ShortArray::get(m_moduleParamIndex, i + 1);
    return -1;
}

// The short counts table is checked first.
std::int32_t ASprite::getFrameCount() const {
    if (m_frameModuleCountsShort)
        return m_frameModuleCountsShort->length();
    return rt::lengthOf(m_frameModuleCounts);
}

namespace {

// Byte `field` of packed record `record` of `size` bytes, unsigned.
std::int32_t packedByte(const ByteArray* records, std::int32_t record, std::int32_t size,
                        std::int32_t field) {
    return static_cast<std::uint8_t>(ByteArray::get(records, record * size + field));
}

} // namespace

// Frame-module `fmodule` of `frame` is record first(frame) + fmodule, so every per-frame getter is
// a record lookup.
std::int32_t ASprite::getFModuleModule(std::int32_t frame, std::int32_t fmodule) const {
    return getFModuleRecordModule(getFModuleFirst(frame) + fmodule);
}

// A short table holds the whole index, read unsigned 16-bit. Otherwise the byte comes from packed
// field 0 or the byte table, read unsigned. With index extension the top two flag bits become bits
// 8 and 9: byte 5 with flags 0x80 gives 5 | 0x200 = 517.
std::int32_t ASprite::getFModuleRecordModule(std::int32_t record) const {
    if (m_fmoduleModulesShort)
        return static_cast<std::uint16_t>(ShortArray::get(m_fmoduleModulesShort, record));
    std::int32_t module = m_fmodulesPacked
                              ? packedByte(m_fmodulesPacked, record, kFModuleRecordBytes, 0)
                              : static_cast<std::uint8_t>(ByteArray::get(m_fmoduleModules, record));
    if (config().USE_FMODULE_INDEX_EXT)
        module |= (getFModuleRecordFlags(record) & 0xC0) << 2;
    return module;
}

// Without a palette table, every frame-module uses the current palette.
std::int32_t ASprite::getFModulePalette(std::int32_t frame, std::int32_t fmodule) const {
    if (!m_fmodulePalettes)
        return m_currentPalette;
    std::int32_t record = ShortArray::get(m_frameFirstModule, frame) + fmodule;
    return static_cast<std::uint8_t>(ByteArray::get(m_fmodulePalettes, record));
}

std::int32_t ASprite::getFModuleFlags(std::int32_t frame, std::int32_t fmodule) const {
    return getFModuleRecordFlags(getFModuleFirst(frame) + fmodule);
}

std::int32_t ASprite::getFModuleX(std::int32_t frame, std::int32_t fmodule) const {
    return getFModuleOffsetX(getFModuleFirst(frame) + fmodule);
}

std::int32_t ASprite::getFModuleY(std::int32_t frame, std::int32_t fmodule) const {
    return getFModuleOffsetY(getFModuleFirst(frame) + fmodule);
}

std::int32_t ASprite::getAnimCount() const {
    if (m_animFrameCountsShort)
        return m_animFrameCountsShort->length();
    return rt::lengthOf(m_animFrameCounts);
}

// A short count is returned as stored, signed; a byte count is read unsigned.
std::int32_t ASprite::getAFrameCount(std::int32_t anim) const {
    if (m_animFrameCountsShort)
        return ShortArray::get(m_animFrameCountsShort, anim);
    return static_cast<std::uint8_t>(ByteArray::get(m_animFrameCounts, anim));
}

// The same rule as for frame-modules: with extension, flags 0xC0 add 768 to a one-byte frame
// index.
std::int32_t ASprite::getAFrameFrame(std::int32_t anim, std::int32_t aframe) const {
    std::int32_t record = ShortArray::get(m_animFirstFrame, anim) + aframe;
    if (m_aframeFramesShort)
        return static_cast<std::uint16_t>(ShortArray::get(m_aframeFramesShort, record));
    std::int32_t frame = m_aframesPacked ? packedByte(m_aframesPacked, record, kAFrameRecordBytes, 0)
                                         : static_cast<std::uint8_t>(ByteArray::get(m_aframeFrames, record));
    if (config().USE_AFRAME_INDEX_EXT)
        frame |= (getAFrameFlags(anim, aframe) & 0xC0) << 2;
    return frame;
}

// Packed field 1. Times are unsigned bytes.
std::int32_t ASprite::getAFrameTime(std::int32_t anim, std::int32_t aframe) const {
    std::int32_t record = ShortArray::get(m_animFirstFrame, anim) + aframe;
    if (m_aframesPacked)
        return packedByte(m_aframesPacked, record, kAFrameRecordBytes, 1);
    return static_cast<std::uint8_t>(ByteArray::get(m_aframeTimes, record));
}

// Packed field 4, read unsigned.
std::int32_t ASprite::getAFrameFlags(std::int32_t anim, std::int32_t aframe) const {
    std::int32_t record = ShortArray::get(m_animFirstFrame, anim) + aframe;
    if (m_aframesPacked)
        return packedByte(m_aframesPacked, record, kAFrameRecordBytes, 4);
    return static_cast<std::uint8_t>(ByteArray::get(m_aframeFlags, record));
}

// Offsets are signed: packed field 2 and the byte table give -128 to 127, and the short table
// gives its 16-bit value.
std::int32_t ASprite::getAFrameOffsetX(std::int32_t record) const {
    if (m_aframesPacked)
        return static_cast<std::int8_t>(packedByte(m_aframesPacked, record, kAFrameRecordBytes, 2));
    if (m_aframeXBytes)
        return ByteArray::get(m_aframeXBytes, record);
    return ShortArray::get(m_aframeX, record);
}

// Packed field 3, signed as for x.
std::int32_t ASprite::getAFrameOffsetY(std::int32_t record) const {
    if (m_aframesPacked)
        return static_cast<std::int8_t>(packedByte(m_aframesPacked, record, kAFrameRecordBytes, 3));
    if (m_aframeYBytes)
        return ByteArray::get(m_aframeYBytes, record);
    return ShortArray::get(m_aframeY, record);
}

// Frame f's boxes are the entries [first[f], first[f + 1]) of the four-value box table, and a box
// outside that range writes zeros. The table is picked by the same switch and format bit the load
// used. When that table is absent, `out` is left as it was.
void ASprite::getFrameBox(std::int32_t frame, std::int32_t box, rt::IntArray* out, std::int32_t flags) const {
    if (!config().USE_FRAME_BOXES || !m_frameFirstBox || !out)
        return;
    std::int32_t first = ShortArray::get(m_frameFirstBox, frame);
    std::int32_t count = ShortArray::get(m_frameFirstBox, frame + 1) - first;
    if (count < 1 || box >= count || box < 0) {
        rt::Array::fill32(out, {0, 0, 0, 0});
        return;
    }
    std::int32_t k = 4 * (first + box);
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t w = 0;
    std::int32_t h = 0;
    if (config().USE_FMODULE_XY_SHORTS && (m_format & sprite_format::kOffsetShorts) != 0) {
        if (!m_boxesShort)
            return;
        x = ShortArray::get(m_boxesShort, k);
        y = ShortArray::get(m_boxesShort, k + 1);
        w = static_cast<std::uint16_t>(ShortArray::get(m_boxesShort, k + 2));
        h = static_cast<std::uint16_t>(ShortArray::get(m_boxesShort, k + 3));
    } else {
        if (!m_boxes)
            return;
        x = ByteArray::get(m_boxes, k);
        y = ByteArray::get(m_boxes, k + 1);
        w = static_cast<std::uint8_t>(ByteArray::get(m_boxes, k + 2));
        h = static_cast<std::uint8_t>(ByteArray::get(m_boxes, k + 3));
    }
    // Flag bit 0 mirrors the box across x = 0, so x -3 with width 10 becomes -7. Bit 1 does the
    // same for y.
    if (flags & 1)
        x = -(x + w);
    if (flags & 2)
        y = -(y + h);
    rt::Array::fill32(out, {x, y, w, h});
}

// Images are held as one array per palette, each with one image per module. Any index outside
// these arrays gives null.
platform::javax_microedition_lcdui_Image* ASprite::getModuleImage(std::int32_t module,
                                                                  std::int32_t palette) const {
    if (!m_moduleImages || palette < 0 || palette >= m_moduleImages->length())
        return nullptr;
    auto* images = static_cast<ObjectArray*>(ObjectArray::get(m_moduleImages, palette));
    if (!images || module < 0 || module >= images->length())
        return nullptr;
    return static_cast<platform::javax_microedition_lcdui_Image*>(ObjectArray::get(images, module));
}

// Without the mappings switch the call is ignored, and `getModuleMapping` reports -1.
void ASprite::setModuleMapping(std::int32_t mapping) {
    if (config().USE_MODULE_MAPPINGS)
        m_currentMapping = mapping;
}

std::int32_t ASprite::getModuleMapping() const {
    return config().USE_MODULE_MAPPINGS ? m_currentMapping : -1;
}

// Entries are read unsigned. With ten modules, an entry of 7 maps to 7 and an entry of 12 keeps
// the module itself. A slot that is empty or not a short array maps nothing.
std::int32_t ASprite::mappedModule(std::int32_t module) const {
    if (!config().USE_MODULE_MAPPINGS || !m_moduleMappings || m_currentMapping < 0 ||
        m_currentMapping >= m_moduleMappings->length())
        return module;
    const rt::Object* slot = ObjectArray::get(m_moduleMappings, m_currentMapping);
    if (!slot || slot->classId() != rt::ClassId::ShortArray)
        return module;
    const auto* table = static_cast<const ShortArray*>(slot);
    if (module < 0 || module >= table->length())
        return module;
    // A mapping to a module the sprite lacks keeps the module itself.
    const std::int32_t mapped = static_cast<std::uint16_t>(ShortArray::get(table, module));
    return mapped < m_moduleCount ? mapped : module;
}

// Each frame's bounds from `getFrameRect`, as left, top, right, bottom, become x, y, width,
// height: -4, -6, 12, 10 give -4, -6, 16, 16. The table is 16-bit with the offset format bit,
// otherwise bytes. The shared static rectangle is reused for every frame.
void ASprite::measureFrameSizes() {
    const std::int32_t frames = getFrameCount();
    if (frames < 1)
        return;
    const bool shorts = (m_format & sprite_format::kOffsetShorts) != 0;
    if (shorts)
        m_frameSizesShort = rt::newShortArray(frames * 4);
    else
        m_frameSizes = rt::newByteArray(frames * 4);
    rt::IntArray* rect = spriteStatics().s_rect;
    for (std::int32_t f = 0; f < frames; ++f) {
        getFrameRect(this, rect, f, 0, 0, 0);
        const std::int32_t left = IntArray::get(rect, 0);
        const std::int32_t top = IntArray::get(rect, 1);
        const std::int32_t values[4] = {left, top, rt::isub(IntArray::get(rect, 2), left),
                                        rt::isub(IntArray::get(rect, 3), top)};
        for (std::int32_t k = 0; k < 4; ++k) {
            if (shorts)
                ShortArray::set(m_frameSizesShort, f * 4 + k, static_cast<std::int16_t>(values[k]));
            else
                ByteArray::set(m_frameSizes, f * 4 + k, static_cast<std::int8_t>(values[k]));
        }
    }
}

// Answers only when either source-image switch is on and the index lies inside the array.
platform::javax_microedition_lcdui_Image* ASprite::getSourceImage(std::int32_t palette) const {
    if ((!config().USE_SOURCE_IMAGES && !config().USE_PALETTE_IMAGE_BLOB) || !m_sourceImages || palette < 0 ||
        palette >= m_sourceImages->length())
        return nullptr;
    return static_cast<platform::javax_microedition_lcdui_Image*>(ObjectArray::get(m_sourceImages, palette));
}

// Positions are unsigned: a byte table gives 0 to 255, the short table 0 to 65535, and no table
// gives 0.
std::int32_t ASprite::getModuleX(std::int32_t module) const {
    if (m_moduleXBytes)
        return static_cast<std::uint8_t>(ByteArray::get(m_moduleXBytes, module));
    return m_moduleX ? static_cast<std::uint16_t>(ShortArray::get(m_moduleX, module)) : 0;
}

std::int32_t ASprite::getModuleY(std::int32_t module) const {
    if (m_moduleYBytes)
        return static_cast<std::uint8_t>(ByteArray::get(m_moduleYBytes, module));
    return m_moduleY ? static_cast<std::uint16_t>(ShortArray::get(m_moduleY, module)) : 0;
}

// With per-module arrays, a module has data only if its own array exists. Otherwise one shared
// blob plus either offsets table serves every module.
bool ASprite::hasModuleData(std::int32_t module) const {
    if (m_moduleDataArrays)
        return getModuleData(module) != nullptr;
    return m_moduleData && (m_moduleDataOffsets || m_moduleDataOffsetsShort);
}

// Without per-module arrays every module gets the shared blob, and the offsets locate its part.
rt::ByteArray* ASprite::getModuleData(std::int32_t module) const {
    if (!m_moduleDataArrays)
        return m_moduleData;
    if (module < 0 || module >= m_moduleDataArrays->length())
        return nullptr;
    return static_cast<ByteArray*>(ObjectArray::get(m_moduleDataArrays, module));
}

std::int32_t ASprite::getModuleDataOffsetCount() const {
    if (m_moduleDataArrays)
        return m_moduleDataArrays->length();
    if (m_moduleDataOffsetsShort)
        return m_moduleDataOffsetsShort->length();
    return m_moduleDataOffsets ? m_moduleDataOffsets->length() : 0;
}

// Per-module arrays begin at their module's data, so the offset is 0. A 16-bit offset is read
// unsigned.
std::int32_t ASprite::getModuleDataOffset(std::int32_t module) const {
    if (m_moduleDataArrays)
        return 0;
    if (m_moduleDataOffsetsShort)
        return static_cast<std::uint16_t>(ShortArray::get(m_moduleDataOffsetsShort, module));
    return IntArray::get(m_moduleDataOffsets, module);
}

// A module's data ends where the next module's begins, and the last one's ends at the end of the
// blob. Offsets 0, 40, 90 in a 120-byte blob end module 1 at 90 and module 2 at 120.
std::int32_t ASprite::getModuleDataEnd(std::int32_t module) const {
    if (m_moduleDataArrays)
        return rt::lengthOf(getModuleData(module));
    if (module + 1 < getModuleDataOffsetCount())
        return getModuleDataOffset(module + 1);
    return m_moduleData ? m_moduleData->length() : 0;
}

} // namespace game
