#pragma once

// The screen rows that a frame's ground certainly covers with opaque
// pixels, known before the backdrop is painted so that the backdrop can
// stop above them. The ground's painters tell it of the opaque rectangles
// they will lay (GroundCover::add), in screen pixels; a row counts as
// covered when those rectangles reach across the whole screen width in it.
// Only a window of rows is kept: the rows just above the lowest one the
// backdrop paints, where the two meet (the haze hangs below the horizon,
// where the road starts). A row told of more rectangles than it keeps, or
// of none, is not covered: the cover may fall short, never overreach.
//
// Threads: the game thread only. A plain value made for one frame.

#include <array>
#include <cstdint>

namespace game {

class GroundCover {
public:
    static constexpr std::int32_t kRows = 48;
    static constexpr std::int32_t kSpansPerRow = 12;

    // The window of rows [bottom - kRows, bottom) of a screen `width`
    // pixels wide; none for a width or bottom below 1.
    GroundCover(std::int32_t bottom, std::int32_t width);

    // The first row of the window and the row below it.
    std::int32_t top() const { return m_top; }
    std::int32_t bottom() const { return m_bottom; }

    // An opaque rectangle [left, right) x [top, bottom) of screen pixels.
    void add(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom);

    // The first row from which every row down to the window's bottom is
    // covered across the screen (bottom() when the last is not).
    std::int32_t coveredFrom() const;

private:
    struct Span {
        std::int32_t left = 0;
        std::int32_t right = 0;
    };
    struct Row {
        std::int32_t count = 0;
        std::array<Span, kSpansPerRow> spans{};
    };

    bool rowCovered(const Row& row) const;

    std::int32_t m_top = 0;
    std::int32_t m_bottom = 0;
    std::int32_t m_width = 0;
    std::array<Row, kRows> m_rows{};
};

} // namespace game
