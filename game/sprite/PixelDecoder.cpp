/*
 * Turns one module's encoded bytes into 0xAARRGGBB pixels through its palette. decodePixels wraps
 * the data, palette and output in a PixelSink, whose read and write cursors every decoder advances
 * through next, put, run and wholeBytes. It picks a decoder by encoding, trying the
 * configuration-switched encodings before the fixed ones. The alpha encodings run a colour pass,
 * zero-fill the rest with finish, then run an alpha pass that keeps reading from where the colour
 * pass stopped and rewrites alpha from pixel 0. runIndexLayout sizes the run encoding's index
 * field, and colourFrom1555 converts 16-bit palette entries.
 */
#include "game/sprite/PixelDecoder.h"

#include "game/framework/OrvelLibConfig.h"
#include "game/sprite/ASprite.h"

#include <algorithm>
#include <cstddef>

namespace game {

namespace {

// Reads bytes of one module's data and writes its pixels, each bounded.
class PixelSink {
public:
    // The sink holds views only, so the bytes, palette and pixels must outlive it.
    PixelSink(std::span<const std::uint8_t> data, std::span<const std::int32_t> palette,
              std::span<std::int32_t> out)
        : m_data(data)
        , m_palette(palette)
        , m_out(out) {}

    bool hasByte() const { return m_read < m_data.size(); }
    // The next byte, or -1 past the data.
    std::int32_t next() { return m_read < m_data.size() ? m_data[m_read++] : -1; }
    bool full() const { return m_write >= m_out.size(); }

    // A negative index converts to a huge size_t, so it also reads as 0, like an index at or past
    // the palette's end.
    std::int32_t colour(std::int32_t index) const {
        return static_cast<std::size_t>(index) < m_palette.size() ? m_palette[static_cast<std::size_t>(index)]
                                                                  : 0;
    }
    // Past the module the pixel is dropped, but its byte has already been consumed.
    void put(std::int32_t index) {
        if (m_write < m_out.size())
            m_out[m_write++] = colour(index);
    }
    void run(std::int32_t index, std::int32_t count) {
        // The run is cut at the module's end, and a negative count writes nothing: at write 10 of
        // 12, a count of 5 fills 10 and 11.
        std::size_t end = std::min(m_out.size(), m_write + static_cast<std::size_t>(std::max(count, 0)));
        std::fill(m_out.begin() + static_cast<std::ptrdiff_t>(m_write),
                  m_out.begin() + static_cast<std::ptrdiff_t>(end), colour(index));
        m_write = end;
    }
    // Pixels the data never reached become transparent black.
    void finish() {
        std::fill(m_out.begin() + static_cast<std::ptrdiff_t>(m_write), m_out.end(), 0);
        m_write = m_out.size();
    }
    std::span<std::int32_t> out() const { return m_out; }

