/*
 * Lays out and paints a question box into 32-bit window pixels. `layoutQuestion` measures text
 * through `Text` and fixes every position once. `buttonAt` hit-tests a point against that layout,
 * and `paintQuestion` draws from it. Both take a layout already made and never measure again,
 * except when drawing each line's own width. Every write goes through the clipped `fill` and
 * `drawLine` helpers, so a box larger than the window is cut instead of overrunning the buffer.
 */
#include "host/display/QuestionBox.h"

#include "host/Text.h"

#include <algorithm>

namespace host {

namespace {

constexpr int kMargin = 14;         // between the box's edge and what it holds
constexpr int kLineGap = 4;         // added to the font's line height
constexpr int kButtonPadding = 24;  // beside a button's label
constexpr int kButtonMinWidth = 88; // the narrowest button
constexpr int kButtonGap = 18;      // between two buttons
// Added to the font height to get a button's height.
constexpr int kButtonHeightExtra = 14;

// These colours use the window's 0x00RRGGBB layout. A pressed button shares the frame's colour.
constexpr std::uint32_t kBoxColour = 0x141C30;
constexpr std::uint32_t kFrameColour = 0xFC7704;
constexpr std::uint32_t kCaptionColour = 0xFC9A3C;
constexpr std::uint32_t kTextColour = 0xFFFFFF;
constexpr std::uint32_t kButtonColour = 0x2C3A5C;
constexpr std::uint32_t kPressedColour = 0xFC7704;

// The text cut into lines no wider than `width` at its spaces; a word wider
// than that stays whole on a line of its own.
std::vector<std::u16string> wrap(Text& fonts, std::u16string_view text, int width) {
    std::vector<std::u16string> lines;
    std::u16string line;
    std::size_t at = 0;
    while (at < text.size()) {
        // Words are split at each single space. A run of spaces produces empty words, which are
        // skipped, so runs collapse to one space.
        std::size_t space = text.find(u' ', at);
        std::u16string_view word =
            text.substr(at, space == std::u16string_view::npos ? text.npos : space - at);
        at = space == std::u16string_view::npos ? text.size() : space + 1;
        if (word.empty())
            continue;
        std::u16string longer = line.empty() ? std::u16string(word) : line + u' ' + std::u16string(word);
        // The first word on a line is always taken, which keeps an overlong word whole. For
        // example, with width 100, "aa bb cc", 40-pixel words and a 10-pixel space, "aa bb"
        // measures 90 and fits; "aa bb cc" measures 140, so "aa bb" is pushed and "cc" starts the
        // next line.
        if (!line.empty() && fonts.measure(longer) > width) {
            lines.push_back(line);
            line = std::u16string(word);
        } else {
            line = std::move(longer);
        }
    }
    // Text that is empty or all spaces still yields one empty line, so the box keeps a text row.
    if (!line.empty() || lines.empty())
        lines.push_back(line);
    return lines;
}

void fill(std::uint32_t* window, int pitch, int width, int height, PictureRect rect, std::uint32_t colour) {
    const int left = std::max(rect.x, 0);
    const int right = std::min(rect.x + rect.width, width);
    for (int y = std::max(rect.y, 0); y < std::min(rect.y + rect.height, height); ++y)
        std::fill(window + static_cast<std::ptrdiff_t>(y) * pitch + left,
                  window + static_cast<std::ptrdiff_t>(y) * pitch + std::max(left, right), colour);
}

void outline(std::uint32_t* window, int pitch, int width, int height, PictureRect rect, int thickness,
             std::uint32_t colour) {
    // Draws four bands of `thickness` pixels, each inside the rect's edge, so the outline never
    // widens the rect.
    fill(window, pitch, width, height, {rect.x, rect.y, rect.width, thickness}, colour);
    fill(window, pitch, width, height, {rect.x, rect.y + rect.height - thickness, rect.width, thickness},
         colour);
    fill(window, pitch, width, height, {rect.x, rect.y, thickness, rect.height}, colour);
    fill(window, pitch, width, height, {rect.x + rect.width - thickness, rect.y, thickness, rect.height},
         colour);
}

void drawLine(Text& fonts, const QuestionLine& line, int lineHeight, std::uint32_t foreground,
              std::uint32_t background, std::uint32_t* window, int pitch, int width, int height) {
    const int lineWidth = fonts.measure(line.text);
    // Empty text, or no font (height 0), draws nothing. So does a failed render.
    if (lineWidth <= 0 || lineHeight <= 0)
        return;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(lineWidth) *
                                      static_cast<std::size_t>(lineHeight));
    if (!fonts.render(line.text, foreground, background, pixels, lineWidth, lineHeight))
        return;
    // The line is rendered off to the side first, then copied pixel by pixel, skipping anything
    // outside the window.
    for (int row = 0; row < lineHeight; ++row) {
        const int y = line.y + row;
        if (y < 0 || y >= height)
            continue;
        for (int column = 0; column < lineWidth; ++column) {
            const int x = line.x + column;
            if (x >= 0 && x < width)
                window[static_cast<std::ptrdiff_t>(y) * pitch + x] =
                    pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(lineWidth) +
                           static_cast<std::size_t>(column)];
        }
    }
}

} // namespace

