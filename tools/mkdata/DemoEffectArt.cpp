// The race's effects, painted: the item box floating over the road, the
// smoke of a thrown object's trail, the path marker over a car set back on
// the road, the held items and the glowing trail of an aimed object, the
// strike's crackle around a struck car, the dust, sparks and burst left on
// the track, the stop-and-go lights, the nitro flames at the exhausts, the
// boost's shock ring, the slipstream's wind streaks, the weather's
// snowflakes, raindrops and mist, and the guided race's hints. Each sprite
// has the frames and animations its painters draw, laid about the point
// they draw it from (game/framework/RaceSceneFrames.h, HudFrames.h).
//
// Smoke, glow, wind and weather are soft: painted with coverage that fades
// at their edges, and kept in palettes whose colours carry their own alpha
// (a median cut over colour and alpha together, mapped with an ordered
// dither), which the race's painters blend. The loads that take palette 0's
// alpha from palette 1's red (the weather) find it there; the nitro's
// palette 1 is its recoloured flame. Everything is arithmetic on fixed
// inputs: the same calls give the same bytes.

#include "game/framework/HudFrames.h"
#include "game/framework/RaceSceneFrames.h"
#include "tools/mkdata/DemoArt.h"
#include "tools/mkdata/DemoSet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <numbers>
#include <string>

