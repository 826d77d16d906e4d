#pragma once

// A question a desktop window asks over the game's own picture: a box in the
// middle of the picture with a caption, the text wrapped to the box, and a
// row of buttons. It is drawn into the window's pixels, so that it belongs to
// the game's window wherever that window is, looks like the game rather than
// the desktop, and goes away with the window; while it is shown the game's
// picture behind it is dimmed.

#include "host/display/WindowView.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class Text;

struct QuestionLine {
    std::u16string text;
    int x = 0; // its left edge, in window pixels
    int y = 0; // its top
};

struct QuestionLayout {
    PictureRect box;
    QuestionLine caption;
    std::vector<QuestionLine> lines;  // the text, wrapped at spaces to the box
    std::vector<PictureRect> buttons; // in the order of their labels
    std::vector<QuestionLine> labels; // each button's label, centred in it
    int lineHeight = 0;
};

// Where everything goes in a window of `view`'s size: the box centred over
// the picture, no wider than four fifths of it unless a single word or the
// buttons need more. Measures with `fonts`; without a font every text takes
// no room and the box holds only its buttons' frames.
QuestionLayout layoutQuestion(const WindowView& view, Text& fonts, std::u16string_view caption,
                              std::u16string_view text, const std::vector<std::u16string>& buttons);

// The button under window pixel (x, y), or -1.
int buttonAt(const QuestionLayout& layout, int x, int y);

// Dims the `width` x `height` window pixels (0x00RRGGBB, `pitch` pixels a
// row) and draws the box over them, with button `pressed` (-1 none) shown
// held down. Everything outside the pixels is cut.
void paintQuestion(const QuestionLayout& layout, Text& fonts, std::uint32_t* window, int pitch, int width,
                   int height, int pressed);

} // namespace host
