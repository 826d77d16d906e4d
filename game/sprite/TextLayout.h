#pragma once

// Text laid out over several lines, and the small text services the screens
// use: line breaks of a text at a width, the text re-joined with a
// separator at every wrap, boxes of broken lines drawn with per-line
// alignment and an optional character limit, lists of texts by id measured
// once, the question-box frame and the start of the race HUD.
//
// Line breaks: a short array, entry 0 the number of lines L (at least 1),
// then per line k its end (exclusive character index) at 2k + 1 and its
// width at 2k + 2, the spaces at a wrap belonging to the line's range but
// not to its width. A line closed by a newline ends at the newline, which
// starts the next line's range. Lines break only at spaces; a word wider
// than the box stays whole on a line that overflows. The array is shared
// and valid until the next `computeLineBreaks`; it grows with the text, so
// no text writes past it.
//
// Game thread only.

#include "runtime/Array.h"
#include "runtime/ReferenceFields.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"

#include <cstdint>

namespace platform {
class javax_microedition_lcdui_Graphics;
}

namespace game {

class ASprite;

struct TextListStatics {
    // The current page's text (measured with font 0).
    rt::String* s_textPage = nullptr;
    // Text ids of a list and the width of each in font 2; the same for a list
    // of lists (arrays of int arrays). The list's ids: Kept as the game keeps it; nothing reads it.
    rt::IntArray* s_textLineIds = nullptr;
    rt::IntArray* s_textLineWidths = nullptr;
    rt::ObjectArray* s_textItemIds = nullptr;
    rt::ObjectArray* s_textItemWidths = nullptr;
    // Horizontal scroll of the selected item's text; the screen width again
    // whenever a list is set. Kept as the game keeps it; nothing reads it.
    std::int32_t s_textScroll = 0;
    // The question box: its answer count (also the frame of sprite 4 that is
    // its frame) and the answers' text ids, null for a box without answers.
    std::int32_t s_boxAnswerCount = 0;
    rt::IntArray* s_boxAnswerIds = nullptr;
    // The frame's answer box (x, y, w, h), made once: the box is painted
    // every frame over a race, which makes no object a frame.
    rt::IntArray* s_boxRect = nullptr;
    // The menu text ticker (`getTickerOffset`): its switch, off in this game;
    // whether the fitted text is the selected item, which scrolls, and
    // whether its scroll must start over; the text it last scrolled and the
    // scroll position. The switch's upper-case name takes its 0 in braces:
    // the name check reads "NAME = 0" as a second text id.
    std::int8_t USE_TEXT_TICKER{0};
    std::int8_t s_tickerActive = 0;
    std::int8_t s_tickerRestart = 0;
    rt::String* s_tickerText = nullptr;
    std::int32_t s_tickerPos = 0;

    RT_REFERENCE_FIELDS(TextListStatics, rt::NoReferenceBase, s_textPage, s_textLineIds, s_textLineWidths,
                        s_textItemIds, s_textItemWidths, s_boxAnswerIds, s_boxRect, s_tickerText)
};

inline TextListStatics& textListStatics() {
    return rt::statics<TextListStatics>();
}

struct HudStatics {
    // Layout kind (0..11) and the bits of the elements to draw.
    std::int32_t s_hudKind = 0; // Kept as the game keeps it; nothing reads it.
    std::int32_t s_hudFlags = 0;
    // The intro: milliseconds left, two slide offsets (shrinking with the
    // time left; kept as the game keeps it; nothing reads it), and the phase (0 before the
    // intro, 1 running, 2 shown).
    std::int32_t s_hudIntroTime = 0;
    std::int32_t s_hudIntroA = 0;
    std::int32_t s_hudIntroB = 0;
    std::int32_t s_hudPhase = 0;
    // Width of text 30 in font 2; a flag of the race code and its value; set
    // when the race-start state is entered, cleared by `initHud`. Kept as the
    // game keeps them; nothing reads them.
    std::int32_t s_hudLabelWidth = 0;
    std::int32_t s_hudFlagValue = 0;
    std::int32_t s_hudFlagOn = 0;
    std::int32_t s_raceStartEntered = 0;

