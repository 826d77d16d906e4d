#include "host/display/Gdi.h"

#include "host/Arena.h"
#include "host/Screen.h"
#include "host/Window.h"
#include "host/display/StretchBlit.h"

#include <algorithm>

namespace host {

// Makes a section that owns its memory. `m_bits` is read from `m_pixels.data()`, which works only
// because `m_pixels` is declared before `m_bits` and is therefore built first.
DibSection::DibSection(int width, int height)
    : m_width(width)
    , m_height(height)
    // Written whole by the first frame: committed now, in one step.
    , m_pixels(
          committedBuffer<std::uint16_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)))
    , m_bits(m_pixels.data()) {
}

// Makes a section that draws on memory it does not own: `m_pixels` stays empty and `m_bits` points
// at the screen's surface.
DibSection::DibSection(int width, int height, std::span<std::uint16_t> surface)
    : m_width(width)
    , m_height(height)
    , m_bits(surface.data()) {
}

Gdi::Gdi(Screen& screen, const DisplayFaults& faults)
    : m_screen(screen)
    , m_faults(faults) {
}

std::unique_ptr<DeviceContext> Gdi::getWindowDc(const Window* window) {
    if (!window || !window->isOpen() || m_faults.has(DisplayFault::NoWindowDc))
        return nullptr;
    return std::make_unique<DeviceContext>(DeviceContext::Kind::Window);
}

// The argument context plays no part; only the fault decides the result.
std::unique_ptr<DeviceContext> Gdi::createCompatibleDc(const DeviceContext&) {
    if (m_faults.has(DisplayFault::NoMemoryDc))
        return nullptr;
    return std::make_unique<DeviceContext>(DeviceContext::Kind::Memory);
}

std::shared_ptr<DibSection> Gdi::createDibSection(const DeviceContext& context, const BitmapInfo& info) {
    if (m_faults.has(DisplayFault::NoDibSection))
        return nullptr;
    // The width and height limits keep the pixel count well inside 32 bits.
    bool shapeOk = info.width > 0 && info.width <= 8192 && info.height < 0 && info.height >= -8192 &&
                   info.planes == 1 && info.bitCount == 16;
    bool layoutOk = info.compression == kBitFields && info.redMask == 0xF800 && info.greenMask == 0x07E0 &&
                    info.blueMask == 0x001F;
    if (!shapeOk || !layoutOk)
        return nullptr;
    std::uint32_t bytes =
        static_cast<std::uint32_t>(info.width) * static_cast<std::uint32_t>(-info.height) * 2;
    if (info.sizeImage != 0 && info.sizeImage != bytes)
        return nullptr;
    const ScreenSize screen = m_screen.size();
    // Only a window-context request at exactly the screen's size gets the aliasing section, and
    // only while no earlier one survives. It survives while any holder, such as a memory context
    // with it selected, keeps its `shared_ptr`. A second request of that kind gets memory of its
    // own.
    if (context.kind() == DeviceContext::Kind::Window && info.width == screen.width &&
        -info.height == screen.height && m_surfaceSection.expired()) {
        auto section = std::make_shared<DibSection>(info.width, -info.height, m_screen.pixels());
        m_surfaceSection = section;
        return section;
    }
    return std::make_shared<DibSection>(info.width, -info.height);
}

std::shared_ptr<DibSection> Gdi::selectObject(DeviceContext& context, std::shared_ptr<DibSection> section) {
    // The swap stores the new section and leaves the old one in `section`, which is returned.
    // Selecting null empties the context.
    if (context.m_kind != DeviceContext::Kind::Memory)
        return nullptr;
    std::swap(context.m_selected, section);
    return section;
}

int Gdi::setStretchBltMode(DeviceContext& context, int mode) {
    // Since the valid modes are 3 and 5, a return of 0 can only mean refusal. Every context starts
    // in `kStretchColorOnColor`.
    if (mode != kStretchColorOnColor && mode != kStretchBilinear)
        return 0;
    int previous = context.m_stretchMode;
    context.m_stretchMode = mode;
    return previous;
}

bool Gdi::stretchBlt(DeviceContext& destination, int x, int y, int width, int height,
                     const DeviceContext& source, int sourceX, int sourceY, int sourceWidth,
                     int sourceHeight) {
    if (source.m_kind != DeviceContext::Kind::Memory || !source.m_selected)
        return false;
    DibSection& section = *source.m_selected;
    PixelView from{section.bits(), section.width(), section.height(), section.width()};
    PixelRect fromRect{sourceX, sourceY, sourceWidth, sourceHeight};

    PixelView to;
    // A window destination writes straight into the screen's pixels, one row being the screen's
    // width.
    if (destination.m_kind == DeviceContext::Kind::Window) {
        ScreenSize size = m_screen.size();
        to = {m_screen.pixels().data(), size.width, size.height, size.width};
    } else {
        // The destination section must differ from the source's, so a memory-to-memory blit never
        // reads what it is writing.
        if (!destination.m_selected || destination.m_selected == source.m_selected)
            return false;
        DibSection& target = *destination.m_selected;
        to = {target.bits(), target.width(), target.height(), target.width()};
    }
    PixelRect toRect{x, y, width, height};
    if (!rectInside(from, fromRect) || !rectInside(to, toRect))
        return false;

    // The section that draws on the screen's surface, blitted onto the
    // window: at the same place and size its pixels are already there;
    // elsewhere the rectangle is copied out first, as the two overlap.
    std::vector<std::uint16_t> part;
    // The pointers match only when the source holds the aliasing section and the destination is
    // the window.
    if (from.pixels == to.pixels) {
        if (fromRect.x == toRect.x && fromRect.y == toRect.y && fromRect.width == toRect.width &&
            fromRect.height == toRect.height) {
            m_screen.present();
            return true;
        }
        // Rows are read using the source pitch and packed tightly. For example, a rect of 100x50
        // at (10,20) yields 5000 pixels, and row r starts at (20+r)*pitch+10.
        part.resize(static_cast<std::size_t>(fromRect.width) * static_cast<std::size_t>(fromRect.height));
        for (int row = 0; row < fromRect.height; ++row) {
            const std::uint16_t* first =
                from.pixels + static_cast<std::ptrdiff_t>(fromRect.y + row) * from.pitch + fromRect.x;
            std::copy(first, first + fromRect.width,
                      part.begin() + static_cast<std::ptrdiff_t>(row) * fromRect.width);
        }
        // The view is rebased onto the copy, so `stretchBlit` reads from (0,0) of the packed
        // buffer.
        from = {part.data(), fromRect.width, fromRect.height, fromRect.width};
        fromRect = {0, 0, fromRect.width, fromRect.height};
    }

    // Any mode other than bilinear scales by nearest pixel.
    StretchFilter filter =
        destination.m_stretchMode == kStretchBilinear ? StretchFilter::Bilinear : StretchFilter::Nearest;
    stretchBlit(from, fromRect, to, toRect, filter);
    // Only a window destination presents; a memory destination changes pixels silently.
    if (destination.m_kind == DeviceContext::Kind::Window)
        m_screen.present();
    return true;
}

} // namespace host
