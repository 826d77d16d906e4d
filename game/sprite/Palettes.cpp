// Palettes of a sprite and the variants the game derives from them: the
// grey transform and the alpha rewrites. Colours are 0xAARRGGBB; a colour
// whose RGB is 0xFF00FF is the colour key, which the alpha rewrites leave
// transparent.

#include "game/framework/OrvelLibConfig.h"
#include "game/sprite/ASprite.h"
#include "host/Log.h"

#include <algorithm>

namespace game {

namespace {

using rt::IntArray;
using rt::ObjectArray;

// The colour key with alpha 0: setPaletteAlphaARGB writes it for key entries, so they stay fully
// transparent at any level.
constexpr std::uint32_t kColourKey = 0x00FF00FFu;

// Only alpha's low 8 bits survive the shift, and callers mask with 0xFF first.
std::uint32_t withAlpha(std::uint32_t colour, std::int32_t alpha) {
    return (colour & kRgbMask) | (static_cast<std::uint32_t>(alpha) << 24);
}

// Each channel becomes the truncated mean of the three: red 0xFF0000 gives (255 + 0 + 0) / 3 = 85,
// so 0x555555, with alpha kept.
std::uint32_t grey(std::uint32_t colour) {
    std::uint32_t red = (colour >> 16) & 0xFF;
    std::uint32_t green = (colour >> 8) & 0xFF;
    std::uint32_t blue = colour & 0xFF;
    std::uint32_t g = (red + green + blue) / 3;
    return (colour & 0xFF000000u) | (g << 16) | (g << 8) | g;
}

// Colour `colour` recoloured by transform mode 1 to 5: red tint, blue tint,
// red and blue removed, grey, quarter brightness. Alpha stays.
std::uint32_t transformedColour(std::int32_t mode, std::uint32_t colour) {
    const std::uint32_t alpha = colour & 0xFF000000u;
    const std::uint32_t red = (colour >> 16) & 0xFF;
    const std::uint32_t green = (colour >> 8) & 0xFF;
    const std::uint32_t blue = colour & 0xFF;
    // OR-ing with 0x33 turns green 0x80 into 0xB3 in modes 1 and 2. Mode 3 keeps only green. Mode
    // 5 and any other mode fall to the default, which quarters each channel, 0xFF to 0x3F.
    switch (mode) {
    case 1:
        return alpha | 0xFF0000u | ((green | 0x33) << 8);
    case 2:
        return alpha | ((green | 0x33) << 8) | 0xFFu;
    case 3:
        return alpha | (green << 8);
    case 4:
        return grey(colour);
    default:
        return alpha | ((red / 4) << 16) | ((green / 4) << 8) | (blue / 4);
    }
}

// Slot `palette` of the table, also past the data's palette count (where
// the game files variants); null when there is no such slot.
IntArray* paletteSlot(const ASprite& sprite, std::int32_t palette) {
    // Unlike getPalette, only the table's length bounds the index here, not m_paletteCount.
    ObjectArray* table = sprite.m_palettes;
    if (!table || palette < 0 || palette >= table->length())
        return nullptr;
    return static_cast<IntArray*>(ObjectArray::get(table, palette));
}

} // namespace

rt::IntArray* ASprite::getPalette(std::int32_t palette) const {
    // m_paletteCount also bounds the index, so variants filed past the count are not returned
    // here.
    if (!m_palettes || palette < 0 || palette >= m_paletteCount || palette >= m_palettes->length())
        return nullptr;
    return static_cast<IntArray*>(ObjectArray::get(m_palettes, palette));
}

void ASprite::setPalette(std::int32_t palette, rt::IntArray* colours) {
    ObjectArray::set(m_palettes, palette, colours);
}

void ASprite::setCurrentPalette(std::int32_t palette) {
    if (palette >= 0 && palette < m_paletteCount)
        m_currentPalette = palette;
}

// Writes each source entry's transform to the same index of target. A mode runs only if its bit is
// set in PALETTE_TRANSFORMS: mode 4 needs 1 << 4 = 0x10.
rt::IntArray* ASprite::transformPalette(std::int32_t mode, rt::IntArray* source, rt::IntArray* target) {
    // A negative mode hands back the source itself and mode 0 gives null; every later failure
    // returns the target unchanged.
    if (mode < 0)
        return source;
    if (mode == 0)
        return nullptr;
    // Only the modes of the configuration's mask are available: grey alone
    // in this game.
    if (mode > 5 || (config().PALETTE_TRANSFORMS & (1 << mode)) == 0 || !source || source->length() < 1)
        return target;
    if (!target || target->length() < source->length()) {
        host::logf(host::LogCategory::Game,
                   "ASprite::transformPalette: the target is shorter than the source");
        return target;
    }
    auto from = IntArray::span(source);
    auto to = IntArray::span(target);
    // Each entry is read before its own index is written, so source and target may be the same
    // array.
    std::ranges::transform(from, to.begin(), [mode](std::int32_t c) {
        return static_cast<std::int32_t>(transformedColour(mode, static_cast<std::uint32_t>(c)));
    });
    return target;
}

rt::IntArray* ASprite::transformPaletteCopy(std::int32_t mode, rt::IntArray* source) {
    // The new target takes the source's length, so the length check below passes.
    return transformPalette(mode, source, rt::newIntArray(rt::lengthOf(source)));
}

rt::IntArray* ASprite::setPaletteVariant(std::int32_t mode, rt::IntArray* source, std::int32_t palette) {
    // Transforms in place into slot palette, which may lie past m_paletteCount.
    return transformPalette(mode, source, paletteSlot(*this, palette));
}

void ASprite::setPaletteAlpha(std::int32_t palette, std::int32_t level, bool hasTransparency,
                              bool hasTranslucency) {
    for (std::int32_t& entry : IntArray::span(paletteSlot(*this, palette))) {
        auto c = static_cast<std::uint32_t>(entry);
        std::uint32_t alpha = c >> 24;
        // With translucency the alpha is scaled by level / 256, so 0xFF at level 128 gives (255 x
        // 128) >> 8 = 127. With transparency alone, key and alpha-0 entries keep their alpha and
        // the rest take level; with neither flag every entry takes level.
        if (hasTranslucency)
            c = withAlpha(c,
                          static_cast<std::int32_t>((alpha * static_cast<std::uint32_t>(level)) >> 8) & 0xFF);
        else if (!hasTransparency || ((c & kRgbMask) != 0xFF00FFu && alpha != 0))
            c = withAlpha(c, level & 0xFF);
        entry = static_cast<std::int32_t>(c);
    }
}

void ASprite::restorePaletteAlpha(std::int32_t palette, std::int32_t alphaSource) {
    m_hasTransparency = m_hasTranslucency = 1;
    auto target = IntArray::span(paletteSlot(*this, palette));
    auto source = IntArray::span(paletteSlot(*this, alphaSource));
    std::size_t count = std::min(target.size(), source.size());
    for (std::size_t i = 0; i < count; ++i) {
        auto c = static_cast<std::uint32_t>(target[i]);
        if ((c & kRgbMask) == 0xFF00FFu || (c >> 24) == 0)
            continue;
        // The alpha comes from the source entry's red channel, so 0x00800000 there gives alpha
        // 0x80.
        std::int32_t red = (source[i] >> 16) & 0xFF;
        target[i] = static_cast<std::int32_t>(withAlpha(c, red));
    }
}

void ASprite::setPaletteAlphaARGB(std::int32_t source, std::int32_t target, std::int32_t level,
                                  bool hasTransparency, bool hasTranslucency) {
    auto from = IntArray::span(paletteSlot(*this, source));
    auto to = IntArray::span(paletteSlot(*this, target));
    // m_colourCount also caps the entries, with a negative count taken as 0.
    std::size_t count =
        std::min({from.size(), to.size(), static_cast<std::size_t>(std::max(m_colourCount, 0))});
    for (std::size_t i = count; i-- > 0;) {
        auto c = static_cast<std::uint32_t>(from[i]);
        std::uint32_t result = 0;
        // With either flag the key colour becomes kColourKey with alpha 0; without flags it takes
        // level like any other entry.
        if ((hasTranslucency || hasTransparency) && (c & kRgbMask) == 0xFF00FFu)
            result = kColourKey;
        else if (hasTranslucency)
            result = withAlpha(
                c, static_cast<std::int32_t>(((c >> 24) * static_cast<std::uint32_t>(level)) >> 8) & 0xFF);
        else
            result = withAlpha(c, level & 0xFF);
        to[i] = static_cast<std::int32_t>(result);
    }
}

} // namespace game
