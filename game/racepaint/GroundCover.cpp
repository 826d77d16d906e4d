/*
 * Keeps the opaque spans reported for each row of a window above a bottom line, and finds the
 * highest row from which every row down to that line is spanned across the width. add clamps each
 * rectangle and appends it to the rows it crosses. coveredFrom walks up from the bottom through
 * rowCovered, which sorts a copy of a row's spans and sweeps them from x = 0.
 */
#include "game/racepaint/GroundCover.h"

#include <algorithm>

namespace game {

GroundCover::GroundCover(std::int32_t bottom, std::int32_t width) {
    if (bottom < 1 || width < 1)
        return;
    m_bottom = bottom;
    m_top = std::max(bottom - kRows, 0);
    m_width = width;
}

void GroundCover::add(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
    left = std::max<std::int64_t>(left, 0);
    right = std::min<std::int64_t>(right, m_width);
    top = std::max<std::int64_t>(top, m_top);
    bottom = std::min<std::int64_t>(bottom, m_bottom);
    if (right <= left || bottom <= top)
        return;
    for (std::int64_t y = top; y < bottom; ++y) {
        Row& row = m_rows[static_cast<std::size_t>(y - m_top)];
        // A full row stays uncovered: a count past the room marks it.
        if (row.count < kSpansPerRow)
            row.spans[static_cast<std::size_t>(row.count)] = {static_cast<std::int32_t>(left),
                                                              static_cast<std::int32_t>(right)};
        row.count = std::min(row.count + 1, kSpansPerRow + 1);
    }
}

bool GroundCover::rowCovered(const Row& row) const {
    if (row.count < 1 || row.count > kSpansPerRow)
        return false;
    std::array<Span, kSpansPerRow> spans = row.spans;
    const auto end = spans.begin() + row.count;
    // Sorted by left edge so that one sweep extends the reach, and a gap stops it. Width 320: [0,
    // 100) and [50, 320) reach 320; a row whose first span starts at 10 stays at reach 0.
    std::sort(spans.begin(), end, [](const Span& a, const Span& b) { return a.left < b.left; });
    std::int32_t reach = 0;
    for (auto span = spans.begin(); span != end && span->left <= reach; ++span)
        reach = std::max(reach, span->right);
    return reach >= m_width;
}

std::int32_t GroundCover::coveredFrom() const {
    std::int32_t y = m_bottom;
    while (y > m_top && rowCovered(m_rows[static_cast<std::size_t>(y - 1 - m_top)]))
        --y;
    return y;
}

} // namespace game
