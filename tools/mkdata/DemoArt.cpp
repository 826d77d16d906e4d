/*
 * Draws demo artwork in floating point and reduces it to paletted images. Coverage masks
 * (supersampled shapes, FreeType text, dilated outlines) are filled into an ArtCanvas with
 * unpremultiplied over-compositing. Helpers such as lettering, paintShape and tile stack several
 * fills (shadow, rim, gradient body) into one canvas. artPalette then builds a shared palette from
 * a set of canvases by median cut, with kKey at index 0. artImage maps each pixel to its nearest
 * non-key entry after a 4 x 4 ordered dither, and artSprite runs these steps in that order for all
 * frames.
 */
#include "tools/mkdata/DemoArt.h"

#include "host/text/FreeTypeText.h"
#include "tools/mkdata/DemoSet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace mkdata {

namespace {

constexpr int kSamples = kArtSamples;
// A 4 x 4 ordered-dither matrix, and how far (in colour steps) it moves a
// colour before the nearest palette colour is taken.
constexpr std::array<int, 16> kBayer = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
// The Bayer value 0..15 is centred to -7.5..7.5, divided by 16 and scaled by this spread, so each
// channel moves by at most about ±10.3.
constexpr float kDitherSpread = 22.f;

float channel(std::uint32_t colour, int shift) {
    return static_cast<float>((colour >> shift) & 0xFF);
}

// Rounds each channel to the nearest integer and clamps it to 0..255 before packing as 0xRRGGBB;
// 255.6 becomes 255 and -3 becomes 0.
std::uint32_t packed(float r, float g, float b) {
    const auto c = [](float v) { return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
    return (c(r) << 16) | (c(g) << 8) | c(b);
}

// The pixel's colour as it will show: blended over the matte when there is
// one, else its own colour.
std::array<float, 3> shown(const Rgba& p, std::optional<std::uint32_t> matte) {
    if (!matte)
        return {p.r, p.g, p.b};
    // With a matte, a channel of 40 at alpha 0.25 over a matte channel of 200 shows 40 * 0.25 +
    // 200 * 0.75 = 160.
    const float a = p.a;
    return {p.r * a + channel(*matte, 16) * (1 - a), p.g * a + channel(*matte, 8) * (1 - a),
            p.b * a + channel(*matte, 0) * (1 - a)};
}

// With a matte, almost any visible pixel counts, because it is blended with the matte colour;
// without one, alpha must reach 0.5. Pixels that fail become index 0 in artImage and are left out
// of artPalette.
bool opaqueEnough(const Rgba& p, std::optional<std::uint32_t> matte) {
    return matte ? p.a > 0.02f : p.a >= 0.5f;
}

} // namespace

// Tests kSamples x kSamples points at the sample centres inside each pixel and stores the fraction
// that hit. With 4 per axis, 6 hits out of 16 give 0.375.
Coverage shapeCoverage(int width, int height, const std::function<bool(double, double)>& inside) {
    Coverage mask{width, height, std::vector<float>(static_cast<std::size_t>(width * height))};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    hits += inside(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples) ? 1 : 0;
            mask.values[static_cast<std::size_t>(y * width + x)] =
                static_cast<float>(hits) / (kSamples * kSamples);
        }
    return mask;
}

// Renders the text white on black and uses each pixel's low byte as coverage. The width is at
// least 1, so an empty string still gives a mask, and the height falls back to `pixels` when the
// face has no metrics.
Coverage textCoverage(std::u16string_view text, int pixels, int lean, int pad) {
    host::FreeTypeText face(demoSansBoldFace(), pixels);
    const int width = std::max(face.measure(text), 1);
    const int height = face.metrics() ? face.metrics()->height : pixels;
    std::vector<std::uint32_t> glyphs(static_cast<std::size_t>(width * height));
    face.render(text, 0xFFFFFF, 0, glyphs, width, height);
    // lean is rows per pixel of slant: row y shifts right by (height - y) / lean. With height 30
    // and lean 6, the top row moves 5 and the bottom row 0, and slant reserves those 5 columns.
    const int slant = lean > 0 ? height / lean : 0;
    Coverage mask{width + slant + 2 * pad, height + 2 * pad, {}};
    mask.values.assign(static_cast<std::size_t>(mask.width * mask.height), 0.f);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int shift = lean > 0 ? (height - y) / lean : 0;
            mask.values[static_cast<std::size_t>((y + pad) * mask.width + x + pad + shift)] =
                static_cast<float>(glyphs[static_cast<std::size_t>(y * width + x)] & 0xFF) / 255.f;
        }
    return mask;
}

