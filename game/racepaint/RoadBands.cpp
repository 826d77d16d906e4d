#include "game/racepaint/RoadBands.h"

#include "game/framework/Anchors.h"
#include "game/framework/DrawingTap.h"
#include "game/framework/GameGraphics.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/race/data/TrackData.h"
#include "game/race/view/RoadProjection.h"
#include "game/racepaint/RoadImages.h"
#include "game/sprite/Drawing.h"
#include "host/Log.h"
#include "platform/lcdui/Graphics.h"
#include "platform/lcdui/Image.h"
#include "platform/lcdui/pixels.h"
#include "runtime/StaticClass.h"

#include <algorithm>
#include <array>

namespace game {

namespace {

using platform::javax_microedition_lcdui_Graphics;
using platform::javax_microedition_lcdui_Image;

constexpr std::int32_t kBandRows = kRoadBandRows;
std::int32_t byteAt(rt::ByteArray* array, std::int32_t index) {
    return array && index >= 0 && index < array->length() ? rt::ByteArray::get(array, index) : 0;
}

rt::ObjectArray* imagesOf(std::int32_t surface) {
    rt::ObjectArray* rows = roadImageStatics().s_backgroundRows;
    if (!rows || surface < 0 || surface >= rows->length())
        return nullptr;
    auto* images = static_cast<rt::ObjectArray*>(rt::ObjectArray::get(rows, surface));
    return images && images->length() > 0 ? images : nullptr;
}

// The surface's images, or surface 0's when it has none (logged once).
rt::ObjectArray* surfaceImages(std::int32_t surface) {
    if (rt::ObjectArray* images = imagesOf(surface))
        return images;
    RoadBandStatics& s = roadBandStatics();
    if (!s.s_surfaceFaultLogged) {
        s.s_surfaceFaultLogged = 1;
        host::logf(host::LogCategory::Game, "road bands: surface %d has no road images; surface 0 painted",
                   surface);
    }
    return imagesOf(0);
}

std::int32_t laneWidthOf(std::int32_t j) {
    rt::ShortArray* widths = roadImageStatics().s_roadImageLaneWidth;
    return widths && j < widths->length() ? rt::ShortArray::get(widths, j) : 0;
}

// What the bands read of a surface's images: each image with its width,
// height and lane width, looked up once a paint instead of for every band
// (neighbouring bands mostly take the same image, and the image search
// reads its neighbours' widths again). Holds for one paint of the bands:
// the image arrays and their images stay as they are while the bands are
// painted. A surface other than the last one's starts afresh.
class SurfaceImages {
public:
    struct Entry {
        javax_microedition_lcdui_Image* image;
        std::int32_t width;
        std::int32_t height;
        std::int32_t lane;
    };

    void use(rt::ObjectArray* images) {
        if (images == m_images)
            return;
        m_images = images;
        m_known.fill(false);
    }

    std::int32_t last() const { return m_images->length() - 1; }

    const Entry& at(std::int32_t j) {
        if (j < kRoadImageCount) {
            const auto k = static_cast<std::size_t>(j);
            if (!m_known[k]) {
                m_entries[k] = lookUp(j);
                m_known[k] = true;
            }
            return m_entries[k];
        }
        m_beyond = lookUp(j);
        return m_beyond;
    }

    // The first image from the estimate on whose doubled width covers
    // `width`, or the widest.
    std::int32_t choose(std::int32_t width) {
        const std::int32_t end = last();
        const std::int32_t estimate = ((width >> 1) - kRoadImageFirstWidth) >> 4;
        for (std::int32_t j = std::max(estimate, 0); j < end; ++j)
            if (2 * at(j).width >= width)
                return j;
        return end;
    }

private:
    Entry lookUp(std::int32_t j) const {
        auto* image = static_cast<javax_microedition_lcdui_Image*>(rt::ObjectArray::get(m_images, j));
        if (!image)
            return {nullptr, 0, 0, 0};
        return {image, image->getWidth(), image->getHeight(), laneWidthOf(j)};
    }

    rt::ObjectArray* m_images = nullptr;
    std::array<bool, kRoadImageCount> m_known{};
    std::array<Entry, kRoadImageCount> m_entries;
    Entry m_beyond{};
};

// A rectangle of target pixels, (x1, y1) inclusive and (x2, y2) exclusive.
struct PixelBox {
    std::int64_t x1, y1, x2, y2;
};

// The bands' copies straight onto the screen's pixels: the pixels the
// wrappers' setClip, drawImage and drawRegion calls give, without their
// work per call, which is most of a band's time (a band is four rows of a
// few hundred pixels). Only where those calls reach the Graphics as given
// (no screen scaling, no virtual screen; a translation, as the shaken
// screen has, moves the copies as it moves the calls), no drawing tap
// listens (it is told of every call), and the image has 16-bit pixels;
// any other band is drawn through the calls. Asked for each band, since a
// call drawn the other way may move the pixels.
class BandCopies {
public:
    explicit BandCopies(javax_microedition_lcdui_Graphics* g)
        : m_g(g) {
        m_usable = g && !roadBandStatics().s_bandCopiesOff && !drawingTap() && drawsUnscaled() && g->target();
        if (m_usable) {
            m_translateX = g->getTranslateX();
            m_translateY = g->getTranslateY();
            m_targetWidth = g->target()->getWidth();
            m_targetHeight = g->target()->getHeight();
        }
    }