namespace mkdata {

namespace {

using datakit::PaintedSprite;
using EffectFrame = std::vector<ArtPiece>;

constexpr double kFxPi = std::numbers::pi;

// The race's effects lying on the track play their sprite's first
// animation, once, over 4.2 s (the aimed object's trail over 5 s).
constexpr std::uint8_t kTrackEffectAnimation = 0;

// --- Soft painting -----------------------------------------------------------

// A well-mixed 32-bit hash, and from it a number in [0, 1).
std::uint32_t fxHash(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

double fxRandom(std::uint32_t seed, std::uint32_t i) {
    return fxHash(seed * 0x9E3779B9u + i * 0x85EBCA6Bu + 0x632BE5ABu) / 4294967296.0;
}

double fxSmooth(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Smooth value noise in [0, 1), repeating every `period` cells across.
double fxNoise(double x, double y, int period, std::uint32_t seed) {
    const double fx = std::floor(x), fy = std::floor(y);
    const auto ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const auto at = [&](int i, int j) {
        const auto wrapped = static_cast<std::uint32_t>(((i % period) + period) % period);
        return fxRandom(seed, wrapped * 7919u + static_cast<std::uint32_t>(j) * 104729u);
    };
    const double tx = fxSmooth(x - fx), ty = fxSmooth(y - fy);
    const double top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * tx;
    const double bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * tx;
    return top + (bottom - top) * ty;
}

// Three octaves of it, in [0, 1).
double fxCloud(double x, double y, int period, std::uint32_t seed) {
    return (4 * fxNoise(x, y, period, seed) + 2 * fxNoise(2 * x, 2 * y, 2 * period, seed + 1) +
            fxNoise(4 * x, 4 * y, 4 * period, seed + 2)) /
           7;
}

// A mask whose value at each pixel's centre is `alpha(x, y)`, cut to 0..1.
Coverage fxField(int width, int height, const std::function<double(double, double)>& alpha) {
    Coverage mask{width, height, std::vector<float>(static_cast<std::size_t>(width * height))};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            mask.values[static_cast<std::size_t>(y * width + x)] =
                static_cast<float>(std::clamp(alpha(x + 0.5, y + 0.5), 0.0, 1.0));
    return mask;
}

// A disc at (cx, cy) of radius r that fades from `core` at its centre to
// nothing at its rim, the fall-off steeper with `hardness`.
double fxGlow(double x, double y, double cx, double cy, double r, double hardness = 1) {
    const double d = std::hypot(x - cx, y - cy) / r;
    return d >= 1 ? 0 : std::pow(1 - d, hardness);
}

// The distance from (x, y) to the segment from a to b.
double fxSegmentDistance(double x, double y, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    const double length = dx * dx + dy * dy;
    const double t = length > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / length, 0.0, 1.0) : 0.0;
    return std::hypot(x - ax - t * dx, y - ay - t * dy);
}

// A canvas and the point in it that is the frame's origin.
struct FxCanvas {
    ArtCanvas canvas;
    int originX, originY;
    FxCanvas(int width, int height, int ox, int oy)
        : canvas(width, height)
        , originX(ox)
        , originY(oy) {}
    // Lays `alpha(x, y)` of `colour(x, y)` over the canvas, both taking
    // coordinates from the origin.
    void paint(const std::function<double(double, double)>& alpha,
               const std::function<std::uint32_t(double, double)>& colour, float strength = 1.f) {
        const double ox = originX, oy = originY;
        canvas.fill(
            fxField(canvas.width(), canvas.height(),
                    [&](double x, double y) { return alpha(x - ox, y - oy); }),
            0, 0, [&](int x, int y) { return colour(x + 0.5 - ox, y + 0.5 - oy); }, strength);
    }
    void paint(const std::function<double(double, double)>& alpha, std::uint32_t colour,
               float strength = 1.f) {
        paint(
            alpha, [colour](double, double) { return colour; }, strength);
    }
    // A shape with smooth edges (`inside` sampled 4 x 4 times a pixel).
    void shape(const std::function<bool(double, double)>& inside,
               const std::function<std::uint32_t(double, double)>& colour, float strength = 1.f) {
        const double ox = originX, oy = originY;
        canvas.fill(
            shapeCoverage(canvas.width(), canvas.height(),
                          [&](double x, double y) { return inside(x - ox, y - oy); }),
            0, 0, [&](int x, int y) { return colour(x + 0.5 - ox, y + 0.5 - oy); }, strength);
    }
};

// The canvas cut to what it covers, placed at its offset from the origin.
ArtPiece fxPiece(const FxCanvas& c) {
    const ArtCanvas& canvas = c.canvas;
    int x0 = canvas.width(), y0 = canvas.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (canvas.at(x, y).a >= 0.03f) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 < 0)
        x0 = y0 = x1 = y1 = 0;
    ArtCanvas cut(x1 - x0 + 1, y1 - y0 + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (const Rgba& p = canvas.at(x, y); p.a > 0)
                cut.fill(Coverage{1, 1, {p.a}}, x - x0, y - y0, colourOf(p));
    return {std::move(cut), static_cast<std::int16_t>(x0 - c.originX),
            static_cast<std::int16_t>(y0 - c.originY)};
}

// --- Translucent palettes ----------------------------------------------------

// What a sprite's palette 1 holds: a copy of palette 0; its alpha map (each
// colour's red is palette 0's alpha there, for the loads that restore it);
// or palette 0 with red and blue exchanged (a recoloured look).
enum class SecondPalette { Copy, AlphaMap, Swapped };

// A 4 x 4 ordered dither, from -0.5 to 0.5.
double fxDither(int x, int y) {
    static constexpr std::array<int, 16> kOrder = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};
    return (kOrder[static_cast<std::size_t>((y & 3) * 4 + (x & 3))] - 7.5) / 16;
}

// Pixels less covered than this are left out.
constexpr double kFxFaintest = 10;

// How far apart two colours with alpha are, for the palette's cut and its
// mapping: alpha counts for more than colour, so soft edges fade evenly.
using FxColour = std::array<double, 4>;
double fxDistance(const FxColour& a, const FxColour& b) {
    const auto d = [&](std::size_t c) { return a[c] - b[c]; };
    return 3 * d(0) * d(0) + 4 * d(1) * d(1) + 2 * d(2) * d(2) + 5 * d(3) * d(3);
}

// A sprite of `frames` in one palette of at most `colours` colours that
// carry alpha: the key, then colours found by a median cut over every
// covered pixel's colour and alpha (each box scored by its spread and the
// root of its count, so that small bright cores keep colours of their
// own), refined by a few rounds of moving each colour to the mean of the
// pixels nearest it. Pixels map onto it through an ordered dither that
// moves colour and alpha by up to `dither` steps. The colours of `keep`
// (0xAARRGGBB) are among the palette's as they are: the few that a small
// part must show exactly.
PaintedSprite fxSprite(const std::vector<EffectFrame>& frames, SecondPalette second, int colours = 15,
                       double dither = 14, std::initializer_list<std::uint32_t> keep = {}) {
    using Sample = std::array<int, 4>;
    std::vector<Sample> all;
    for (const EffectFrame& frame : frames)
        for (const ArtPiece& piece : frame)
            for (int y = 0; y < piece.canvas.height(); ++y)
                for (int x = 0; x < piece.canvas.width(); ++x)
                    if (const Rgba& p = piece.canvas.at(x, y); p.a * 255 >= kFxFaintest)
                        all.push_back({static_cast<int>(std::lround(p.r)), static_cast<int>(std::lround(p.g)),
                                       static_cast<int>(std::lround(p.b)),
                                       static_cast<int>(std::lround(p.a * 255))});
    constexpr std::array<double, 4> kWeights = {1.0, 1.2, 0.8, 1.4};
    struct Box {
        std::size_t begin, end;
    };
    const auto widest = [&](const Box& box, std::size_t& channel) {
        double best = -1;
        for (std::size_t c = 0; c < 4; ++c) {
            int lo = 255, hi = 0;
            for (std::size_t i = box.begin; i < box.end; ++i) {
                lo = std::min(lo, all[i][c]);
                hi = std::max(hi, all[i][c]);
            }
            if ((hi - lo) * kWeights[c] > best) {
                best = (hi - lo) * kWeights[c];
                channel = c;
            }
        }
        return best;
    };
    std::vector<Box> boxes;
    if (!all.empty())
        boxes.push_back({0, all.size()});
    const int cut = colours - static_cast<int>(keep.size());
    while (static_cast<int>(boxes.size()) < cut) {
        std::size_t pick = boxes.size(), channel = 0;
        double bestScore = 0;
        for (std::size_t b = 0; b < boxes.size(); ++b) {
            std::size_t c = 0;
            const double score =
                widest(boxes[b], c) * std::sqrt(static_cast<double>(boxes[b].end - boxes[b].begin));
            if (boxes[b].end - boxes[b].begin > 1 && score > bestScore) {
                bestScore = score;
                pick = b;
                channel = c;
            }
        }
        if (pick == boxes.size())
            break;
        const Box box = boxes[pick];
        std::stable_sort(all.begin() + static_cast<long>(box.begin), all.begin() + static_cast<long>(box.end),
                         [channel](const Sample& a, const Sample& b) { return a[channel] < b[channel]; });
        const std::size_t middle = box.begin + (box.end - box.begin) / 2;
        boxes[pick] = {box.begin, middle};
        boxes.push_back({middle, box.end});
    }
    std::vector<FxColour> means;
    for (const Box& box : boxes) {
        FxColour sum{};
        for (std::size_t i = box.begin; i < box.end; ++i)
            for (std::size_t c = 0; c < 4; ++c)
                sum[c] += all[i][c];
        for (double& v : sum)
            v /= static_cast<double>(box.end - box.begin);
        means.push_back(sum);
    }
    for (std::uint32_t c : keep)
        means.push_back({double(c >> 16 & 0xFF), double(c >> 8 & 0xFF), double(c & 0xFF), double(c >> 24)});
    const std::size_t moving = means.size() - keep.size();
    const auto nearest = [&](const FxColour& colour) {
        std::size_t best = 0;
        double bestDistance = 1e300;
        for (std::size_t i = 0; i < means.size(); ++i)
            if (const double d = fxDistance(colour, means[i]); d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        return best;
    };
    constexpr int kRounds = 6;
    for (int round = 0; round < kRounds; ++round) {
        // Per colour: the sums of its pixels' channels, and their count.
        std::vector<std::array<double, 5>> sums(means.size());
        for (const Sample& sample : all) {
            const FxColour colour = {double(sample[0]), double(sample[1]), double(sample[2]),
                                     double(sample[3])};
            std::array<double, 5>& sum = sums[nearest(colour)];
            for (std::size_t c = 0; c < 4; ++c)
                sum[c] += colour[c];
            sum[4] += 1;
        }
        for (std::size_t i = 0; i < moving; ++i)
            if (sums[i][4] > 0)
                for (std::size_t c = 0; c < 4; ++c)
                    means[i][c] = sums[i][c] / sums[i][4];
    }
    std::vector<std::uint32_t> palette = {kKey};
    const auto byte = [](double v) {
        return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L));
    };
    for (FxColour& mean : means) {
        if (mean[3] >= 236)
            mean[3] = 255;
        palette.push_back(byte(mean[3]) << 24 | byte(mean[0]) << 16 | byte(mean[1]) << 8 | byte(mean[2]));
    }
    PaintedSprite s;
    std::vector<std::uint32_t> next = palette;
    for (std::size_t i = 1; i < next.size(); ++i) {
        const std::uint32_t c = palette[i], alpha = c >> 24;
        if (second == SecondPalette::AlphaMap)
            next[i] = 0xFF000000u | alpha << 16 | alpha << 8 | alpha;
        else if (second == SecondPalette::Swapped)
            next[i] = (c & 0xFF00FF00u) | (c >> 16 & 0xFF) | (c & 0xFF) << 16;
    }
    s.palettes = {palette, next};
    for (const EffectFrame& frame : frames) {
        datakit::PaintedFrame out;
        for (const ArtPiece& piece : frame)
            out.images.push_back(datakit::paintImage(
                piece.x, piece.y, static_cast<std::uint16_t>(piece.canvas.width()),
                static_cast<std::uint16_t>(piece.canvas.height()), [&](int x, int y) -> std::uint8_t {
                    const Rgba& p = piece.canvas.at(x, y);
                    const double nudge = fxDither(x, y) * dither;
                    const double alpha = p.a * 255 + nudge * 1.2;
                    if (alpha < kFxFaintest || means.empty())
                        return 0;
                    return static_cast<std::uint8_t>(
                        nearest({p.r + nudge, p.g + nudge, p.b + nudge, p.a >= 0.99f ? 255.0 : alpha}) + 1);
                }));
        s.frames.push_back(std::move(out));
    }
    return s;
}

// The piece with every pixel made whole or left out, by its coverage
// through the ordered dither: what the race draws pre-zoomed is scaled as
// pictures that keep no part-covered pixel, so a soft shadow becomes a
// stipple and an edge a clean step.
ArtPiece fxSolid(const ArtPiece& piece) {
    ArtCanvas solid(piece.canvas.width(), piece.canvas.height());
    for (int y = 0; y < solid.height(); ++y)
        for (int x = 0; x < solid.width(); ++x)
            if (const Rgba& p = piece.canvas.at(x, y); p.a + fxDither(x, y) * 0.9 >= 0.5)
                solid.fill(Coverage{1, 1, {1.f}}, x, y, colourOf(p));
    return {std::move(solid), piece.x, piece.y};
}

std::vector<std::uint8_t> fxRun(int first, int count) {
    std::vector<std::uint8_t> frames;
    for (int f = first; f < first + count; ++f)
        frames.push_back(static_cast<std::uint8_t>(f));
    return frames;
}

// --- Smoke, fire and sparks --------------------------------------------------

// A puff of smoke centred on (cx, cy) of radius r: a few overlapping lumps
// with a ragged rim, lit from the upper left, at most `density` opaque.
void fxPuff(FxCanvas& c, double cx, double cy, double r, double density, std::uint32_t light,
            std::uint32_t shade, std::uint32_t seed) {
    // A body with lumps to its left, its right and on top, each turned a
    // little at random: a cloud on a broad base.
    const int lumps = 4;
    static constexpr double kLumpAngles[lumps] = {0, kFxPi, 0, -kFxPi / 2};
    std::array<std::array<double, 3>, lumps> parts{};
    for (int k = 0; k < lumps; ++k) {
        const double a = kLumpAngles[k] + (fxRandom(seed, static_cast<std::uint32_t>(k)) - 0.5) * 0.9;
        const double spread = k == 0 ? 0 : 0.5 * r;
        parts[static_cast<std::size_t>(k)] = {cx + spread * std::cos(a), cy + spread * std::sin(a) * 0.8,
                                              r * (k == 0 ? 0.8 : 0.55 + 0.15 * fxRandom(seed, 10u + k))};
    }
    c.paint(
        [&](double x, double y) {
            double body = 0;
            for (const auto& p : parts)
                body = std::max(body, fxGlow(x, y, p[0], p[1], p[2], 0.6));
            const double grain = fxCloud((x - cx) / 5 + 11, (y - cy) / 5 + 7, 64, seed);
            return std::clamp(body * 1.6 - 0.35 + (grain - 0.5) * 0.7, 0.0, 1.0) * density;
        },
        [&](double x, double y) {
            const double t = std::clamp(((x - cx) * 0.4 + (y - cy)) / (2 * r) + 0.5, 0.0, 1.0);
            return mixColour(light, shade, t);
        });
}

// A spark: a short streak from (x0, y0) to (x1, y1), white at its head
// fading through `hot` to nothing at its tail.
void fxStreak(FxCanvas& c, double x0, double y0, double x1, double y1, double width, std::uint32_t hot,
              double strength = 1) {
    c.paint(
        [&](double x, double y) {
            const double d = fxSegmentDistance(x, y, x0, y0, x1, y1);
            const double along = std::clamp(((x - x0) * (x1 - x0) + (y - y0) * (y1 - y0)) /
                                                std::max(1e-6, (x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0)),
                                            0.0, 1.0);
            return std::clamp(width - d + 0.5, 0.0, 1.0) * (0.25 + 0.75 * along) * strength;
        },
        [&](double x, double y) {
            const double along = std::clamp(
                std::hypot(x - x1, y - y1) / std::max(1.0, std::hypot(x1 - x0, y1 - y0)), 0.0, 1.0);
            return mixColour(0xFFFFF0, hot, std::min(1.0, along * 1.6));
        });
}

// A four-pointed glint at (cx, cy): a soft glow and two thin crossed rays.
void fxGlint(FxCanvas& c, double cx, double cy, double size, std::uint32_t glow, double strength = 1) {
    c.paint([&](double x, double y) { return 0.7 * fxGlow(x, y, cx, cy, size * 0.55, 1.5) * strength; },
            glow);
    c.paint(
        [&](double x, double y) {
            const double dx = std::fabs(x - cx), dy = std::fabs(y - cy);
            const double ray =
                std::max(std::clamp(1 - dy / 1.1, 0.0, 1.0) * std::clamp(1 - dx / size, 0.0, 1.0),
                         std::clamp(1 - dx / 1.1, 0.0, 1.0) * std::clamp(1 - dy / size, 0.0, 1.0));
            return ray * strength;
        },
        [&](double x, double y) {
            return mixColour(0xFFFFFF, glow, std::min(1.0, std::hypot(x - cx, y - cy) / size));
        });
}

// Fire by its heat, 0 (a dark red rim) to 1 (white-hot).
std::uint32_t fxFireColour(double heat) {
    static constexpr std::array<std::uint32_t, 5> kRamp = {0x701408, 0xD83410, 0xFF8C18, 0xFFD848, 0xFFFCE0};
    const double at = std::clamp(heat, 0.0, 1.0) * (kRamp.size() - 1);
    const auto i = std::min(static_cast<std::size_t>(at), kRamp.size() - 2);
    return mixColour(kRamp[i], kRamp[i + 1], at - static_cast<double>(i));
}

// --- The item box ------------------------------------------------------------

// The item box, drawn from its point on the road: a gold box with a "?"
// on every side, turning a quarter about its upright and bobbing once
// along its animation (which the race loops every 2 s), over its shadow.
PaintedSprite itemBox() {
    constexpr int kFrames = 8;
    constexpr double kHalf = 12.5, kTilt = 0.42;
    const Coverage mark = textCoverage(u"?", 30, 0, 3);
    const Coverage rim = grown(mark, 2.2f);
    const auto sample = [](const Coverage& m, double u, double v) {
        // u, v in -1..1 across the face's inner panel.
        const double x = (u * 0.5 + 0.5) * m.width, y = (v * 0.5 + 0.5) * m.height;
        return m.at(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
    };
    std::vector<EffectFrame> frames;
    for (int f = 0; f < kFrames; ++f) {
        const double turn = (f + 0.5) * (kFxPi / 2) / kFrames;
        const double lift = 9 + 3 * std::sin(2 * kFxPi * f / kFrames);
        FxCanvas c(56, 72, 28, 64);
        // The shadow on the road, smaller while the box rides higher.
        const double shadow = 14 - (lift - 9) * 0.6;
        c.paint([&](double x, double y) { return 0.45 * fxGlow(x, y * 3.2, 0, 0, shadow, 0.8); }, 0x101010);
        // The box: faces as parallelograms of the turned, tilted cube.
        const double ct = std::cos(turn), st = std::sin(turn), cp = std::cos(kTilt), sp = std::sin(kTilt);
        const auto view = [&](std::array<double, 3> p) {
            const double x = p[0] * ct + p[2] * st, z = -p[0] * st + p[2] * ct;
            return std::array<double, 3>{x, p[1] * cp - z * sp, p[1] * sp + z * cp};
        };
        struct Face {
            std::array<double, 3> normal, u, v;
        };
        const Face faces[] = {{{0, 0, 1}, {1, 0, 0}, {0, -1, 0}},
                              {{1, 0, 0}, {0, 0, -1}, {0, -1, 0}},
                              {{0, 0, -1}, {-1, 0, 0}, {0, -1, 0}},
                              {{-1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
                              {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}};
        const double centreY = -(lift + kHalf * (cp + sp));
        constexpr int kSub = 4;
        const ArtCanvas& canvas = c.canvas;
        ArtCanvas box(canvas.width(), canvas.height());
        for (int py = 0; py < canvas.height(); ++py)
            for (int px = 0; px < canvas.width(); ++px) {
                double r = 0, g = 0, b = 0, hits = 0;
                for (int sy = 0; sy < kSub; ++sy)
                    for (int sx = 0; sx < kSub; ++sx) {
                        const double x = px - c.originX + (sx + 0.5) / kSub;
                        const double y = py - c.originY + (sy + 0.5) / kSub - centreY;
                        for (const Face& face : faces) {
                            const auto n = view(face.normal);
                            if (n[2] <= 0.02)
                                continue;
                            const auto o = view(
                                {face.normal[0] * kHalf, face.normal[1] * kHalf, face.normal[2] * kHalf});
                            const auto eu = view({face.u[0] * kHalf, face.u[1] * kHalf, face.u[2] * kHalf});
                            const auto ev = view({face.v[0] * kHalf, face.v[1] * kHalf, face.v[2] * kHalf});
                            // Screen y runs down: the view's y is up.
                            const double ax = eu[0], ay = -eu[1], bx = ev[0], by = -ev[1];
                            const double det = ax * by - bx * ay;
                            if (std::fabs(det) < 1e-6)
                                continue;
                            const double qx = x - o[0], qy = y + o[1];
                            const double u = (qx * by - bx * qy) / det, v = (ax * qy - qx * ay) / det;
                            if (std::fabs(u) > 1 || std::fabs(v) > 1)
                                continue;
                            const double light =
                                std::clamp(0.55 + 0.5 * (n[0] * -0.45 + n[1] * 0.75 + n[2] * 0.5), 0.45, 1.1);
                            std::uint32_t colour = mixColour(0xFFD84A, 0xF08C12, (v + 1) / 2);
                            const double edge = std::max(std::fabs(u), std::fabs(v));
                            if (edge > 0.93)
                                colour = 0x6A3206;
                            else if (edge > 0.76)
                                colour = mixColour(0xFFF4C0, 0xFFC040, (v + 1) / 2);
                            // The body takes the light; the mark stays
                            // bright on every side.
                            const auto lit = [&](int shift) {
                                return std::min(255.0, ((colour >> shift) & 0xFF) * light);
                            };
                            colour = static_cast<std::uint32_t>(lit(16)) << 16 |
                                     static_cast<std::uint32_t>(lit(8)) << 8 |
                                     static_cast<std::uint32_t>(lit(0));
                            if (edge <= 0.76 && face.normal[1] == 0) {
                                const double inner = sample(mark, u / 0.74, v / 0.74);
                                const double outline = sample(rim, u / 0.74, v / 0.74);
                                if (outline > 0.5)
                                    colour = mixColour(colour, 0x5A2804, outline);
                                if (inner > 0.05)
                                    colour = mixColour(colour, 0xFFFFFF, inner);
                            }
                            const auto shade = [&](int shift) { return double((colour >> shift) & 0xFF); };
                            r += shade(16);
                            g += shade(8);
                            b += shade(0);
                            hits += 1;
                            break;
                        }
                    }
                if (hits > 0) {
                    const auto channel = [&](double v) {
                        return static_cast<std::uint32_t>(std::clamp(std::lround(v / hits), 0L, 255L));
                    };
                    box.fill(Coverage{1, 1, {static_cast<float>(hits / (kSub * kSub))}}, px, py,
                             channel(r) << 16 | channel(g) << 8 | channel(b));
                }
            }
        stamp(c.canvas, box, 0, 0);
        // A glint that runs over the box's top corner as it turns.
        fxGlint(c, -kHalf * 1.1 + 2.6 * f, centreY - kHalf * 1.05, 5.5, 0xFFF0A0, 0.9);
        frames.push_back({fxSolid(fxPiece(c))});
    }
    PaintedSprite s = fxSprite(frames, SecondPalette::Copy, 15, 8, {0xFFFFFFFF, 0xFF5A2804});
    static_assert(game::kItemBoxAnim == 0);
    s.anims = {fxRun(0, kFrames)};
    return s;
}

// --- Trails on the track -----------------------------------------------------

// A thrown object's trail: a puff of smoke on its track that swells, lifts
// and thins away, played once from its point on the road.
PaintedSprite thrownTrail() {
    constexpr int kFrames = 8;
    std::vector<EffectFrame> frames;
    for (int f = 0; f < kFrames; ++f) {
        const double t = f / (kFrames - 1.0);
        const double r = 10 + 14 * std::sqrt(t);
        FxCanvas c(80, 84, 40, 64);
        fxPuff(c, 0, -r * 0.8 - 12 * t, r, 0.92 - 0.78 * t, mixColour(0xFFFFFF, 0xE8E4DC, t),
               mixColour(0x8A8C96, 0xA8A8B0, t), 17u + static_cast<std::uint32_t>(f));
        // Fresh smoke is still warm from the object that laid it.
        if (f < 2)
            c.paint([&](double x,
                        double y) { return (0.55 - 0.25 * f) * fxGlow(x, y, 0, -r * 0.6, r * 0.6, 1.2); },
                    0xFFC870);
        frames.push_back({fxPiece(c)});
    }
    PaintedSprite s = fxSprite(frames, SecondPalette::Copy);
    s.anims = {fxRun(0, kFrames)};
    return s;
}

// The held items' sprite: the aimed object's trail (frames 0 to 7, its
// first animation: a hot red-orange spark that cools to a violet wisp), a
// spiked mine, its lamp dark (frame 8) and lit (frame 9, the picture of a
// held item), which the other animations blink.
PaintedSprite heldItems() {
    constexpr int kTrailFrames = 8;
    static_assert(game::kHeldItemFrame == kTrailFrames + 1);
    std::vector<EffectFrame> frames;
    for (int f = 0; f < kTrailFrames; ++f) {
        const double t = f / (kTrailFrames - 1.0);
        FxCanvas c(72, 76, 36, 56);
        const double cy = -10 - 16 * t;
        if (f >= 2) {
            const double r = 8 + 12 * t;
            c.paint(
                [&](double x, double y) {
                    const double grain = fxCloud(x / 4 + 3, y / 4 + 5 + f, 64, 41);
                    return std::clamp(fxGlow(x, y, 0, cy, r, 0.7) * 1.3 - 0.2 + (grain - 0.5) * 0.6, 0.0,
                                      1.0) *
                           (0.85 - 0.7 * t);
                },
                [&](double, double y) {
                    return mixColour(mixColour(0xFF7040, 0xB070D0, t), 0x604070, (y - cy) / 30 + 0.4);
                });
        }
        const double heat = 1 - t;
        if (heat > 0.25) {
            c.paint([&](double x, double y) { return heat * fxGlow(x, y, 0, cy, 9 + 11 * heat, 1.2); },
                    mixColour(0xFF3010, 0xFFA020, heat));
            fxGlint(c, 0, cy, 6 + 12 * heat * heat, 0xFF9030, std::min(1.0, heat * 1.4));
        }
        // Embers shed as it passes.
        for (int k = 0; k < 3; ++k) {
            const double ex = (fxRandom(53, static_cast<std::uint32_t>(k)) - 0.5) * 30 * (0.3 + t);
            const double ey = cy + (fxRandom(59, static_cast<std::uint32_t>(k)) - 0.3) * 24 * t;
            c.paint([&](double x, double y) { return heat * fxGlow(x, y, ex, ey, 3, 0.8); }, 0xFFD060);
        }
        frames.push_back({fxPiece(c)});
    }
    for (int lit = 0; lit < 2; ++lit) {
        FxCanvas c(32, 32, 16, 16);
        c.paint([&](double x, double y) { return 0.4 * fxGlow(x, y * 2.5, 0, 22, 11, 0.8); }, 0x101010);
        // Six spikes round a dark steel ball.
        for (int k = 0; k < 6; ++k) {
            const double a = kFxPi * 2 * k / 6 + kFxPi / 6;
            const double tx = 12 * std::cos(a), ty = 12 * std::sin(a) * 0.9;
            c.shape(
                [&](double x, double y) {
                    const double d = fxSegmentDistance(x, y, 0, 0, tx, ty);
                    const double along = std::hypot(x, y) / 12;
                    return d < 2.6 * (1.05 - along);
                },
                [](double, double) { return 0xB8C0CCu; });
        }
        c.shape([](double x, double y) { return std::hypot(x, y) < 8.5; },
                [](double x, double y) {
                    const double light = std::clamp(1 - std::hypot(x + 3, y + 3) / 11, 0.0, 1.0);
                    return mixColour(0x1C2028, 0x8A94A4, light);
                });
        c.paint(
            [](double x, double y) { return std::clamp(1 - std::fabs(std::hypot(x, y) - 8.5), 0.0, 1.0); },
            0x0A0C10);
        const std::uint32_t lamp = lit ? 0xFF3020 : 0x701810;
        c.shape([](double x, double y) { return std::hypot(x, y + 4.5) < 2.6; },
                [lamp](double, double) { return lamp; });
        if (lit)
            fxGlint(c, 0, -4.5, 7, 0xFF4020, 0.9);
        frames.push_back({fxSolid(fxPiece(c))});
    }
    PaintedSprite s = fxSprite(frames, SecondPalette::Copy, 15, 14, {0xFFFFFFF0, 0xFFB8C0CC, 0xFFFF3020});
    const std::vector<std::uint8_t> blink = {kTrailFrames + 1, kTrailFrames + 1, kTrailFrames, kTrailFrames};
    static_assert(game::kHeldItemAnim == 7);
    s.anims.assign(game::kHeldItemAnim + 2, blink);
    s.anims[kTrackEffectAnimation] = fxRun(0, kTrailFrames);
    return s;
}

// --- The objects that items release ------------------------------------------

// A set for each kind of race object, drawn zoomed from its ground point in
// the frame of the kind's number: the frames before it show the same object
// (the load zooms every frame of these sets). `draw` paints one object on a
// canvas whose origin is that ground point.
PaintedSprite raceObject(int kindFrame, int width, int height, const std::function<void(FxCanvas&)>& draw) {
    FxCanvas c(width, height, width / 2, height - 4);
    // Its shadow on the road.
    c.paint([&](double x, double y) { return 0.45 * fxGlow(x, y * 3, 0, 0, width * 0.36, 0.8); }, 0x101010);
    draw(c);
    const ArtPiece piece = fxSolid(fxPiece(c));
    return fxSprite(std::vector<EffectFrame>(static_cast<std::size_t>(kindFrame + 1), EffectFrame{piece}),
                    SecondPalette::Copy, 15, 10);
}

// A dropped object: a spiked mine sitting on the road, its lamp lit.
PaintedSprite droppedObject() {
    return raceObject(game::kObjectDroppedFrame, 48, 40, [](FxCanvas& c) {
        constexpr double kCy = -14;
        for (int k = 0; k < 8; ++k) {
            const double a = kFxPi * 2 * k / 8;
            const double tx = 18 * std::cos(a), ty = kCy + 14 * std::sin(a);
            c.shape([&](double x, double y) { return fxSegmentDistance(x, y, 0, kCy, tx, ty) < 2.2; },
                    [](double, double) { return 0xB8C0CCu; });
        }
        c.shape([](double x, double y) { return std::hypot(x, (y - kCy) * 1.15) < 12; },
                [](double x, double y) {
                    const double light = std::clamp(1 - std::hypot(x + 4, y - kCy + 5) / 15, 0.0, 1.0);
                    return mixColour(0x1C2028, 0x8A94A4, light);
                });
        c.shape([](double x, double y) { return std::hypot(x, y - kCy + 7) < 3; },
                [](double, double) { return 0xFF3020u; });
        fxGlint(c, 0, kCy - 7, 9, 0xFF4020, 0.9);
    });
}

// An aimed object: a rocket seen from behind, flying over the road, its
// fins out and its exhaust burning.
PaintedSprite aimedObject() {
    return raceObject(game::kObjectAimedFrame, 44, 52, [](FxCanvas& c) {
        constexpr double kCy = -26;
        c.shape([](double x, double y) { return std::fabs(x) < 19 && std::fabs(y - kCy) < 2.5; },
                [](double, double) { return 0xC02820u; });
        c.shape([](double x, double y) { return std::fabs(y - kCy) < 19 && std::fabs(x) < 2.5; },
                [](double, double) { return 0xC02820u; });
        c.shape([](double x, double y) { return std::hypot(x, y - kCy) < 11; },
                [](double x, double y) {
                    const double light = std::clamp(1 - std::hypot(x + 4, y - kCy + 4) / 14, 0.0, 1.0);
                    return mixColour(0x606870, 0xF0F4F8, light);
                });
        c.paint([](double x, double y) { return fxGlow(x, y, 0, kCy, 7, 1.2); }, 0xFFB030);
        fxGlint(c, 0, kCy, 12, 0xFF8020, 1.0);
    });
}

// A thrown object: a black bomb with its fuse sparking, bouncing along.
PaintedSprite thrownObject() {
    return raceObject(game::kObjectThrownFrame, 40, 44, [](FxCanvas& c) {
        constexpr double kCy = -15;
        c.shape([](double x, double y) { return std::hypot(x, y - kCy) < 12; },
                [](double x, double y) {
                    const double light = std::clamp(1 - std::hypot(x + 5, y - kCy + 5) / 14, 0.0, 1.0);
                    return mixColour(0x101218, 0x707884, light);
                });
        c.shape([](double x, double y) { return fxSegmentDistance(x, y, 4, kCy - 10, 9, kCy - 19) < 1.6; },
                [](double, double) { return 0xC8A070u; });
        fxGlint(c, 9, kCy - 20, 9, 0xFFD040, 1.0);
    });
}

// --- Around a car ------------------------------------------------------------

// The car's outline as the painters place it: from its ground point,
// 30 px to each side and 50 up.
constexpr double kCarHalfWidth = 30, kCarHeight = 50;

// The path marker over a car set back on the road, drawn from about the
// car's middle: a down arrow bobbing over the roof and a glowing ring
// about its waist, in the three frames the marker cycles through.
PaintedSprite pathMarker() {
    std::vector<EffectFrame> frames;
    for (int f = 0; f < game::kPathMarkerFrames; ++f) {
        FxCanvas c(110, 96, 55, 70);
        const double pulse = f == 1 ? 1.0 : 0.7;
        const auto ring = [&](double x, double y, double width) {
            const double d = std::hypot(x / (kCarHalfWidth + 10), y / 11);
            return std::clamp(1 - std::fabs(d - 1) * (kCarHalfWidth + 10) / width, 0.0, 1.0);
        };
        c.paint([&](double x, double y) { return 0.5 * pulse * ring(x, y, 6); }, 0x40D0FF);
        c.paint([&](double x, double y) { return pulse * ring(x, y, 1.6) * (y > 0 ? 1.0 : 0.55); }, 0xD8FAFF);
        const double top = -kCarHeight + 4 - 4 * f;
        const auto arrow = [&](double x, double y) {
            return insidePolygon(x, y,
                                 {{-9, top - 14},
                                  {9, top - 14},
                                  {9, top - 8},
                                  {15, top - 8},
                                  {0, top + 4},
                                  {-15, top - 8},
                                  {-9, top - 8}});
        };
        c.paint([&](double x, double y) { return 0.55 * fxGlow(x, y, 0, top - 6, 20, 1.2); }, 0x40D0FF);
        c.canvas.fill(
            grown(shapeCoverage(c.canvas.width(), c.canvas.height(),
                                [&](double x, double y) { return arrow(x - c.originX, y - c.originY); }),
                  1.5f),
            0, 0, 0x0A3050);
        c.shape(arrow, [&](double, double y) { return mixColour(0xFFFFFF, 0x30B8F0, (y - top + 14) / 18); });
        frames.push_back({fxPiece(c)});
    }
    PaintedSprite s = fxSprite(frames, SecondPalette::Copy);
    s.anims = {fxRun(0, game::kPathMarkerFrames)};
    return s;
}

// The strike's crackle round a struck car, drawn from the car's ground
// point at a fixed translucency: glints and little forks of lightning about
// its outline that move round it frame by frame (the frame is the car's
// animation counter); animations 0 and 1 play them in two halves.
PaintedSprite strike() {
    constexpr int kFrames = 8;
    std::vector<EffectFrame> frames;
    for (int f = 0; f < kFrames; ++f) {
        FxCanvas c(112, 96, 56, 74);
        const auto around = [&](double a, double out) {
            return std::array<double, 2>{(kCarHalfWidth + out) * std::cos(a),
                                         -kCarHeight / 2 + (kCarHeight / 2 + out * 0.6) * std::sin(a)};
        };
        // A faint halo hugging the car.
        c.paint(
            [&](double x, double y) {
                const double d =
                    std::hypot(x / (kCarHalfWidth + 8), (y + kCarHeight / 2) / (kCarHeight / 2 + 6));
                return 0.35 * std::clamp(1 - std::fabs(d - 1) * 5, 0.0, 1.0);
            },
            0x9070FF);
        for (int k = 0; k < 5; ++k) {
            const double a = 2 * kFxPi * (k + f * 0.37) / 5 + 0.4;
            const auto p = around(a, 6 + 5 * fxRandom(71, static_cast<std::uint32_t>(f * 5 + k)));
            fxGlint(c, p[0], p[1], 6 + 4 * fxRandom(73, static_cast<std::uint32_t>(f * 5 + k)), 0xA080FF);
        }
        for (int k = 0; k < 3; ++k) {
            // A bolt crawling along the outline, jagged, with a fork off
            // its middle.
            const double a = 2 * kFxPi * (k + 0.5 + f * 0.29) / 3;
            const auto seed = static_cast<std::uint32_t>(f * 16 + k * 5);
            std::vector<std::array<double, 2>> bolt;
            constexpr int kSteps = 6;
            for (int step = 0; step <= kSteps; ++step) {
                const double jag = step == 0 || step == kSteps ? 0 : (fxRandom(79, seed + step) - 0.5) * 9;
                bolt.push_back(around(a + 0.75 * step / kSteps, 2 + jag));
            }
            const auto middle = bolt[kSteps / 2];
            const double out = a + 0.4 + (fxRandom(83, seed) - 0.5);
            std::vector<std::array<double, 2>> fork = {
                middle,
                {middle[0] + 6 * std::cos(out), middle[1] + 5 * std::sin(out)},
                {middle[0] + 11 * std::cos(out + 0.5), middle[1] + 9 * std::sin(out + 0.5)}};
            for (const auto* line : {&bolt, &fork}) {
                const auto distance = [line](double x, double y) {
                    double best = 1e9;
                    for (std::size_t i = 0; i + 1 < line->size(); ++i)
                        best = std::min(best, fxSegmentDistance(x, y, (*line)[i][0], (*line)[i][1],
                                                                (*line)[i + 1][0], (*line)[i + 1][1]));
                    return best;
                };
                const double weight = line == &bolt ? 1.0 : 0.7;
                c.paint([&](double x,
                            double y) { return 0.45 * weight * std::clamp(3.4 - distance(x, y), 0.0, 1.0); },
                        0x7A5CFF);
                c.paint(
                    [&](double x, double y) { return weight * std::clamp(1.2 - distance(x, y), 0.0, 1.0); },
                    0xF4F0FF);
            }
        }
        frames.push_back({fxPiece(c)});
    }
    PaintedSprite s = fxSprite(frames, SecondPalette::Copy);
    s.anims = {fxRun(0, kFrames / 2), fxRun(kFrames / 2, kFrames / 2)};
    return s;
}

// --- Effects left on the track -----------------------------------------------

// Dust thrown up from the road: a low tan cloud that billows and settles.
PaintedSprite dustCloud() {
    constexpr int kFrames = 6;
    std::vector<EffectFrame> frames;
    for (int f = 0; f < kFrames; ++f) {
        const double t = f / (kFrames - 1.0);
        FxCanvas c(80, 56, 40, 46);
        for (int k = 0; k < 3; ++k) {
            const double side = (k - 1) * (8 + 14 * t);
            const double r = (k == 1 ? 9 : 7) + 8 * t;
            fxPuff(c, side, -r * 0.6 - 2 * t, r, 0.85 - 0.7 * t, 0xE8D2A8, 0x9A7A50,
                   101u + static_cast<std::uint32_t>(f * 3 + k));
        }
        frames.push_back({fxPiece(c)});
    }
    PaintedSprite s = fxSprite(frames, SecondPalette::Copy);
    s.anims = {fxRun(0, kFrames)};
    return s;
}

// Sparks bursting from a car struck on a track effect, from their point on
// the road: a white flash, sparks thrown out in arcs that fall and cool,
// embers on the road and a wisp of smoke.
PaintedSprite strikeSparks() {
    constexpr int kFrames = 12, kSparks = 16;
    std::vector<EffectFrame> frames;
    for (int f = 0; f < kFrames; ++f) {
        FxCanvas c(160, 104, 80, 86);
        const double t = f / (kFrames - 1.0);
        if (f < 3) {
            const double flash = 1 - f / 3.0;
            c.paint([&](double x, double y) { return flash * fxGlow(x, y, 0, -16, 22 - 4 * f, 1.4); },
                    0xFFE070);
            fxGlint(c, 0, -16, 26 - 6 * f, 0xFFC040, flash);
        }
        if (f >= 5) {
            const double s = (f - 5) / double(kFrames - 6);
            fxPuff(c, 2, -14 - 16 * s, 6 + 8 * s, 0.55 * (1 - s), 0xC8C8D0, 0x707078,
                   131u + static_cast<std::uint32_t>(f));
        }
        for (int k = 0; k < kSparks; ++k) {
            const double a = -kFxPi * (0.1 + 0.8 * fxRandom(137, static_cast<std::uint32_t>(k)));
            const double speed = 90 + 80 * fxRandom(139, static_cast<std::uint32_t>(k));
            const auto at = [&](double time) {
                return std::array<double, 2>{speed * std::cos(a) * time,
                                             -16 + speed * std::sin(a) * time + 190 * time * time};
            };
            const double time = 0.05 + 0.6 * t;
            auto head = at(time);
            if (head[1] > 0) {
                // Landed: an ember glowing on the road.
                head[1] = 0;
                const double glow = std::max(0.0, 1 - t * 1.2);
                if (glow > 0)
                    c.paint([&](double x,
                                double y) { return glow * fxGlow(x, y, head[0], head[1] - 1, 2.6, 0.6); },
                            0xFF8020);
                continue;
            }
            const auto tail = at(std::max(0.0, time - 0.06));
            const std::uint32_t hot = mixColour(0xFFD040, 0xFF4010, t);
            fxStreak(c, tail[0], tail[1], head[0], head[1], 1.0, hot, 1 - 0.5 * t);
        }
        frames.push_back({fxPiece(c)});
    }
    PaintedSprite s = fxSprite(frames, SecondPalette::Copy, 15, 14, {0xFFFFFFF0, 0xFFFFD040});
    s.anims = {fxRun(0, kFrames)};
    return s;
}

// A thrown object's burst, from its point on the road: a flash, a fireball
// that swells and rises, then dark smoke that climbs and thins, with bits
// flung out.
PaintedSprite objectBurst() {
    constexpr int kFrames = 12;
    std::vector<EffectFrame> frames;
    for (int f = 0; f < kFrames; ++f) {
        const double t = f / (kFrames - 1.0);
        FxCanvas c(176, 170, 88, 150);
        // Smoke from the third frame on, rising above the fire.
        if (f >= 2) {
            const double s = (f - 2) / double(kFrames - 3);
            for (int k = 0; k < 3; ++k) {
                const double r = 14 + 20 * std::sqrt(s) - 3 * k;
                fxPuff(c, (k - 1) * (9 + 15 * s), -32 - 50 * s - 9 * (k % 2), r,
                       std::min(1.0, 1.25 * (1 - std::pow(s, 1.5) * 0.85)), 0x767272, 0x242022,
                       151u + static_cast<std::uint32_t>(f * 3 + k));
            }
        }
        if (f < 7) {
            const double heat = 1 - f / 7.0;
            const double r = 15 + 24 * std::sqrt(f / 7.0);
            const double cy = -r * 0.8 - 6 * f;
            c.paint(
                [&](double x, double y) {
                    const double grain = fxCloud(x / 7 + 2, y / 7 + f * 0.7, 64, 157);
                    return std::clamp(fxGlow(x, y, 0, cy, r, 0.7) * 1.6 - 0.3 + (grain - 0.5) * 0.8, 0.0,
                                      1.0) *
                           std::min(1.0, heat * 1.5);
                },
                [&](double x, double y) {
                    // Hotter at the heart and in the billows the grain
                    // lifts, cooling from white through yellow and orange
                    // to a dark red rim as the fireball spends itself.
                    const double d = std::hypot(x, y - cy) / r;
                    const double grain = fxCloud(x / 6 + 5, y / 6 + f * 0.9, 64, 173);
                    return fxFireColour((1 - d) * 1.4 + (grain - 0.5) * 0.9 - (1 - heat) * 0.55);
                });
        }
        if (f < 2)
            fxGlint(c, 0, -18, 60 - 20 * f, 0xFFE080, 1 - 0.4 * f);
        for (int k = 0; k < 8; ++k) {
            const double a = -kFxPi * (0.08 + 0.84 * fxRandom(163, static_cast<std::uint32_t>(k)));
            const double speed = 80 + 60 * fxRandom(167, static_cast<std::uint32_t>(k));
            const double time = 0.06 + 0.5 * t;
            const double hx = speed * std::cos(a) * time,
                         hy = -10 + speed * std::sin(a) * time + 90 * time * time;
            if (hy > 0 || t > 0.7)
                continue;
            const double tx = speed * std::cos(a) * (time - 0.05),
                         ty = -10 + speed * std::sin(a) * (time - 0.05) + 90 * (time - 0.05) * (time - 0.05);
            fxStreak(c, tx, ty, hx, hy, 1.6, 0xFF6020, 1 - t);
        }
        frames.push_back({fxPiece(c)});
    }
    PaintedSprite s = fxSprite(frames, SecondPalette::Copy, 15, 14, {0xFFFFFCE0, 0xE0343032, 0x90545050});
    s.anims = {fxRun(0, kFrames)};
    return s;
}

// --- The player's boost ----------------------------------------------------

// The nitro flames, drawn from an exhaust: a tongue of flame blown back at
// the camera, white-hot at the pipe, its animations by how hard the car
// steers (0 straight, 1 and 2 turned further; the race mirrors them for
// the other side), four flickering frames each. Palette 1 is the blue
// flame of the recoloured nitro.
PaintedSprite nitroFlames() {
    constexpr int kLeans = 3, kFlicker = 4;
    constexpr double kLength[kFlicker] = {17, 13, 19, 15};
    std::vector<EffectFrame> frames;
    for (int lean = 0; lean < kLeans; ++lean)
        for (int f = 0; f < kFlicker; ++f) {
            FxCanvas c(56, 56, 28, 10);
            const double a = kFxPi / 2 - lean * 0.42;
            const double dx = std::cos(a), dy = std::sin(a);
            const double length = kLength[f] * (1 + 0.1 * lean);
            const auto tongue = [&](double x, double y, double width) {
                // Along and across the flame's axis.
                const double along = x * dx + y * dy, across = -x * dy + y * dx;
                if (along < -3 || along > length)
                    return 0.0;
                const double t = std::max(0.0, along) / length;
                const double wobble = std::sin(t * 7 + f * 1.7) * 1.1 * t;
                const double half =
                    width * (0.55 + 0.45 * std::sin(std::min(1.0, t * 1.3 + 0.25) * kFxPi)) * (1 - t * 0.75);
                const double edge = half - std::fabs(across - wobble);
                const double tip = along < 0 ? 1 + along / 3 : 1;
                return std::clamp(edge, 0.0, 1.0) * tip * (1 - fxSmooth((t - 0.6) / 0.4) * 0.85);
            };
            c.paint([&](double x, double y) { return 0.45 * fxGlow(x, y, dx * 4, dy * 4, 11, 1.3); },
                    0xFF6010);
            c.paint([&](double x, double y) { return tongue(x, y, 6.5); },
                    [&](double x, double y) {
                        return mixColour(0xFFA020, 0xE02808,
                                         std::clamp((x * dx + y * dy) / length, 0.0, 1.0));
                    });
            c.paint([&](double x, double y) { return tongue(x * 1.0, y * 1.0, 3.6) * 0.95; }, 0xFFE060);
            c.paint([&](double x, double y) { return fxGlow(x, y, dx * 1.5, dy * 1.5, 4, 1.0); }, 0xFFFFF0);
            frames.push_back({fxPiece(c)});
        }
    PaintedSprite s = fxSprite(frames, SecondPalette::Swapped);
    for (int lean = 0; lean < kLeans; ++lean)
        s.anims.push_back(fxRun(lean * kFlicker, kFlicker));
    return s;
}

// The boost's flash over the player's car, drawn unzoomed from 30 px below
// the car's ground point, shown by the share of the flash gone: a burst of
// blue-white light at the car's tail, a shock ring that runs out over the
// road from under the car (fainter where it passes behind the body), and
// streaks of wind torn back past its flanks, all fading as they spread.
PaintedSprite boostFlash() {
    constexpr int kFrames = 8;
    constexpr double kBelow = 30;
    std::vector<EffectFrame> frames;
    for (int f = 0; f < kFrames; ++f) {
        const double t = (f + 0.5) / kFrames;
        FxCanvas c(300, 150, 150, 96);
        const double ground = -kBelow, tail = ground - 12;
        const double rx = 36 + 100 * t, ry = rx * 0.3;
        const double fade = 1 - t;
        const auto ring = [&](double x, double y, double width) {
            const double d = std::hypot(x / rx, (y - ground) / ry);
            // The far side of the ring runs behind the car.
            const bool behind = y < ground && std::fabs(x) < kCarHalfWidth + 4;
            return std::clamp(1 - std::fabs(d - 1) * rx / width, 0.0, 1.0) * (behind ? 0.25 : 1.0);
        };
        c.paint([&](double x, double y) { return 0.5 * fade * ring(x, y, 10 + 8 * t); }, 0x50B8FF);
        c.paint([&](double x, double y) { return fade * ring(x, y, 2.4); }, 0xF0FCFF);
        if (f < 4) {
            const double burst = 1 - f / 4.0;
            c.paint(
                [&](double x, double y) { return 0.75 * burst * fxGlow(x, y * 1.4, 0, tail * 1.4, 30, 1.6); },
                0x90DCFF);
            fxGlint(c, 0, tail, 22 + 18 * f, 0xA0E0FF, burst);
        }
        for (int k = 0; k < 12; ++k) {
            // Down the flanks and out towards the camera.
            const double side = k % 2 ? 1 : -1;
            const double lane = fxRandom(181, static_cast<std::uint32_t>(k));
            const double x0 = side * (kCarHalfWidth - 6 + 10 * lane), y0 = ground - 6 - 40 * lane;
            const double spread = 0.45 + 0.5 * lane;
            const double head = 10 + 90 * t, back = std::max(0.0, head - 30);
            fxStreak(c, x0 + side * back * spread, y0 + back * 0.6, x0 + side * head * spread,
                     y0 + head * 0.6, 1.1, 0x80D0FF,
                     fade * (0.6 + 0.4 * fxRandom(191, static_cast<std::uint32_t>(k))));
        }
        frames.push_back({fxPiece(c)});
    }
    PaintedSprite s = fxSprite(frames, SecondPalette::Copy);
    static_assert(game::kBoostFlashAnim == 0);
    s.anims = {fxRun(0, kFrames)};
    return s;
}

// The slipstream, drawn behind the car ahead from its ground point at its
// scale while the player rides in its wake: pale streaks of wind curling
// off its roof and flanks and trailing back at the player, their dashes
// running down them over the loop.
PaintedSprite slipstream() {
    constexpr int kFrames = 4;
    struct Flow {
        double x, y, dx, dy, bend, length;
    };
    // Each streak leaves the car's outline and runs back at the camera
    // (down the screen), spreading out a little as it comes.
    static constexpr Flow kFlows[] = {{-22, -46, -0.25, 0.97, -0.06, 72}, {22, -46, 0.25, 0.97, 0.06, 72},
                                      {-31, -28, -0.35, 0.94, -0.05, 64}, {31, -28, 0.35, 0.94, 0.05, 64},
                                      {-8, -50, -0.12, 0.99, -0.04, 80},  {8, -50, 0.12, 0.99, 0.04, 80},
                                      {-33, -8, -0.5, 0.87, -0.04, 50},   {33, -8, 0.5, 0.87, 0.04, 50}};
    std::vector<EffectFrame> frames;
    for (int f = 0; f < kFrames; ++f) {
        FxCanvas c(180, 120, 90, 64);
        for (std::size_t k = 0; k < std::size(kFlows); ++k) {
            const Flow& flow = kFlows[k];
            // The streak as 24 short steps; its dashes move a quarter of
            // their spacing a frame.
            constexpr int kSteps = 24;
            const double phase = (f + 0.25 * (k % 3)) / kFrames;
            for (int i = 0; i < kSteps; ++i) {
                const double s0 = i / double(kSteps), s1 = (i + 1) / double(kSteps);
                const double dash = std::fmod(s0 * 2.5 - phase + 3, 1.0);
                if (dash > 0.7)
                    continue;
                const auto at = [&](double s) {
                    const double d = s * flow.length;
                    return std::array<double, 2>{flow.x + flow.dx * d + flow.bend * d * d * 0.02,
                                                 flow.y + flow.dy * d};
                };
                const auto a = at(s0), b = at(s1);
                const double strength =
                    (1 - s0) * std::min(1.0, s0 * 6 + 0.3) * (0.4 + 0.6 * std::sin(dash / 0.7 * kFxPi));
                // A soft sheath of air round a bright core, wide enough to
                // stay whole on a car drawn at half its size.
                c.paint(
                    [&](double x, double y) {
                        return 0.35 * strength *
                               std::clamp(3.4 - fxSegmentDistance(x, y, a[0], a[1], b[0], b[1]), 0.0, 1.0);
                    },
                    0xC8E4FF);
                c.paint(
                    [&](double x, double y) {
                        return strength *
                               std::clamp(1.8 - fxSegmentDistance(x, y, a[0], a[1], b[0], b[1]), 0.0, 1.0);
                    },
                    0xFAFDFF);
            }
        }
        frames.push_back({fxPiece(c)});
    }
    PaintedSprite s = fxSprite(frames, SecondPalette::Copy, 8);
    s.anims = {fxRun(0, kFrames)};
    return s;
}

// --- Weather -----------------------------------------------------------------

// A snowflake drawn from its top left: a soft white star of six arms.
PaintedSprite snowflake() {
    FxCanvas c(11, 11, 0, 0);
    c.paint(
        [](double x, double y) {
            const double dx = x - 5.5, dy = y - 5.5;
            const double r = std::hypot(dx, dy), a = std::atan2(dy, dx);
            const double arms = std::pow(std::fabs(std::cos(3 * a)), 8);
            return std::clamp(1.15 - r / (2.2 + 2.8 * arms), 0.0, 1.0) * 0.95;
        },
        [](double x, double y) { return mixColour(0xFFFFFF, 0xD8E8FF, std::hypot(x - 5.5, y - 5.5) / 5); });
    PaintedSprite s = fxSprite({{fxPiece(c)}}, SecondPalette::AlphaMap, 6);
    static_assert(game::kWeatherParticleFrame == 0);
    s.anims = {{0}};
    return s;
}

// A raindrop drawn from its top left: a thin streak slanted as the drops
// fall (a sixth as far left as down), faint at its tail, bright at its
// head.
PaintedSprite raindrop() {
    FxCanvas c(6, 20, 0, 0);
    const double x0 = 4.8, y0 = 0.5, x1 = 2.0, y1 = 18.5;
    c.paint(
        [&](double x, double y) {
            const double along = std::clamp((y - y0) / (y1 - y0), 0.0, 1.0);
            return std::clamp(1.25 - fxSegmentDistance(x, y, x0, y0, x1, y1), 0.0, 1.0) *
                   (0.15 + 0.7 * along);
        },
        [&](double, double y) {
            return mixColour(0xB8CCE8, 0xF4FAFF, std::clamp((y - y0) / (y1 - y0), 0.0, 1.0));
        });
    PaintedSprite s = fxSprite({{fxPiece(c)}}, SecondPalette::AlphaMap, 6);
    s.anims = {{0}};
    return s;
}

// The strip weather's mist: a band for each of the strip's four layers,
// drawn from its top left across the screen (two copies of a band that
// repeats every 320 px), thin and high first, thicker towards the horizon.
PaintedSprite mistStrip() {
    constexpr int kLayers = 4, kTile = 320, kTiles = 3;
    constexpr int kHeights[kLayers] = {30, 40, 52, 66};
    constexpr double kDensity[kLayers] = {0.32, 0.4, 0.5, 0.6};
    std::vector<EffectFrame> frames;
    for (int layer = 0; layer < kLayers; ++layer) {
        const int h = kHeights[layer];
        FxCanvas c(kTile, h, 0, 0);
        const auto seed = static_cast<std::uint32_t>(211 + layer * 7);
        c.paint(
            [&](double x, double y) {
                const double v = (y / h) * 2 - 1;
                const double band = std::pow(std::max(0.0, 1 - v * v), 1.5);
                const double wisp = fxCloud(x / 40, y / 12 + layer * 3, kTile / 40, seed);
                const double streak = fxNoise(x / 90, y / 5, kTile / 90 + 1, seed + 9);
                return std::clamp(band * (wisp * 1.7 - 0.35) + (streak - 0.5) * 0.25 * band, 0.0, 1.0) *
                       kDensity[layer];
            },
            [&](double, double y) { return mixColour(0xFFFFFF, 0xC8D2DC, y / h); });
        // Laid whole: the band's own transparent edges stay in its image.
        // Three tiles: the race draws each layer further left than the one
        // above it (by the strip's spread, up to 90 pixels for the lowest),
        // and two tiles, the screen's width, ended that far short of its
        // right edge in a hard seam.
        std::vector<ArtPiece> pieces;
        for (int tile = 0; tile < kTiles; ++tile)
            pieces.push_back({ArtCanvas(c.canvas), static_cast<std::int16_t>(tile * kTile), 0});
        frames.push_back(std::move(pieces));
    }
    PaintedSprite s = fxSprite(frames, SecondPalette::AlphaMap, 10);
    s.anims = {fxRun(0, kLayers)};
    return s;
}

// --- Signs and hints ---------------------------------------------------------

// The stop-and-go lights, drawn from their top left: a frame a stage, the
// green light with "GO" while the car drives, amber with "SLOW" as a stop
// draws near, red with "STOP" while it must stand.
PaintedSprite stopGoLights() {
    static const std::u16string_view kWords[3] = {u"GO", u"SLOW", u"STOP"};
    constexpr std::uint32_t kLamps[3][2] = {{0x60FF70, 0x108020}, {0xFFD040, 0xB06000}, {0xFF5040, 0xA01010}};
    constexpr int kLampOrder[3] = {2, 1, 0};
    std::vector<std::vector<ArtPiece>> frames;
    for (int stage = 0; stage < 3; ++stage) {
        constexpr int kWidth = 156, kHeight = 60;
        ArtCanvas housing = tile(kWidth, kHeight, 0x2A2E36, 0x101216, 14);
        for (int lamp = 0; lamp < 3; ++lamp) {
            const double cx = 30 + lamp * 48, cy = kHeight / 2.0;
            // The light on at this stage; the others dark glass.
            const int colour = kLampOrder[lamp];
            const bool on = colour == stage;
            const Coverage hood = shapeCoverage(
                kWidth, kHeight, [&](double x, double y) { return std::hypot(x - cx, y - cy) < 20; });
            housing.fill(hood, 0, 0, 0x06070A);
            const Coverage glass = shapeCoverage(
                kWidth, kHeight, [&](double x, double y) { return std::hypot(x - cx, y - cy) < 16.5; });
            housing.fill(glass, 0, 0, [&](int x, int y) {
                const double d = std::hypot(x + 0.5 - cx + 4, y + 0.5 - cy + 5) / 20;
                const std::uint32_t lit = mixColour(0xFFFFFF, kLamps[colour][0], std::min(1.0, d * 2.2));
                const std::uint32_t dark = mixColour(kLamps[colour][1], 0x101010, 0.7);
                return on ? mixColour(lit, kLamps[colour][1], std::clamp(d - 0.3, 0.0, 1.0)) : dark;
            });
        }
        ArtCanvas word = lettering(kWords[stage], 34,
                                   stage == 0   ? 0xE8FFD0
                                   : stage == 1 ? 0xFFF4B0
                                                : 0xFFE0D0,
                                   kLamps[stage][1], 3, 3);
        ArtCanvas sign(kWidth + 8, kHeight + 8 + word.height());
        stamp(sign, housing, 4, 4);
        stamp(sign, word, (sign.width() - word.width()) / 2, kHeight + 4);
        frames.push_back({{std::move(sign), 0, 0}});
    }
    PaintedSprite s = artSprite(frames);
    s.anims = {{0}, {1}, {2}};
    return s;
}

// The guided race's hints, drawn from their centre: a hand that points
// and taps (its first animation plays the tap), arrows to steer by, a
// brake sign, rings that ring an item box and a coin, and a tick for a
// step done.
PaintedSprite guideHints() {
    constexpr int kSide = 72;
    std::vector<std::vector<ArtPiece>> frames;
    const auto hand = [&](bool pressed) {
        ArtCanvas c(kSide, kSide);
        if (pressed)
            for (int ring = 0; ring < 2; ++ring) {
                const Coverage wave = shapeCoverage(kSide, kSide, [&](double x, double y) {
                    const double d = std::hypot(x - 26, y - 16);
                    return std::fabs(d - 9 - ring * 7) < 1.5;
                });
                c.fill(wave, 0, 0, 0xFFE060, ring == 0 ? 1.f : 0.6f);
            }
        const double dip = pressed ? 4 : 0;
        paintShape(
            c,
            [&](double x, double y) {
                y -= dip;
                const bool finger = insideRoundedRect(x, y, 21, 12, 31, 44, 5);
                const bool palm = insideRoundedRect(x, y, 19, 34, 53, 66, 10);
                const bool knuckles =
                    insideRoundedRect(x, y, 31, 30, 41, 46, 5) || insideRoundedRect(x, y, 40, 32, 50, 48, 5);
                return finger || palm || knuckles;
            },
            0xF8D8B8, 2.5f, 0x302018);
        return c;
    };
    frames.push_back({centred(hand(false))});
    frames.push_back({centred(hand(true))});
    for (int side = 0; side < 2; ++side) {
        ArtCanvas c(kSide, kSide);
        for (int k = 0; k < 2; ++k)
            paintShape(
                c,
                [&](double x, double y) {
                    const double u = side == 0 ? x : kSide - x;
                    const double off = 8 + k * 22;
                    return insidePolygon(u, y,
                                         {{off, 36},
                                          {off + 20, 14},
                                          {off + 32, 14},
                                          {off + 12, 36},
                                          {off + 32, 58},
                                          {off + 20, 58}});
                },
                k == 0 ? 0xFFE040 : 0xFFB020);
        frames.push_back({centred(std::move(c))});
    }
    {
        ArtCanvas c(kSide, kSide);
        paintShape(
            c,
            [](double x, double y) {
                const double a = std::atan2(y - 36, x - 36), r = std::hypot(x - 36, y - 36);
                const double edge =
                    30 * std::cos(kFxPi / 8) / std::cos(std::fmod(a + kFxPi * 2, kFxPi / 4) - kFxPi / 8);
                return r < edge;
            },
            0xE02020, 2.5f, 0x300808);
        const ArtCanvas word = lettering(u"STOP", 17, 0xFFFFFF, 0xE8E8E8, 1, 0, 0x600808);
        stamp(c, word, (kSide - word.width()) / 2, (kSide - word.height()) / 2);
        frames.push_back({centred(std::move(c))});
    }
    for (int ring = 0; ring < 2; ++ring) {
        ArtCanvas c(kSide, kSide);
        const Coverage band = shapeCoverage(
            kSide, kSide, [](double x, double y) { return std::fabs(std::hypot(x - 36, y - 36) - 30) < 3; });
        c.fill(grown(band, 1.5f), 0, 0, 0x201808);
        c.fill(band, 0, 0, ring == 0 ? 0xFFC030u : 0xFFF080u);
        for (int k = 0; k < 4; ++k) {
            const double a = kFxPi / 2 * k + kFxPi / 4;
            const Coverage tick = shapeCoverage(kSide, kSide, [&](double x, double y) {
                const double along = (x - 36) * std::cos(a) + (y - 36) * std::sin(a);
                const double across = -(x - 36) * std::sin(a) + (y - 36) * std::cos(a);
                return along > 17 && along < 26 && std::fabs(across) < 2.2;
            });
            c.fill(tick, 0, 0, ring == 0 ? 0xFFC030u : 0xFFF080u);
        }
        frames.push_back({centred(std::move(c))});
    }
    {
        ArtCanvas c(kSide, kSide);
        paintShape(
            c,
            [](double x, double y) {
                return fxSegmentDistance(x, y, 14, 38, 30, 54) < 6 ||
                       fxSegmentDistance(x, y, 30, 54, 58, 20) < 6;
            },
            0x50E060, 2.5f, 0x0A3010);
        frames.push_back({centred(std::move(c))});
    }
    PaintedSprite s = artSprite(frames);
    s.anims = {{0, 0, 1, 1}};
    for (std::size_t f = 2; f < frames.size(); ++f)
        s.anims.push_back({static_cast<std::uint8_t>(f)});
    return s;
}

} // namespace

void addDemoEffectArt(std::vector<std::optional<PaintedSprite>>& sprites) {
    sprites[game::kGuideSprite] = guideHints();
    sprites[game::kItemBoxSprite] = itemBox();
    sprites[game::kRaceEffectSpriteA] = thrownTrail();
    sprites[game::kPathMarkerSprite] = pathMarker();
    sprites[game::kHeldItemSprite] = heldItems();
    sprites[game::kStrikeSprite] = strike();
    sprites[game::kRaceEffectSpriteB] = dustCloud();
    sprites[game::kRaceEffectSpriteC] = strikeSparks();
    sprites[game::kRaceEffectSpriteD] = objectBurst();
    sprites[game::kStopGoSprite] = stopGoLights();
    sprites[game::kNitroFlameSprite] = nitroFlames();
    sprites[game::kHudFlashFarSprite] = boostFlash();
    sprites[game::kRaceEffectSpriteE] = slipstream();
    sprites[game::kSnowflakeSprite] = snowflake();
    sprites[game::kRaindropSprite] = raindrop();
    sprites[game::kWeatherStripSprite] = mistStrip();
    sprites[game::kDroppedObjectSprite] = droppedObject();
    sprites[game::kAimedObjectSprite] = aimedObject();
    sprites[game::kThrownObjectSprite] = thrownObject();
}

} // namespace mkdata