// Dilates a mask: each pixel takes the largest neighbour coverage times a weight that is 1 within
// radius - 0.5, 0 beyond radius + 0.5, and linear in between. With radius 2, offset (2, 1) is
// 2.236 away and weighs 0.264.
Coverage grown(const Coverage& mask, float radius) {
    Coverage out{mask.width, mask.height, std::vector<float>(mask.values.size())};
    const int reach = static_cast<int>(std::ceil(radius));
    const int side = 2 * reach + 1;
    // Each neighbour's weight, by its offset: neighbours at the rim count in
    // part, which keeps the grown edge smooth.
    std::vector<float> weights(static_cast<std::size_t>(side * side));
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
            weights[static_cast<std::size_t>((dy + reach) * side + dx + reach)] =
                std::clamp(radius + 0.5f - d, 0.f, 1.f);
        }
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) {
            float best = 0;
            // Stops scanning rows once the result reaches 1, since weights are clamped to at most
            // 1.
            for (int dy = -reach; dy <= reach && best < 1; ++dy) {
                const float* row = &weights[static_cast<std::size_t>((dy + reach) * side)];
                for (int dx = -reach; dx <= reach; ++dx)
                    best = std::max(best, mask.at(x + dx, y + dy) * row[dx + reach]);
            }
            out.values[static_cast<std::size_t>(y * mask.width + x)] = best;
        }
    return out;
}

bool insideRoundedRect(double x, double y, double x0, double y0, double x1, double y1, double r) {
    // cx and cy are how far the point reaches into the corner squares of side r. Both are non-zero
    // only in a corner, where the point must also lie within r of the corner circle's centre.
    // Elsewhere the test reduces to the rectangle bounds.
    const double cx = std::max({x0 + r - x, x - (x1 - r), 0.0});
    const double cy = std::max({y0 + r - y, y - (y1 - r), 0.0});
    return x >= x0 && x <= x1 && y >= y0 && y <= y1 && cx * cx + cy * cy <= r * r;
}

// inset shrinks the rectangle on every side, and radius applies to the shrunk rectangle.
Coverage roundedCoverage(int width, int height, double inset, double radius) {
    return shapeCoverage(width, height, [&](double x, double y) {
        return insideRoundedRect(x, y, inset, inset, width - inset, height - inset, radius);
    });
}

Rgba rgb(std::uint32_t colour, float alpha) {
    return {channel(colour, 16), channel(colour, 8), channel(colour, 0), alpha};
}

// t = 0 gives a and t = 1 gives b, per channel, with packed rounding and clamping. Halfway between
// 0x000000 and 0xFFFFFF is 127.5, which rounds to 0x808080.
std::uint32_t mixColour(std::uint32_t a, std::uint32_t b, double t) {
    const auto mix = [&](int shift) {
        return static_cast<float>(channel(a, shift) + (channel(b, shift) - channel(a, shift)) * t);
    };
    return packed(mix(16), mix(8), mix(0));
}

void ArtCanvas::fill(const Coverage& mask, int dx, int dy,
                     const std::function<std::uint32_t(int, int)>& colour, float alpha) {
    // Visits only the overlap of the canvas with the mask placed at (dx, dy); colour is asked for
    // in canvas coordinates, and alpha scales the mask.
    for (int y = std::max(dy, 0); y < std::min(dy + mask.height, m_height); ++y)
        for (int x = std::max(dx, 0); x < std::min(dx + mask.width, m_width); ++x) {
            const float cover = mask.at(x - dx, y - dy) * alpha;
            if (cover <= 0)
                continue;
            const Rgba top = rgb(colour(x, y), cover);
            Rgba& p = m_pixels[static_cast<std::size_t>(y * m_width + x)];
            // "Over" compositing, kept unpremultiplied.
            const float a = top.a + p.a * (1 - top.a);
            const auto blend = [&](float t, float b) { return (t * top.a + b * p.a * (1 - top.a)) / a; };
            p = {blend(top.r, p.r), blend(top.g, p.g), blend(top.b, p.b), a};
        }
}