    // The target's and the image's pixels for a band of `image`; false when
    // the band must go through the calls. Neighbouring bands mostly take
    // the same image: what was found for the last one stands (until
    // forget()).
    bool ready(javax_microedition_lcdui_Image* image) {
        if (!m_usable || !image)
            return false;
        if (image == m_image)
            return m_ready;
        m_image = image;
        m_ready = false;
        switch (image->pixelType()) {
        case javax_microedition_lcdui_Image::kRgb565:
            m_copy = platform::pixels::copyOpaque;
            break;
        case javax_microedition_lcdui_Image::kRgb565Keyed:
            m_copy = platform::pixels::copyKeyed;
            break;
        case javax_microedition_lcdui_Image::kArgb4444:
            m_copy = platform::pixels::copyArgb4444;
            break;
        default:
            return false;
        }
        if (!m_to)
            m_to = m_g->target()->surface();
        m_from = image->surface();
        m_ready = m_to && m_from;
        return m_ready;
    }

    // Drops the pixels ready() found, which hold only until the next
    // allocation: a band drawn through the calls, or anything else drawn,
    // may allocate.
    void forget() {
        m_image = nullptr;
        m_ready = false;
        m_to = {};
    }

    // What setClip(x, y, width, height) would make the clip, in the
    // target's pixels.
    PixelBox clipOf(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) const {
        const std::int64_t left = std::int64_t{x} + m_translateX, top = std::int64_t{y} + m_translateY;
        return {std::max<std::int64_t>(left, 0), std::max<std::int64_t>(top, 0),
                std::min<std::int64_t>(left + width, m_targetWidth),
                std::min<std::int64_t>(top + height, m_targetHeight)};
    }

    // The Graphics' clip as it stands, in the target's pixels.
    PixelBox clip() const {
        const std::int64_t x = std::int64_t{m_g->getClipX()} + m_translateX;
        const std::int64_t y = std::int64_t{m_g->getClipY()} + m_translateY;
        return {x, y, x + m_g->getClipWidth(), y + m_g->getClipHeight()};
    }

