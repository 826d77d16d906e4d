/*
 * Builds, fills and reads images. allocate sizes the pixel array by pixel type, and every
 * createImage form ends in a new image: made from a size, drawn from another image's region
 * through a Graphics, or decoded from PNG bytes; the stream and resource-name forms collect bytes
 * and hand them to the byte-array form. createRGBImage picks ARGB4444 or RGB565 from the entries'
 * alphas and draws them in with drawRGB. surface() is the one gate to 16-bit pixels: getRGB and
 * detectColourKey go through it and do nothing when it answers none.
 */
#include "platform/lcdui/Image.h"

#include "classlib/io/ByteArrayOutputStream.h"
#include "classlib/io/InputStream.h"
#include "platform/io/Class.h"
#include "platform/lcdui/Graphics.h"
#include "platform/lcdui/PngDecoder.h"
#include "platform/lcdui/pixels.h"
#include "runtime/Exceptions.h"
#include "runtime/Runtime.h"
#include "runtime/checks.h"

#include <algorithm>

namespace platform {

namespace {

// A view of `length` bytes from `offset`; the caller checks the range first. Like any element
// pointer it holds only until the next allocation, so createImage takes it again after making the
// image.
std::span<const std::uint8_t> pngBytes(rt::ByteArray* data, std::int32_t offset, std::int32_t length) {
    return {reinterpret_cast<const std::uint8_t*>(data->elements()) + offset,
            static_cast<std::size_t>(length)};
}

// 5 becomes 6 and 6 stays 6, so a 16-bit row always holds an even number of pixels.
constexpr std::int32_t roundUpToEven(std::int32_t value) {
    return value + (value & 1);
}

} // namespace

javax_microedition_lcdui_Image::javax_microedition_lcdui_Image(std::int32_t width, std::int32_t height,
                                                               std::int32_t typeWord, std::int32_t extra)
    : Object(kClassId) {
    allocate(width, height, typeWord, extra);
}

void javax_microedition_lcdui_Image::allocate(std::int32_t width, std::int32_t height, std::int32_t typeWord,
                                              std::int32_t extra) {
    // Bit 24 is only the mutable request; kRgb565 | kMutableRequest gives type 0.
    std::int32_t type = typeWord & ~kMutableRequest;
    m_width = width;
    m_height = height;
    m_pixelType = type;
    // A negative or overflowing size gives an array the image cannot use;
    // `surface()` then answers no pixels, so nothing is drawn.
    if (type >= kRgb565 && type <= kArgb4444) {
        // The pitch is in bytes: width 5 gives 6 pixels, 12 bytes, and an array of 6 x height
        // elements.
        m_pitch = roundUpToEven(width) * 2;
        m_pixels = rt::newShortArray((m_pitch / 2) * height);
    } else if (type == kIndexed8) {
        m_pitch = width;
        // `extra` bytes come first, then one byte per pixel and one byte more.
        m_pixels = rt::newByteArray(extra + width * height + 1);
    } else {
        // Two pixels per byte: width 5 gives a 3-byte row.
        m_pitch = roundUpToEven(width) / 2;
        m_pixels = rt::newByteArray(extra + m_pitch * height + 1);
    }
    // The image is made mutable even for a type other than 0; that case only logs.
    if (typeWord & kMutableRequest) {
        m_mutable = 1;
        if (type != kRgb565)
            rt::reportRuntimeError("imagetype");
    }
}

javax_microedition_lcdui_Graphics* javax_microedition_lcdui_Image::getGraphics() {
    if (!m_mutable)
        rt::reportRuntimeError("!mutable");
    // The Graphics is made whether or not the image is mutable.
    return rt::make<javax_microedition_lcdui_Graphics>(this);
}

std::int32_t javax_microedition_lcdui_Image::getWidth() {
    return m_width;
}

std::int32_t javax_microedition_lcdui_Image::getHeight() {
    return m_height;
}

javax_microedition_lcdui_Image* javax_microedition_lcdui_Image::createImage(std::int32_t width,
                                                                            std::int32_t height) {
    return rt::make<javax_microedition_lcdui_Image>(width, height, kRgb565 | kMutableRequest, 0);
}

javax_microedition_lcdui_Image*
javax_microedition_lcdui_Image::createImage(javax_microedition_lcdui_Image* source, std::int32_t x,
                                            std::int32_t y, std::int32_t width, std::int32_t height,
                                            std::int32_t transform) {
    // Transforms 4 to 7 exchange width and height: a 10 x 4 region under TRANS_ROT90 gives a 4 x
    // 10 image.
    bool turned = transform >= javax_microedition_lcdui_Graphics::TRANS_MIRROR_ROT270 &&
                  transform <= javax_microedition_lcdui_Graphics::TRANS_MIRROR_ROT90;
    javax_microedition_lcdui_Image* image = createImage(turned ? height : width, turned ? width : height);
    // A new Graphics clips the whole image, so drawing at (0, 0) with TOP | LEFT puts the region's
    // transformed pixels from the image's corner.
    auto* graphics = rt::make<javax_microedition_lcdui_Graphics>(image);
    graphics->drawRegion(source, x, y, width, height, transform, 0, 0,
                         javax_microedition_lcdui_Graphics::TOP | javax_microedition_lcdui_Graphics::LEFT);
    return image;
}

javax_microedition_lcdui_Image*
javax_microedition_lcdui_Image::createImage(rt::ByteArray* data, std::int32_t offset, std::int32_t length) {
    // A freed array is reported as a null one.
    if (!data || data->isFreed()) {
        rt::reportNullPointer();
        return nullptr;
    }
    if (!rt::checkRange(rt::IndexKind::Array, offset, length, data->length()))
        return nullptr;
    // Only the chunks are scanned here, so a refused size returns before any pixel array is
    // allocated.
    PngSummary summary = scanPngChunks(pngBytes(data, offset, length));
    if (!pngSizeAllowed(summary.width, summary.height)) {
        rt::logPrintf("createImage: PNG of %d x %d pixels refused", summary.width, summary.height);
        return nullptr;
    }
    // Only the RGBA colour type gets alpha pixels; every other PNG colour type decodes to opaque
    // 565.
    std::int32_t type = summary.colourType == kPngColourTypeRgbAlpha ? kArgb4444 : kRgb565;
    auto* image = rt::make<javax_microedition_lcdui_Image>(summary.width, summary.height, type, 0);
    // No allocation from here on: the bytes and the pixels stay where they are.
    PngDecoded decoded = decodePng(pngBytes(data, offset, length), image->surface(), type == kArgb4444);
    // The decoder saw every pixel it wrote, and the rest of a new image is 0.
    if (type == kRgb565 && decoded.wroteColourKey)
        image->setPixelType(kRgb565Keyed);
    return image;
}

javax_microedition_lcdui_Image*
javax_microedition_lcdui_Image::createImage(lib::java_io_InputStream* stream) {
    if (!stream) {
        rt::reportNullPointer();
        return nullptr;
    }
    // Each read fills `chunk` and appends it to `collected`; the loop ends on no bytes available,
    // a read of none, or a write that keeps nothing.
    constexpr std::int32_t kReadSize = 512;
    auto* collected = rt::make<lib::java_io_ByteArrayOutputStream>();
    rt::ByteArray* chunk = rt::newByteArray(kReadSize);
    for (;;) {
        std::int32_t available = stream->available();
        if (rt::exceptionPending())
            return nullptr;
        if (available < 1)
            break;
        std::int32_t count = stream->read(chunk, 0, kReadSize);
        if (rt::exceptionPending())
            return nullptr;
        if (count < 1)
            break;
        // Bytes that cannot be kept (a count beyond the read, a collection
        // beyond what an array holds) are reported by the write and end it.
        std::int32_t before = collected->size();
        collected->write(chunk, 0, count);
        // A size unchanged by the write means the write refused the bytes.
        if (collected->size() == before)
            break;
    }
    rt::ByteArray* bytes = collected->toByteArray();
    // Everything collected goes to the byte-array form, which checks the range and decodes.
    return createImage(bytes, 0, rt::lengthOf(bytes));
}

javax_microedition_lcdui_Image* javax_microedition_lcdui_Image::createImage(rt::String* name) {
    if (!name || name->isFreed()) {
        rt::reportNullPointer();
        return nullptr;
    }
    // A resource that is not there gives a null stream, which the stream form reports.
    return createImage(Class::getResourceAsStream(name));
}

javax_microedition_lcdui_Image* javax_microedition_lcdui_Image::createRGBImage(rt::IntArray* rgb,
                                                                               std::int32_t width,
                                                                               std::int32_t height,
                                                                               bool processAlpha) {
    if (!rgb || rgb->isFreed()) {
        rt::reportRuntimeError("createRGBImage rgbData");
        return nullptr;
    }
    // A zero or negative size is refused before the array length is compared.
    if (width <= 0 || height <= 0) {
        rt::reportRuntimeError("createRGBImage width, height");
        return nullptr;
    }
    // The product is taken in 64 bits: 70000 x 70000 would overflow 32.
    std::int64_t count = static_cast<std::int64_t>(width) * height;
    // A short array fills the pixels it holds entries for; the rest stay 0.
    std::int64_t available = count;
    // With width 4, height 3 and 10 entries, `available` becomes 10.
    if (rgb->length() < count) {
        rt::reportRuntimeError("createRGBImage length");
        available = rgb->length();
    }

    bool needsAlpha = false;
    if (processAlpha) {
        const std::int32_t* entries = rgb->elements();
        // The scan stops at the first partial alpha; an entry whose colour is 0xFF00FF does not
        // count, whatever its alpha.
        for (std::int64_t i = 0; i < available && !needsAlpha; ++i) {
            auto entry = static_cast<std::uint32_t>(entries[i]);
            std::uint32_t alpha = entry >> 24;
            needsAlpha = alpha != 0 && alpha != 255 && (entry & 0xFFFFFF) != 0xFF00FF;
        }
    }
    auto* image =
        rt::make<javax_microedition_lcdui_Image>(width, height, needsAlpha ? kArgb4444 : kRgb565, 0);
    auto* graphics = rt::make<javax_microedition_lcdui_Graphics>(image);
    // setColor(int) stores alpha 0xFF, so the fill is opaque 0xFF00FF, which truncates to the key
    // 0xF81F (red 31, green 0, blue 31); entries of alpha 0 leave it in place.
    if (processAlpha && !needsAlpha) {
        graphics->setColor(0xFF00FF);
        graphics->fillRect(0, 0, width, height);
    }
    // For width 4 and 10 entries: 2 full rows, then a last row of 2 entries (8 and 9) drawn at row
    // 2.
    auto fullRows = static_cast<std::int32_t>(available / width);
    auto lastRow = static_cast<std::int32_t>(available % width);
    graphics->drawRGB(rgb, 0, width, 0, 0, width, fullRows, processAlpha);
    if (lastRow > 0)
        graphics->drawRGB(rgb, fullRows * width, width, 0, fullRows, lastRow, 1, processAlpha);
    // The type is chosen by the pixels: any pixel equal to the key, whichever entry wrote it,
    // makes the image type 1.
    if (processAlpha && !needsAlpha)
        image->detectColourKey();
    return image;
}

javax_microedition_lcdui_Image* javax_microedition_lcdui_Image::createOverSurface(std::int32_t width,
                                                                                  std::int32_t height,
                                                                                  std::int32_t pitchBytes,
                                                                                  std::uint16_t* surface) {
    // A 0 x 0 image whose allocated array is replaced just below by one over the caller's memory.
    auto* image = rt::make<javax_microedition_lcdui_Image>(0, 0, kRgb565 | kMutableRequest, 0);
    rt::ShortArray* pixels =
        rt::make<rt::ForeignShortArray>(reinterpret_cast<std::int16_t*>(surface), (pitchBytes / 2) * height);
    image->m_pixels = pixels;
    image->m_width = width;
    image->m_height = height;
    image->m_pitch = pitchBytes;
    return image;
}

void javax_microedition_lcdui_Image::getRGB(rt::IntArray* argb, std::int32_t offset, std::int32_t scanLength,
                                            std::int32_t x, std::int32_t y, std::int32_t width,
                                            std::int32_t height) {
    if (!argb || argb->isFreed()) {
        rt::reportRuntimeError("getRGB argb null");
        return;
    }
    // These checks only log; the copy goes on and is cut to the image and the array below.
    if (argb->length() < static_cast<std::int64_t>(offset) + static_cast<std::int64_t>(width) * height)
        rt::reportRuntimeError("getRGB length");
    if (x < 0 || y < 0)
        rt::reportRuntimeError("getRGB x,y outside");
    if (static_cast<std::int64_t>(x) + width > m_width || static_cast<std::int64_t>(y) + height > m_height)
        rt::reportRuntimeError("getRGB width,height outside");
    // Only the 16-bit types 0 to 2 can be read.
    if (m_pixelType < kRgb565 || m_pixelType > kArgb4444) {
        rt::reportRuntimeError("m_pixelType");
        return;
    }
    Surface16 pixels = surface();
    if (!pixels)
        return;
    // Only the part of the rectangle inside the image is read, and only the
    // entries inside the array are written.
    std::int64_t left = std::max<std::int64_t>(x, 0);
    std::int64_t right = std::min<std::int64_t>(static_cast<std::int64_t>(x) + width, pixels.width);
    std::int64_t top = std::max<std::int64_t>(y, 0);
    std::int64_t bottom = std::min<std::int64_t>(static_cast<std::int64_t>(y) + height, pixels.height);
    std::int32_t* entries = argb->elements();
    const std::int64_t length = argb->length();
    for (std::int64_t row = top; row < bottom; ++row) {
        const std::uint16_t* source = pixels.row(static_cast<std::int32_t>(row));
        // `base` is the array index of column 0 of this row: offset 0, scanLength 10, x 2, y 1 and
        // row 3 give 18, so column 2 goes to entry 20.
        std::int64_t base = offset + (row - y) * static_cast<std::int64_t>(scanLength) - x;
        // The columns are cut so that `base + column` stays within 0 and the array length.
        std::int64_t first = std::max(left, -base);
        std::int64_t last = std::min(right, length - base);
        for (std::int64_t column = first; column < last; ++column) {
            std::uint16_t pixel = source[column];
            std::uint32_t value;
            // ARGB4444 nibbles are widened by 17 each; a key pixel of a type-1 image reads as 0,
            // fully transparent.
            if (m_pixelType == kArgb4444)
                value = pixels::argb4444ToArgb(pixel);
            else if (m_pixelType == kRgb565Keyed && pixel == pixels::kColourKey)
                value = 0;
            else
                value = pixels::rgb565ToArgb(pixel);
            entries[base + column] = static_cast<std::int32_t>(value);
        }
    }
}

rt::ShortArray* javax_microedition_lcdui_Image::getShortPixels() {
    // The class is checked before the cast, so an indexed image's byte array is never returned as
    // 16-bit.
    if (!m_pixels || m_pixels->classId() != rt::ClassId::ShortArray) {
        rt::reportRuntimeError("getShortPixels");
        return nullptr;
    }
    return static_cast<rt::ShortArray*>(m_pixels);
}

rt::ByteArray* javax_microedition_lcdui_Image::getBytePixels() {
    if (!m_pixels || m_pixels->classId() != rt::ClassId::ByteArray) {
        rt::reportRuntimeError("getBytePixels");
        return nullptr;
    }
    return static_cast<rt::ByteArray*>(m_pixels);
}

void javax_microedition_lcdui_Image::detectColourKey() {
    Surface16 pixels = surface();
    if (!pixels)
        return;
    // The type is set to 0 first and raised to 1 at the first key pixel, so an image with none
    // ends type 0.
    m_pixelType = kRgb565;
    for (std::int32_t y = 0; y < pixels.height; ++y) {
        const std::uint16_t* row = pixels.row(y);
        if (std::find(row, row + pixels.width, pixels::kColourKey) != row + pixels.width) {
            m_pixelType = kRgb565Keyed;
            return;
        }
    }
}

Surface16 javax_microedition_lcdui_Image::surface() const {
    // A freed array, or one not of 16-bit elements, gives no surface.
    if (!m_pixels || m_pixels->isFreed() || m_pixels->classId() != rt::ClassId::ShortArray)
        return {};
    // The pitch must be even, hold the width and fit the array: width 5, pitch 12 and height 3
    // need 18 elements.
    if (m_width < 0 || m_height < 0 || m_pitch < 0 || m_pitch % 2 != 0 ||
        static_cast<std::int64_t>(m_width) * 2 > m_pitch ||
        static_cast<std::int64_t>(m_pitch / 2) * m_height > m_pixels->length())
        return {};
    auto* elements = static_cast<rt::ShortArray*>(m_pixels)->elements();
    if (!elements)
        return {};
    // Surface16 takes the pitch in pixels, so the bytes are halved.
    return Surface16{reinterpret_cast<std::uint16_t*>(elements), m_pitch / 2, m_width, m_height};
}

} // namespace platform