std::vector<std::uint32_t> artPalette(const std::vector<const ArtCanvas*>& canvases, int colours,
                                      std::optional<std::uint32_t> matte) {
    using Colour = std::array<int, 3>;
    // Holds the shown colour of each qualifying pixel of every canvas, rounded to integers.
    std::vector<Colour> all;
    for (const ArtCanvas* canvas : canvases)
        for (int y = 0; y < canvas->height(); ++y)
            for (int x = 0; x < canvas->width(); ++x)
                if (const Rgba& p = canvas->at(x, y); opaqueEnough(p, matte)) {
                    const auto c = shown(p, matte);
                    all.push_back({static_cast<int>(std::lround(c[0])), static_cast<int>(std::lround(c[1])),
                                   static_cast<int>(std::lround(c[2]))});
                }
    // Median cut: split the box of the widest channel range at its median
    // until there are enough boxes; each box gives its mean.
    struct Box {
        std::size_t begin, end;
    };
    const auto range = [&](const Box& box, int& widest) {
        int best = -1;
        for (int c = 0; c < 3; ++c) {
            int lo = 255, hi = 0;
            for (std::size_t i = box.begin; i < box.end; ++i) {
                lo = std::min(lo, all[i][static_cast<std::size_t>(c)]);
                hi = std::max(hi, all[i][static_cast<std::size_t>(c)]);
            }
            if (hi - lo > best) {
                best = hi - lo;
                widest = c;
            }
        }
        return best;
    };
    std::vector<Box> boxes;
    if (!all.empty())
        boxes.push_back({0, all.size()});
    // Each round splits the box with the largest widest-channel range times entry count. Boxes
    // with one entry or zero range score 0 and are never split, so the loop can end with fewer
    // than `colours` boxes.
    while (static_cast<int>(boxes.size()) < colours) {
        std::size_t pick = boxes.size();
        long bestScore = 0;
        int bestChannel = 0;
        for (std::size_t b = 0; b < boxes.size(); ++b) {
            int c = 0;
            const long score =
                static_cast<long>(range(boxes[b], c)) * static_cast<long>(boxes[b].end - boxes[b].begin);
            if (boxes[b].end - boxes[b].begin > 1 && score > bestScore) {
                bestScore = score;
                pick = b;
                bestChannel = c;
            }
        }
        if (pick == boxes.size())
            break;
        const Box box = boxes[pick];
        const auto c = static_cast<std::size_t>(bestChannel);
        // Sorts only this box's index range by the chosen channel, so every other box's range
        // stays valid before splitting at the middle index.
        std::stable_sort(all.begin() + static_cast<long>(box.begin), all.begin() + static_cast<long>(box.end),
                         [c](const Colour& a, const Colour& b) { return a[c] < b[c]; });
        const std::size_t middle = box.begin + (box.end - box.begin) / 2;
        boxes[pick] = {box.begin, middle};
        boxes.push_back({middle, box.end});
    }
    // Index 0 is always kKey, and each box's mean follows with 0xFF in the top byte. With no
    // qualifying pixels, the palette holds only the key.
    std::vector<std::uint32_t> palette = {kKey};
    for (const Box& box : boxes) {
        std::array<double, 3> sum{};
        for (std::size_t i = box.begin; i < box.end; ++i)
            for (std::size_t c = 0; c < 3; ++c)
                sum[c] += all[i][c];
        const auto n = static_cast<double>(box.end - box.begin);
        palette.push_back(0xFF000000u | packed(static_cast<float>(sum[0] / n), static_cast<float>(sum[1] / n),
                                               static_cast<float>(sum[2] / n)));
    }
    return palette;
}