    RT_NO_REFERENCE_FIELDS(HudStatics, rt::NoReferenceBase)
};

inline HudStatics& hudStatics() {
    return rt::statics<HudStatics>();
}

// Line breaks of `text` at `maxWidth` (the fourth argument has no effect).
// Answers the shared array; a null text is reported and breaks as empty.
// With `WRAP_BITMAP_FONTS_BY_CHAR` on (off in this game) a sprite that delegates
// its text breaks before the first character that does not fit, inside a
// word too. With `LINE_BREAK_STYLES` on (off in this game) each line's
// record has a third short, the style the line starts with: its palette
// (low 12 bits), 4096 for bold and 8192 for underline; entry 0 still
// counts the lines, and `drawTextBox` and `wrapText` read such records.
rt::ShortArray* computeLineBreaks(ASprite* font, rt::String* text, std::int32_t maxWidth, std::int32_t);
// `text` with constant string 62 (the line separator) inserted at every
// wrap; a line that begins with its own newline gets none.
rt::String* wrapText(ASprite* font, rt::String* text, std::int32_t maxWidth);
// Draws lines firstLine .. firstLine + lineCount - 1 of `breaks` (lineCount
// -1: all that remain) with the block placed by the anchor's vertical bits
// and each line by the anchor against its own width. charLimit >= 0 draws
// only that many characters from the start of the first line. Lines outside
// the breaks draw nothing. The palette is put back and the range statics are
// -1 at the end. Breaks with style records put each line's style on the
// sprite before it is drawn, and the bold and underline switches back as
// they were at the end. With `TEXT_BOX_PAUSE` on (off in this game) the game
// thread then sleeps `TEXT_BOX_PAUSE_MS` ms.
void drawTextBox(ASprite* font, platform::javax_microedition_lcdui_Graphics* g, rt::String* text,
                 rt::ShortArray* breaks, std::int32_t x, std::int32_t y, std::int32_t firstLine,
                 std::int32_t lineCount, std::int32_t anchor, std::int32_t charLimit);

// Font `slot` of the font table; null (reported) when the slot holds no sprite.
ASprite* fontSprite(std::int32_t slot);
// Font `slot` of the font table; null, without a report, while it is not
// loaded (screens paint before and after the fonts arrive).
ASprite* loadedFont(std::int32_t slot);

// The page of text `textId`, measured with font 0 into the text results
// (not measured while font 0 is not loaded). The exit question sets its page.
void setTextPage(std::int32_t textId);
// The list's ids and the width in font 2 of each text (0 for a negative id,
// which names no text, and while font 2 is not loaded); the scroll restarts.
// The menus set their help lines with it.
void setTextLines(rt::IntArray* ids);
// The same for a list of lists: the event selections (`State::PreRaceSelect`,
// `State::CupSelect`) set their entries' description lines with it.
void setTextItems(rt::ObjectArray* ids);
// Horizontal offset of a menu text inside `maxWidth`; the menu offsets its
// item labels by it. The ticker is off in this game (`USE_TEXT_TICKER`): always
// 0, without measuring. On, a text of font 1 no wider than `maxWidth` gets 0
// and a wider one ((w - maxWidth) >> 1) + 10, w its width; the selected
// item's text (`s_tickerActive`) scrolls instead: a text other than the last
// one (or `s_tickerRestart`) starts the position at w, each call answers the
// position - w + ((w - maxWidth) >> 1) + 10 and lowers the position by 1,
// and a position below 0 or past lim + w goes back to lim + w, lim being the
// width of the menu item frame (the answer frame in the pause menu) less 20
// when it is wider than 20.
std::int32_t getTickerOffset(rt::String* text, std::int32_t maxWidth);
// The question box's frame at (x, y) (the screen dimmed first in the states
// over a race: the pause menu, its options, help and questions, and the
// after-race menu) and one answer slot per answer under it, centred on x.
// The question box painter draws its box with it (`paintButtonBar`,
// MenuPaint.h).
void paintQuestionFrame(std::int32_t x, std::int32_t y);
// The translucent darkening of the whole screen under a question box: the
// race's help page, which draws its own box, paints it between the race and
// its box, so that the box stands out of the moving picture.
void paintQuestionDimming();
// Starts the race HUD of `kind` with `elements`: the intro's timing, the
// label's width, and the race flag of the kinds that show it.
void initHud(std::int32_t kind, std::int32_t elements);

} // namespace game
