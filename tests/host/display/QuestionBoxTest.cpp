/*
 * Checks the question box layout for several window views and text lengths. layoutQuestion returns
 * a box, wrapped lines, a caption, button labels and button rectangles, and pictureRect gives the
 * area they must fit. The test checks that every text and button lies in the box and the box in
 * the picture, that the wrapped lines rejoin to the whole text, and that buttonAt maps each
 * button's centre to its index and other points to -1.
 */
#include "host/display/QuestionBox.h"
#include "host/text/FreeTypeText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using host::PictureRect;
using host::WindowTurn;
using host::WindowView;

// The far edges count as inside, so a rectangle that exactly fills the outer one passes: inner
// {10, 10, 20, 5} fits in {0, 0, 30, 15} because 10 + 20 <= 30 and 10 + 5 <= 15.
bool inside(const PictureRect& inner, const PictureRect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// Whatever the window's size and the text's length, everything the question
// shows lies in its box, the box in the picture, each button answers at its
// centre and nothing answers outside the buttons.
TEST(QuestionBox, EverythingLiesInItsBoxOverThePictureAndTheButtonsAnswerWhereDrawn) {
    host::FreeTypeText fonts;
    ASSERT_TRUE(fonts.metrics().has_value());
    // Each text gets one line's height in the checks below, so every QuestionLine is taken to be a
    // single rendered line.
    const int lineHeight = fonts.metrics()->height;
    const std::vector<std::u16string> buttons = {u"Yes", u"No"};
    struct Case {
        WindowView view;
        std::u16string text;
    };
    const std::u16string longText =
        u"Do you want to connect to the Internet? The page opens in your browser, "
        u"beside the game, which waits on the page you chose it from.";
    const Case cases[] = {
        {{{480, 640}, WindowTurn::Turned, 640, 480}, u"Do you want to connect to the Internet?"},
        {{{480, 640}, WindowTurn::Turned, 640, 480}, longText},
        // Maximised on a wide screen: the picture has bands beside it.
        {{{480, 640}, WindowTurn::Turned, 1920, 1000}, longText},
        {{{480, 640}, WindowTurn::AsDevice, 480, 640}, longText},
    };
    for (const Case& c : cases) {
        const host::QuestionLayout layout =
            host::layoutQuestion(c.view, fonts, u"Vorlax Rally", c.text, buttons);
        const PictureRect picture = host::pictureRect(c.view);
        // Labels each failure with the window size and the text's length in UTF-16 units, so the
        // failing case can be told apart.
        const std::string name = std::to_string(c.view.windowWidth) + " x " +
                                 std::to_string(c.view.windowHeight) + ", " + std::to_string(c.text.size());
        EXPECT_TRUE(inside(layout.box, picture)) << name;
        // The caption and the button labels are held to the same rule as the wrapped lines:
        // measured width by one line's height, inside the box.
        std::vector<host::QuestionLine> texts = layout.lines;
        texts.push_back(layout.caption);
        texts.insert(texts.end(), layout.labels.begin(), layout.labels.end());
        for (const host::QuestionLine& line : texts)
            EXPECT_TRUE(inside({line.x, line.y, fonts.measure(line.text), lineHeight}, layout.box)) << name;
        // A long text is wrapped, and no word is lost.
        std::u16string joined;
        // Rejoining with one space between lines equals the text only if wrapping breaks at single
        // spaces and drops them, so no word is lost or split.
        for (const host::QuestionLine& line : layout.lines)
            joined += (joined.empty() ? u"" : u" ") + line.text;
        EXPECT_EQ(joined, c.text) << name;
        if (c.text == longText) {
            EXPECT_GT(layout.lines.size(), 1u) << name;
        }
        ASSERT_EQ(layout.buttons.size(), buttons.size()) << name;
        for (std::size_t i = 0; i < layout.buttons.size(); ++i) {
            const PictureRect& button = layout.buttons[i];
            EXPECT_TRUE(inside(button, layout.box)) << name;
            // The centre uses integer halves: a button at x 100 with width 61 is probed at x 130.
            EXPECT_EQ(host::buttonAt(layout, button.x + button.width / 2, button.y + button.height / 2),
                      static_cast<int>(i))
                << name;
        }
        // One pixel inside the box's top-left corner is expected to be outside every button.
        EXPECT_EQ(host::buttonAt(layout, layout.box.x + 1, layout.box.y + 1), -1) << name;
        // x + width is the first column past the first button, so the button's right edge is
        // exclusive, as in inside.
        EXPECT_EQ(host::buttonAt(layout, layout.buttons[0].x + layout.buttons[0].width, layout.buttons[0].y),
                  -1)
            << name;
    }
}

} // namespace