datakit::PaintedImage artImage(const ArtCanvas& canvas, const std::vector<std::uint32_t>& palette,
                               std::int16_t x, std::int16_t y, std::optional<std::uint32_t> matte) {
    return datakit::paintImage(
        x, y, static_cast<std::uint16_t>(canvas.width()), static_cast<std::uint16_t>(canvas.height()),
        [&](int px, int py) -> std::uint8_t {
            const Rgba& p = canvas.at(px, py);
            // Index 0 is used for pixels that are not opaque enough, and for every pixel when the
            // palette holds only the key.
            if (!opaqueEnough(p, matte) || palette.size() < 2)
                return 0;
            // The nudge is added equally to all three channels: at (0, 0), Bayer 0 gives (0 - 7.5)
            // / 16 * 22 ≈ -10.3; at (0, 1), Bayer 12 gives about +6.2.
            const float nudge =
                (static_cast<float>(kBayer[static_cast<std::size_t>((py % 4) * 4 + px % 4)]) - 7.5f) / 16.f *
                kDitherSpread;
            const auto c = shown(p, matte);
            std::size_t best = 1;
            float bestDistance = 1e30f;
            for (std::size_t i = 1; i < palette.size(); ++i) {
                const float dr = c[0] + nudge - channel(palette[i], 16);
                const float dg = c[1] + nudge - channel(palette[i], 8);
                const float db = c[2] + nudge - channel(palette[i], 0);
                // Squared distance weighted 3:4:2 for red, green and blue; the first, lowest index
                // wins ties.
                const float d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
                if (d < bestDistance) {
                    bestDistance = d;
                    best = i;
                }
            }
            return static_cast<std::uint8_t>(best);
        });
}

namespace {

// Even-odd ray casting: a ray to the right of the point toggles `inside` at each edge whose ends
// straddle y and whose crossing lies right of x. j starts at the last point, so the closing edge
// is included. The straddle test also keeps b[1] - a[1] non-zero, and an empty ring gives false.
bool insideRing(double x, double y, const std::array<double, 2>* points, std::size_t count) {
    bool inside = false;
    for (std::size_t i = 0, j = count - 1; i < count; j = i++) {
        const auto& a = points[i];
        const auto& b = points[j];
        if ((a[1] > y) != (b[1] > y) && x < (b[0] - a[0]) * (y - a[1]) / (b[1] - a[1]) + a[0])
            inside = !inside;
    }
    return inside;
}

// A star's ten corners as directions from its centre, the top first, then
// clockwise: outer and inner corners alternate.
constexpr int kStarCorners = 10;
// Computed once. Corner k lies at -90° + 36°k, so k = 0 is (0, -1), straight up when y grows
// downward.
const std::array<std::array<double, 2>, kStarCorners>& starDirections() {
    static const std::array<std::array<double, 2>, kStarCorners> s_directions = [] {
        std::array<std::array<double, 2>, kStarCorners> all{};
        for (int k = 0; k < kStarCorners; ++k) {
            const double a = -std::numbers::pi / 2 + k * std::numbers::pi / 5;
            all[static_cast<std::size_t>(k)] = {std::cos(a), std::sin(a)};
        }
        return all;
    }();
    return s_directions;
}

} // namespace

bool insidePolygon(double x, double y, const std::vector<std::array<double, 2>>& points) {
    return insideRing(x, y, points.data(), points.size());
}

bool insidePolygon(double x, double y, std::initializer_list<std::array<double, 2>> points) {
    return insideRing(x, y, points.begin(), points.size());
}

bool insideStar(double x, double y, double cx, double cy, double outer, double inner) {
    const auto& directions = starDirections();
    std::array<std::array<double, 2>, kStarCorners> points;
    for (std::size_t k = 0; k < points.size(); ++k) {
        // Even corners take the outer radius and odd corners the inner one.
        const double r = k % 2 ? inner : outer;
        points[k] = {cx + r * directions[k][0], cy + r * directions[k][1]};
    }
    return insideRing(x, y, points.data(), points.size());
}

ArtCanvas lettering(std::u16string_view text, int pixels, std::uint32_t top, std::uint32_t bottom,
                    int outline, int shadow, std::uint32_t ink) {
    // pad leaves room on every side for the outline and the shadow offset, so neither is clipped.
    const int pad = outline + shadow + 1;
    const Coverage glyphs = textCoverage(text, pixels, 6, pad);
    const Coverage rim = grown(glyphs, static_cast<float>(outline));
    ArtCanvas canvas(glyphs.width, glyphs.height);
    // Layers in order: the outline in black at 0.9 offset by `shadow`, the outline in ink, then
    // the glyphs with a vertical gradient.
    canvas.fill(rim, shadow, shadow, 0x000000, 0.9f);
    canvas.fill(rim, 0, 0, ink);
    // The ink of a glyph runs from about a fifth of the face's height to its
    // baseline; the gradient spans that.
    const double from = pad + pixels * 0.2, to = pad + pixels * 1.05;
    canvas.fill(glyphs, 0, 0, [&](int, int y) {
        const double t = std::clamp((y - from) / (to - from), 0.0, 1.0);
        const std::uint32_t c = mixColour(top, bottom, t);
        // The upper part of the gradient is lightened toward white, by 35% at t = 0 fading to none
        // at t = 0.38; t = 0.19 mixes in 17.5% white.
        return t < 0.38 ? mixColour(c, 0xFFFFFF, 0.35 * (1 - t / 0.38)) : c;
    });
    return canvas;
}