    // Hands `write` each byte of data while `perByte` pixels of the module
    // are left, with where its pixels go.
    template <class Write>
    void wholeBytes(std::size_t perByte, Write&& write) {
        // Only bytes whose every pixel fits are handed over: with 4 bits (2 a byte) and 5 pixels
        // left, 2 bytes go here and the last pixel is left to the caller's byte-by-byte tail.
        std::size_t count = std::min(m_data.size() - m_read, (m_out.size() - m_write) / perByte);
        const std::uint8_t* in = m_data.data() + m_read;
        std::int32_t* out = m_out.data() + m_write;
        for (std::size_t i = 0; i < count; ++i, out += perByte)
            write(in[i], out);
        m_read += count;
        m_write += count * perByte;
    }

private:
    std::span<const std::uint8_t> m_data;
    std::span<const std::int32_t> m_palette;
    std::span<std::int32_t> m_out;
    std::size_t m_read = 0;
    std::size_t m_write = 0;
};

// 1, 2 or 4 bits per pixel, most significant bits first. Whole bytes that
// fit the module go through a table of the 2, 4 or 16 colours; the last
// byte, which may reach past the module, goes pixel by pixel.
template <int Bits>
void decodePacked(PixelSink& sink) {
    constexpr int perByte = 8 / Bits;
    constexpr int mask = (1 << Bits) - 1;
    // The 2, 4 or 16 palette colours are looked up once instead of once per pixel.
    std::int32_t colours[1 << Bits];
    for (int k = 0; k <= mask; ++k)
        colours[k] = sink.colour(k);
    sink.wholeBytes(perByte, [&](std::uint8_t byte, std::int32_t* out) {
        for (int k = 0; k < perByte; ++k)
            out[k] = colours[(byte >> ((perByte - 1 - k) * Bits)) & mask];
    });
    while (!sink.full() && sink.hasByte()) {
        std::int32_t byte = sink.next();
        // The tail byte stops at the module's end, and its remaining pixels are discarded.
        for (int k = perByte - 1; k >= 0 && !sink.full(); --k)
            sink.put((byte >> (k * Bits)) & mask);
    }
}

void decodeRuns(PixelSink& sink, RunIndexLayout runs) {
    while (!sink.full() && sink.hasByte()) {
        std::int32_t byte = sink.next();
        // The low runs.bits bits are the index and the rest the run length less one: with layout
        // (15, 4), byte 0x3A is index 10 repeated 4 times.
        sink.run(byte & runs.mask, (byte >> runs.bits) + 1);
    }
}

void decodePixelsOrRuns(PixelSink& sink) {
    while (!sink.full() && sink.hasByte()) {
        std::int32_t byte = sink.next();
        // A byte below 128 is one index; from 128 the byte gives a run of byte - 128 pixels (so
        // 128 is an empty run) of the index in the next byte.
        if (byte < 128) {
            sink.put(byte);
        } else {
            std::int32_t index = sink.next();
            // A run byte without its index ends the decode, and decodePixels' finish then zeroes
            // the rest.
            if (index < 0)
                break;
            sink.run(index, byte - 128);
        }
    }
}

void decodeRunsOrLiterals(PixelSink& sink) {
    while (!sink.full() && sink.hasByte()) {
        std::int32_t byte = sink.next();
        // The split is reversed here: below 128 a byte is a run of that many pixels of the next
        // byte's index (0 consumes the index and writes nothing); from 128 it starts byte - 128
        // literal indexes, cut short at the data's end.
        if (byte < 128) {
            std::int32_t index = sink.next();
            if (index < 0)
                break;
            sink.run(index, byte);
        } else {
            for (std::int32_t k = byte - 128; k > 0 && sink.hasByte(); --k)
                sink.put(sink.next());
        }
    }
}

// The alpha pass after the colours: a byte a gives the next pixel alpha a;
// 254 is followed by a count and a value for that many pixels.
void decodeAlpha(PixelSink& sink) {
    std::span<std::int32_t> out = sink.out();
    std::size_t at = 0;
    auto setAlpha = [&](std::int32_t alpha) {
        out[at] = static_cast<std::int32_t>((static_cast<std::uint32_t>(out[at]) & 0x00FFFFFFu) |
                                            (static_cast<std::uint32_t>(alpha) << 24));
        ++at;
    };
    // The pixel position restarts at 0 while the sink's read cursor carries on past the colour
    // bytes, so the alpha bytes must follow those bytes in the data.
    while (at < out.size() && sink.hasByte()) {
        std::int32_t alpha = sink.next();
        // Because 254 is the escape, alpha 254 itself can only be given as a run value.
        if (alpha != 254) {
            setAlpha(alpha);
            continue;
        }
        // A count or value past the data reads -1; a missing value ends the pass, and the pixels
        // left keep the alpha the colour pass gave them.
        std::int32_t count = sink.next();
        std::int32_t value = sink.next();
        if (value < 0)
            break;
        for (; count > 0 && at < out.size(); --count)
            setAlpha(value);
    }
}

// One byte a pixel: an index, or an alpha and an index in the bits of
// `indexBits`, the alpha placed at the top of the pixel's alpha.
void decodeIndexAlphaBytes(PixelSink& sink, std::int32_t indexBits) {
    std::span<std::int32_t> out = sink.out();
    const std::int32_t mask = (1 << indexBits) - 1;
    // The position follows the sink's write cursor, since each step puts exactly one pixel.
    for (std::size_t at = 0; at < out.size() && sink.hasByte(); ++at) {
        const std::int32_t byte = sink.next();
        sink.put(byte & mask);
        // With 8 index bits the palette's alpha stays. Otherwise the high bits replace it at the
        // top of the alpha, with the low alpha bits 0: with 5 index bits, byte 0xE3 is index 3 and
        // alpha 7 << 29 = 0xE0000000.
        if (indexBits < 8) {
            const auto alpha = static_cast<std::uint32_t>(byte >> indexBits) << (32 - (8 - indexBits));
            out[at] = static_cast<std::int32_t>((static_cast<std::uint32_t>(out[at]) & 0x00FFFFFFu) | alpha);
        }
    }
}

// Two bytes a pixel: its alpha, then its index.
void decodeAlphaIndexBytes(PixelSink& sink) {
    std::span<std::int32_t> out = sink.out();
    for (std::size_t at = 0; at < out.size() && sink.hasByte(); ++at) {
        const std::int32_t alpha = sink.next();
        const std::int32_t index = sink.next();
        // A lone alpha byte at the end stops the loop, and finish then zeroes that pixel.
        if (index < 0)
            break;
        sink.put(index);
        out[at] = static_cast<std::int32_t>((static_cast<std::uint32_t>(out[at]) & 0x00FFFFFFu) |
                                            (static_cast<std::uint32_t>(alpha) << 24));
    }
}

} // namespace

// Counts the bits of colours - 1, at least 1 and at most 31, doubling the mask alongside: 5
// colours gives v = 4, three shifts, bits 3 and mask 8 - 1 = 7. One colour skips the loop and
// gives (0, 0).
RunIndexLayout runIndexLayout(std::int32_t colours) {
    RunIndexLayout layout{1, 0};
    if (colours != 1) {
        std::uint32_t v = static_cast<std::uint32_t>(colours - 1);
        do {
            v >>= 1;
            layout.mask *= 2;
            ++layout.bits;
        } while (v != 0 && layout.bits < 31);
    }
    layout.mask -= 1;
    return layout;
}

// True only for the seven encodings decodePixels handles without a switch.
bool isKnownEncoding(std::int32_t encoding) {
    switch (encoding) {
    case pixel_encoding::kBits1:
    case pixel_encoding::kBits2:
    case pixel_encoding::kBits4:
    case pixel_encoding::kRuns:
    case pixel_encoding::kPixelsOrRuns:
    case pixel_encoding::kRunsOrLiterals:
    case pixel_encoding::kRunsOrLiteralsAlpha:
        return true;
    default:
        return false;
    }
}

// Each of those seven has its own configuration flag; any other encoding is false.
bool isGameEncodingOn(std::int32_t encoding) {
    const OrvelLibConfig& c = config();
    switch (encoding) {
    case pixel_encoding::kBits1:
        return c.USE_ENCODE_0200 != 0;
    case pixel_encoding::kBits2:
        return c.USE_ENCODE_0400 != 0;
    case pixel_encoding::kBits4:
        return c.USE_ENCODE_1600 != 0;
    case pixel_encoding::kRuns:
        return c.USE_ENCODE_64F0 != 0;
    case pixel_encoding::kPixelsOrRuns:
        return c.USE_ENCODE_27F1 != 0;
    case pixel_encoding::kRunsOrLiterals:
        return c.USE_ENCODE_56F2 != 0;
    case pixel_encoding::kRunsOrLiteralsAlpha:
        return c.USE_ENCODE_A256 != 0;
    default:
        return false;
    }
}

// The configuration is read only for an encoding that has a switch: the
// encodings of this game's data decode without a running game.
bool isSwitchedEncoding(std::int32_t encoding) {
    switch (encoding) {
    case pixel_encoding::kIndexBytes:
        return config().USE_ENCODE_5602 != 0;
    case pixel_encoding::kAlphaIndexBytes:
        return config().USE_ENCODE_A562 != 0;
    case pixel_encoding::kIndex5Alpha3:
        return config().USE_ENCODE_03A5 != 0;
    case pixel_encoding::kIndex3Alpha5:
        return config().USE_ENCODE_05A3 != 0;
    case pixel_encoding::kRunsAlpha:
        return config().USE_ENCODE_A640 != 0;
    case pixel_encoding::kPixelsOrRunsAlpha:
        return config().USE_ENCODE_A127 != 0;
    default:
        return false;
    }
}

bool decodePixels(std::int32_t encoding, RunIndexLayout runs, std::span<const std::uint8_t> data,
                  std::span<const std::int32_t> palette, std::span<std::int32_t> out) {
    PixelSink sink(data, palette, out);
    // A switched encoding whose flag is off goes on to the second switch, which decodes only the
    // fixed encodings and returns false for any other.
    if (isSwitchedEncoding(encoding)) {
        switch (encoding) {
        case pixel_encoding::kIndexBytes:
            decodeIndexAlphaBytes(sink, 8);
            break;
        case pixel_encoding::kAlphaIndexBytes:
            decodeAlphaIndexBytes(sink);
            break;
        case pixel_encoding::kIndex5Alpha3:
            decodeIndexAlphaBytes(sink, 5);
            break;
        case pixel_encoding::kIndex3Alpha5:
            decodeIndexAlphaBytes(sink, 3);
            break;
        case pixel_encoding::kRunsAlpha:
            decodeRuns(sink, runs);
            // finish runs before the alpha pass, so pixels the colour bytes never reached are 0
            // and can still take an alpha from that pass.
            sink.finish();
            decodeAlpha(sink);
            return true;
        default: // kPixelsOrRunsAlpha
            decodePixelsOrRuns(sink);
            sink.finish();
            decodeAlpha(sink);
            return true;
        }
        // These four decoders stop at the data's end, and finish zeroes whatever they left.
        sink.finish();
        return true;
    }
    switch (encoding) {
    case pixel_encoding::kBits1:
        decodePacked<1>(sink);
        break;
    case pixel_encoding::kBits2:
        decodePacked<2>(sink);
        break;
    case pixel_encoding::kBits4:
        decodePacked<4>(sink);
        break;
    case pixel_encoding::kRuns:
        decodeRuns(sink, runs);
        break;
    case pixel_encoding::kPixelsOrRuns:
        decodePixelsOrRuns(sink);
        break;
    case pixel_encoding::kRunsOrLiterals:
        decodeRunsOrLiterals(sink);
        break;
    case pixel_encoding::kRunsOrLiteralsAlpha:
        decodeRunsOrLiterals(sink);
        sink.finish();
        decodeAlpha(sink);
        return true;
    default:
        return false;
    }
    sink.finish();
    return true;
}

// Each 5-bit channel moves to the top of its byte with the low 3 bits 0, so 31 becomes 0xF8.
std::int32_t colourFrom1555(std::uint16_t value) {
    std::uint32_t red = (value >> 10) & 0x1F;
    std::uint32_t green = (value >> 5) & 0x1F;
    std::uint32_t blue = value & 0x1F;
    std::uint32_t colour = (red << 19) | (green << 11) | (blue << 3);
    // Opaque entries skip the key check, so opaque magenta stays 0xFFF800F8; transparent 0x7C1F
    // gives 0x00F800F8 and becomes the key.
    if (value & 0x8000)
        return static_cast<std::int32_t>(0xFF000000u | colour);
    return colour == 0x00F800F8u ? 0x00FF00FF : static_cast<std::int32_t>(colour);
}

} // namespace game