    // The region (xSource, 0, width, height) of the image, which lies inside
    // it, drawn at (x, y) under TRANS_NONE or TRANS_MIRROR within `clip`
    // (in the target's pixels), as drawRegion lays it.
    // The box comes by reference and is read field by field: a box passed
    // by value was stored a field at a time and read back two fields at a
    // time, which the processor cannot forward from its stores.
    void copy(const PixelBox& clip, std::int64_t xSource, std::int64_t width, std::int64_t height,
              std::int64_t x, std::int64_t y, bool mirrored) const {
        const std::int64_t left = x + m_translateX, top = y + m_translateY;
        const std::int64_t clipX1 = std::max<std::int64_t>(clip.x1, 0);
        const std::int64_t clipY1 = std::max<std::int64_t>(clip.y1, 0);
        const std::int64_t clipX2 = std::min<std::int64_t>(clip.x2, m_to.width);
        const std::int64_t clipY2 = std::min<std::int64_t>(clip.y2, m_to.height);
        const std::int64_t firstColumn = std::max(left, clipX1), endColumn = std::min(left + width, clipX2);
        const std::int64_t firstRow = std::max(top, clipY1), endRow = std::min(top + height, clipY2);
        if (endColumn <= firstColumn || endRow <= firstRow)
            return;
        // The visible columns as region columns: a mirrored copy starts at the far edge.
        std::int64_t uFirst = firstColumn - left, uEnd = endColumn - left;
        if (mirrored) {
            const std::int64_t first = width - uEnd;
            uEnd = width - uFirst;
            uFirst = first;
        }
        uFirst = std::max({uFirst, -xSource, std::int64_t{0}});
        uEnd = std::min({uEnd, m_from.width - xSource, width});
        const std::int64_t vFirst = std::max<std::int64_t>(firstRow - top, 0);
        const std::int64_t vEnd = std::min({endRow - top, std::int64_t{m_from.height}, height});
        if (uEnd <= uFirst || vEnd <= vFirst)
            return;
        const std::int64_t column = left + (mirrored ? width - 1 - uFirst : uFirst);
        platform::pixels::RegionCopy region;
        region.source = m_from.row(static_cast<std::int32_t>(vFirst)) + xSource + uFirst;
        region.sourcePitch = m_from.pitch;
        region.destination = m_to.row(static_cast<std::int32_t>(top + vFirst)) + column;
        region.columnStep = mirrored ? -1 : 1;
        region.rowStep = m_to.pitch;
        region.width = static_cast<int>(uEnd - uFirst);
        region.height = static_cast<int>(vEnd - vFirst);
        m_copy(region);
    }

private:
    javax_microedition_lcdui_Graphics* m_g;
    bool m_usable = false;
    // The target's size (an image's size never changes) and the
    // Graphics' translation, which nothing drawn in the bands changes.
    std::int64_t m_targetWidth = 0;
    std::int64_t m_targetHeight = 0;
    std::int64_t m_translateX = 0;
    std::int64_t m_translateY = 0;
    platform::Surface16 m_to;
    platform::Surface16 m_from;
    // The image ready() last answered for, and its answer.
    javax_microedition_lcdui_Image* m_image = nullptr;
    bool m_ready = false;
    // The copy drawRegion chooses for the image's pixel type.
    void (*m_copy)(const platform::pixels::RegionCopy&) = nullptr;
};

} // namespace

void roadBandStaticInit() {
    RoadBandStatics& s = roadBandStatics();
    s.s_clipTop = 0;
    s.s_clipLeft = 0;
    s.s_clipBottom = screenHeight();
    s.s_viewWidth = screenWidth();
    s.s_surfaceFaultLogged = 0;
}

void useBandCopies(bool on) {
    roadBandStatics().s_bandCopiesOff = on ? 0 : 1;
}

void paintRoadBands(const RoadBandView& view) {
    RoadBandStatics& s = roadBandStatics();
    const RoadSliceStatics& slices = roadSliceStatics();
    const TrackStatics& t = trackStatics();
    javax_microedition_lcdui_Graphics* g = loopStatics().s_graphics;
    const std::int32_t screenWidth = config().s_screenWidth;
    const std::int32_t screenHeight = config().s_screenHeight;
    std::int32_t clip = s.s_clipBottom;
    s.s_roadClipBottom = s.s_clipBottom;
    const std::int32_t left = s.s_clipLeft - view.shakeX;
    const std::int32_t width = s.s_viewWidth;
    BandCopies copies(g);
    SurfaceImages surface;
    // Whether the clip is the whole screen, as a band's left half leaves it.
    bool screenClip = false;
    for (std::int32_t i = 0; i < kMainRoadSlices - 1; ++i) {
        const std::int32_t angle = slices.s_sliceAngle[i];
        if (slices.s_sliceScreenWidth[i] == 0 || slices.s_sliceScreenWidth[i + 1] == 0 ||
            std::max(angle, -angle) >= view.angleLimit)
            continue;
        const std::int32_t seg = slices.s_sliceSegment[i];
        s.s_sliceClipY[i] = clip;
        s.s_sliceClipLeft[i] = left;
        s.s_sliceClipWidth[i] = width;
        const std::int64_t x0 = slices.s_sliceScreenX[i], y0 = slices.s_sliceScreenY[i];
        const std::int64_t w0 = slices.s_sliceScreenWidth[i];
        const std::int64_t x1 = slices.s_sliceScreenX[i + 1], w1 = slices.s_sliceScreenWidth[i + 1];
        std::int64_t y1 = slices.s_sliceScreenY[i + 1];
        const std::int32_t edges = byteAt(t.s_segmentEdgeFlags, seg);
        const std::int32_t offLeft = edges & 1, offRight = (edges >> 1) & 1;
        if (y0 < s.s_clipTop || y1 > s.s_clipBottom)
            continue;
        if (y0 < y1) {
            // The road falls away behind a crest: nothing here or farther
            // shows below the crest line.
            if (y0 < clip)
                clip = static_cast<std::int32_t>(y0 + 1);
            s.s_sliceClipY[i] = clip;
            continue;
        }
        std::int64_t row = y0;
        if (y0 >= s.s_roadClipBottom)
            row = s.s_roadClipBottom - kBandRows;
        else if (y0 >= s.s_clipBottom)
            row = s.s_clipBottom - kBandRows;
        y1 = std::max<std::int64_t>(y1, s.s_clipTop);
        if (row < y1 || s.s_sliceClipWidth[i] < 1)
            continue;
        // Edges in 16.16, in 64 bits: near slices lie far off the screen.
        const std::int64_t rise = y1 - y0 - 1;
        const std::int64_t xStep = ((x1 - x0) << 16) / rise;
        const std::int64_t wStep = ((w1 - w0) << 16) / rise;
        std::int64_t edgeX = (row - y0) * xStep + (x0 << 16);
        std::int64_t edgeW = (row - y0) * wStep + (w0 << 16);
        if (offLeft + offRight >= t.s_laneCount) {
            s.s_roadClipBottom = static_cast<std::int32_t>(y1);
            continue;
        }
        if (byteAt(t.s_segmentAttributes, 2 * seg + 1) == kFlatGroundAttribute) {
            copies.forget();
            if (g) {
                g->setColor(kFlatGroundColour);
                fillRect(g, -10, static_cast<std::int32_t>(y1), screenWidth + 20,
                         static_cast<std::int32_t>(y0 - y1));
            }
            s.s_roadClipBottom = static_cast<std::int32_t>(row + kBandRows);
            continue;
        }
        rt::ObjectArray* images = surfaceImages(byteAt(t.s_segmentAttributes, 2 * seg));
        if (!images)
            continue;
        surface.use(images);
        const std::int32_t clipLeft = s.s_sliceClipLeft[i];
        const std::int32_t clipRight = clipLeft + s.s_sliceClipWidth[i];
        for (; row >= y1; row -= kBandRows, edgeX -= kBandRows * xStep, edgeW -= kBandRows * wStep) {
            const std::int64_t w = edgeW >> 16;
            const SurfaceImages::Entry& chosen = surface.at(
                surface.choose(static_cast<std::int32_t>(std::clamp<std::int64_t>(w, -1, 1 << 20))));
            javax_microedition_lcdui_Image* image = chosen.image;
            if (!image)
                continue;
            const std::int64_t imageW = chosen.width;
            std::int64_t excess = (2 * imageW - w) >> 1;
            const std::int64_t lane = chosen.lane;
            std::int64_t bandLeft = (edgeX >> 16) + lane * offLeft;
            std::int64_t bandWidth = w - lane * offRight - lane * offLeft;
            if (bandLeft < clipLeft) {
                const std::int64_t cut = bandLeft - clipLeft;
                bandWidth += cut;
                excess -= cut;
                bandLeft = clipLeft;
            }
            bandWidth = std::min(bandWidth, clipRight - bandLeft);
            if (bandWidth <= 0)
                continue;
            const std::int64_t part = excess + bandWidth > imageW ? imageW - excess : bandWidth;
            const std::int64_t right = bandLeft + part;
            const auto y = static_cast<std::int32_t>(row);
            if (copies.ready(image)) {
                if (right > 0 && part > 0) {
                    const auto x = static_cast<std::int32_t>(bandLeft);
                    copies.copy(copies.clipOf(x, y, static_cast<std::int32_t>(part), kBandRows), 0, imageW,
                                chosen.height, static_cast<std::int32_t>(bandLeft - excess), y, false);
                    // The calls leave the clip on the whole screen after the band.
                    if (!screenClip) {
                        setClip(g, 0, 0, screenWidth, screenHeight);
                        screenClip = true;
                    }
                }
                if (right < screenWidth) {
                    // drawRegion's cut of the region to the image.
                    const std::int64_t rest = bandWidth - part;
                    std::int64_t from = static_cast<std::int32_t>(imageW - rest);
                    std::int64_t across = static_cast<std::int32_t>(rest);
                    if (from < 0) {
                        across += from;
                        from = 0;
                    }
                    if (from + across >= imageW)
                        across = imageW - from;
                    const std::int64_t down = std::min<std::int64_t>(kBandRows, chosen.height);
                    if (across >= 1 && down >= 1)
                        copies.copy(copies.clip(), from, across, down, static_cast<std::int32_t>(right), y,
                                    true);
                }
                continue;
            }
            copies.forget();
            if (right > 0 && part > 0) {
                setClip(g, static_cast<std::int32_t>(bandLeft), y, static_cast<std::int32_t>(part),
                        kBandRows);
                drawImage(g, image, static_cast<std::int32_t>(bandLeft - excess), y, kAnchorTopLeft);
                setClip(g, 0, 0, screenWidth, screenHeight);
            }
            if (right < screenWidth) {
                // The right half: the same image mirrored about the centre.
                const std::int64_t rest = bandWidth - part;
                drawRegion(image, static_cast<std::int32_t>(imageW - rest), 0,
                           static_cast<std::int32_t>(rest), kBandRows,
                           javax_microedition_lcdui_Graphics::TRANS_MIRROR, static_cast<std::int32_t>(right),
                           y, kAnchorTopLeft);
            }
        }
        s.s_roadClipBottom = static_cast<std::int32_t>(row + kBandRows);
    }
    s.s_sliceClipLeft[kMainRoadSlices - 1] = left;
    s.s_sliceClipWidth[kMainRoadSlices - 1] = width;
}

} // namespace game