void paintShape(ArtCanvas& canvas, const std::function<bool(double, double)>& inside, std::uint32_t fill,
                float outline, std::uint32_t ink) {
    const Coverage shape = shapeCoverage(canvas.width(), canvas.height(), inside);
    // The shape grown by `outline` is filled in ink first; the shape itself then covers it, so
    // only the rim stays visible.
    canvas.fill(grown(shape, outline), 0, 0, ink);
    const int h = canvas.height();
    canvas.fill(shape, 0, 0,
                [&](int, int y) { return mixColour(mixColour(fill, 0xFFFFFF, 0.45), fill, y / (0.7 * h)); });
}

ArtCanvas tile(int width, int height, std::uint32_t top, std::uint32_t bottom, double radius) {
    ArtCanvas canvas(width, height);
    // Each inner radius shrinks by its inset, so the nested curves stay concentric.
    const auto body = [&](double inset) { return roundedCoverage(width, height, inset, radius - inset); };
    // Three nested rounded rectangles: a near-black border, a light-to-grey bevel inset 2, and the
    // top-to-bottom body inset 4.
    canvas.fill(body(0), 0, 0, 0x101018);
    canvas.fill(body(2), 0, 0, [&](int, int y) { return mixColour(0xE8EEF8, 0x58606C, y / double(height)); });
    canvas.fill(body(4), 0, 0, [&](int, int y) { return mixColour(top, bottom, y / double(height)); });
    return canvas;
}

std::uint32_t colourOf(const Rgba& p) {
    // Packs the rounded channels as 0xRRGGBB and drops alpha.
    return (static_cast<std::uint32_t>(std::lround(p.r)) << 16) |
           (static_cast<std::uint32_t>(std::lround(p.g)) << 8) | static_cast<std::uint32_t>(std::lround(p.b));
}

// Copies the part one pixel at a time through fill, so each pixel is composited with its own
// alpha. mirror reads the part's columns right to left, and transparent pixels are skipped.
void stamp(ArtCanvas& canvas, const ArtCanvas& part, int left, int top, bool mirror) {
    for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x)
            if (const Rgba& p = part.at(mirror ? part.width() - 1 - x : x, y); p.a > 0)
                canvas.fill(Coverage{1, 1, {p.a}}, left + x, top + y, colourOf(p));
}

ArtPiece centred(ArtCanvas canvas, int dx, int dy) {
    // Puts the canvas centre at (dx, dy): a 31 x 20 canvas with dx = dy = 0 gets x = -15 and y =
    // -10.
    const auto x = static_cast<std::int16_t>(-canvas.width() / 2 + dx);
    const auto y = static_cast<std::int16_t>(-canvas.height() / 2 + dy);
    return {std::move(canvas), x, y};
}

datakit::PaintedSprite artSprite(const std::vector<std::vector<ArtPiece>>& frames, int colours) {
    std::vector<const ArtCanvas*> all;
    for (const auto& frame : frames)
        for (const ArtPiece& piece : frame)
            all.push_back(&piece.canvas);
    datakit::PaintedSprite s;
    // One palette is built from every piece of every frame, so all frames share the same indices.
    // It is set as both of the sprite's palettes, and each piece keeps its offsets.
    const std::vector<std::uint32_t> palette = artPalette(all, colours);
    s.palettes = {palette, palette};
    for (const auto& frame : frames) {
        datakit::PaintedFrame out;
        for (const ArtPiece& piece : frame)
            out.images.push_back(artImage(piece.canvas, palette, piece.x, piece.y));
        s.frames.push_back(std::move(out));
    }
    return s;
}

} // namespace mkdata