QuestionLayout layoutQuestion(const WindowView& view, Text& fonts, std::u16string_view caption,
                              std::u16string_view text, const std::vector<std::u16string>& buttons) {
    QuestionLayout layout;
    PictureRect picture = pictureRect(view);
    // A zero-width picture falls back to the whole window, with negative sizes taken as 0.
    if (picture.width == 0)
        picture = {0, 0, std::max(view.windowWidth, 0), std::max(view.windowHeight, 0)};
    const int fontHeight = fonts.metrics() ? fonts.metrics()->height : 0;
    layout.lineHeight = fontHeight;
    const int lineStep = fontHeight + kLineGap;

    // With a 640-pixel picture, the text is wrapped to 640*4/5 - 28 = 484 pixels. The minimum of 1
    // keeps very narrow windows from passing zero or a negative width.
    const int textRoom = std::max(picture.width * 4 / 5 - 2 * kMargin, 1);
    std::vector<std::u16string> lines = wrap(fonts, text, textRoom);
    int buttonWidth = kButtonMinWidth;
    // All buttons share one width: the widest label plus padding, or 88 if that is more.
    for (const std::u16string& label : buttons)
        buttonWidth = std::max(buttonWidth, fonts.measure(label) + 2 * kButtonPadding);
    const int buttonCount = static_cast<int>(buttons.size());
    const int buttonRow = buttonCount * buttonWidth + std::max(buttonCount - 1, 0) * kButtonGap;
    int inner = std::max(fonts.measure(caption), buttonRow);
    for (const std::u16string& line : lines)
        inner = std::max(inner, fonts.measure(line));
    const int buttonHeight = fontHeight + kButtonHeightExtra;

    layout.box.width = inner + 2 * kMargin;
    // With font height 16 (line step 20, button height 30) and two text lines, the height is
    // 14+20+7+40+14+30+14 = 139.
    layout.box.height = kMargin + lineStep + kMargin / 2 + static_cast<int>(lines.size()) * lineStep +
                        kMargin + buttonHeight + kMargin;
    // A box larger than the picture gets a negative offset; painting clips it.
    layout.box.x = picture.x + (picture.width - layout.box.width) / 2;
    layout.box.y = picture.y + (picture.height - layout.box.height) / 2;

    int y = layout.box.y + kMargin;
    layout.caption = {std::u16string(caption), layout.box.x + kMargin, y};
    y += lineStep + kMargin / 2;
    for (std::u16string& line : lines) {
        const int lineWidth = fonts.measure(line);
        // Text lines are centred one by one in the box. The caption stays at the left margin.
        layout.lines.push_back({std::move(line), layout.box.x + (layout.box.width - lineWidth) / 2, y});
        y += lineStep;
    }
    y += kMargin;
    int x = layout.box.x + (layout.box.width - buttonRow) / 2;
    for (const std::u16string& label : buttons) {
        const PictureRect button{x, y, buttonWidth, buttonHeight};
        layout.buttons.push_back(button);
        // Each label is centred both across and down in its button.
        layout.labels.push_back(
            {label, x + (buttonWidth - fonts.measure(label)) / 2, y + (buttonHeight - fontHeight) / 2});
        x += buttonWidth + kButtonGap;
    }
    return layout;
}

int buttonAt(const QuestionLayout& layout, int x, int y) {
    for (std::size_t i = 0; i < layout.buttons.size(); ++i) {
        const PictureRect& button = layout.buttons[i];
        // Edges are half-open, so a point on a button's right or bottom edge misses it. The
        // 18-pixel gaps mean no point is in two buttons.
        if (x >= button.x && x < button.x + button.width && y >= button.y && y < button.y + button.height)
            return static_cast<int>(i);
    }
    return -1;
}

void paintQuestion(const QuestionLayout& layout, Text& fonts, std::uint32_t* window, int pitch, int width,
                   int height, int pressed) {
    // Each pixel is halved per channel. The mask drops the bit that shifts down from the channel
    // above and clears the top byte. For example, 0x00FF8040 becomes 0x007F4020.
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = window + static_cast<std::ptrdiff_t>(y) * pitch;
        for (int x = 0; x < width; ++x)
            row[x] = (row[x] >> 1) & 0x7F7F7Fu;
    }
    // Later draws cover earlier ones: dimmed window, box, frame, caption, text, then the buttons
    // with their labels.
    fill(window, pitch, width, height, layout.box, kBoxColour);
    outline(window, pitch, width, height, layout.box, 2, kFrameColour);
    drawLine(fonts, layout.caption, layout.lineHeight, kCaptionColour, kBoxColour, window, pitch, width,
             height);
    for (const QuestionLine& line : layout.lines)
        drawLine(fonts, line, layout.lineHeight, kTextColour, kBoxColour, window, pitch, width, height);
    for (std::size_t i = 0; i < layout.buttons.size(); ++i) {
        // A `pressed` of -1, or any other out-of-range index, leaves every button in the normal
        // colour.
        const std::uint32_t colour = static_cast<int>(i) == pressed ? kPressedColour : kButtonColour;
        fill(window, pitch, width, height, layout.buttons[i], colour);
        outline(window, pitch, width, height, layout.buttons[i], 1, kFrameColour);
        if (i < layout.labels.size())
            drawLine(fonts, layout.labels[i], layout.lineHeight, kTextColour, colour, window, pitch, width,
                     height);
    }
}

} // namespace host
