/*
 * Loads the promotion screen's resources from the data file and prepares its texts. loadResources
 * runs one numbered step per call, each starting at the beginning of its entry, and fills the
 * shared screen statics: texts, a font in three colours with its glyph table, and screen, page,
 * list-row and language pictures. Font sheets are recoloured by patching the PNG palette and its
 * CRC before decoding. Texts come from UTF-8 and are upper-cased. The extra text is checked and
 * broken to fit the screen. layoutTexts wraps the loaded texts to their boxes.
 */
#include "game/promo/PromoLoading.h"

#include "classlib/lang/System.h"
#include "game/promo/PromoData.h"
#include "host/Log.h"
#include "platform/lcdui/Command.h"
#include "platform/lcdui/Image.h"
#include "runtime/Exceptions.h"
#include "runtime/StaticClass.h"
#include "runtime/constantStrings.h"

#include <algorithm>
#include <array>

namespace game {} // namespace game

namespace game::promo {

namespace {

using namespace rt::constants;
using Image = platform::javax_microedition_lcdui_Image;

// Byte table for CRC-32 with the reflected polynomial 0xEDB88320, the checksum PNG chunks carry.
// It is built at compile time so crc32 can work one byte per lookup.
constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

// The fixed texts the layout treats alike: two-line texts across the page.
constexpr std::int32_t kNarrowFixedTexts[] = {3, 5, 9};
// The commands' types (OK, BACK) and priority.
constexpr std::int32_t kCommandOk = 4;
constexpr std::int32_t kCommandBack = 2;
constexpr std::int32_t kCommandPriority = 1;
// The line table: a count and two shorts for each of `kMaxLines` lines.
constexpr std::int32_t kLineBreakSlots = 2 * kMaxLines + 2;
// The portal text may take no more lines than this.
constexpr std::int32_t kPortalTextLines = 3;

// A missing picture counts as width 0, so layout sums still work before or without that picture.
std::int32_t imageWidth(rt::Object* image) {
    return image ? static_cast<Image*>(image)->getWidth() : 0;
}

// Writes to a null array or an index outside it are dropped. This lets loadList pass row -1 for an
// empty list.
void setImage(rt::ObjectArray* images, std::int32_t i, rt::Object* image) {
    if (images && i >= 0 && i < images->length())
        rt::Array::setRef(images, i, image);
}

// Fills s_texts for the visit's language from entry 1. A missing or cut entry, or counts the bytes
// cannot hold, leave the texts untouched.
void loadTexts() {
    PromoScreenStatics& screen = promoScreenStatics();
    EntryCursor cursor{readDataEntry(1)};
    if (!cursor.data)
        return;
    // Each earlier language block is a u16 length followed by that many bytes, so it is skipped
    // whole.
    for (std::int32_t language = 0; language < screen.s_langIndex && !cursor.cut; ++language)
        cursor.skip(cursor.readU16());
    // The visit's block length is read and not used; the text byte length that follows is what
    // bounds the texts.
    cursor.readU16();
    std::int32_t length = cursor.readU16();
    std::int32_t textStart = cursor.position();
    cursor.skip(length);
    cursor.readU16();
    std::int32_t count = cursor.readU16();
    // The count-1 ends that follow take two bytes each. A count above the byte length would give a
    // texts table shorter than the count.
    if (!cursor.cut && (count > length || cursor.remaining() / 2 < count - 1))
        cursor.cut = true;
    if (cursor.cut) {
        host::logf(host::LogCategory::Game,
                   "promotion data: the text block is cut or counts more texts than bytes");
        return;
    }
    // A table of one entry per text byte, of which the first `count` are used.
    screen.s_texts = rt::newObjectArray(length);
    // The first text starts at 0 and the last ends at `length`, so only count-1 ends are stored in
    // the entry.
    screen.s_textEnds = rt::newShortArray(count);
    std::int32_t start = 0;
    // Example: length 10, count 3 and stored ends 4 and 7 give texts over bytes [0,4), [4,7) and
    // [7,10).
    for (std::int32_t i = 0; i < count; ++i) {
        // An end past the bytes or before the previous end cuts the text there.
        std::int32_t end = std::clamp(i + 1 < count ? cursor.readU16() : length, start, length);
        rt::ShortArray::set(screen.s_textEnds, i, static_cast<std::int16_t>(end));
        // An empty text stays null, and getText then returns the default message for it.
        if (end > start) {
            std::span<std::int8_t> bytes = rt::ByteArray::span(cursor.data, textStart + start, end - start);
            std::u16string text =
                decodeText(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
            rt::Array::setRef(screen.s_texts, i, makeString(text));
        }
        start = end;
    }
    // Commands take their labels from the texts, so they can only be made once the texts are in.
    if (promoStatics().s_useCommands)
        makeCommands();
}

// Reads entry 2: a font sheet picture, then glyph records. It stores the sheet as is and in two
// recoloured copies, and builds the glyph table from the records.
void loadFont() {
    PromoStatics& promo = promoStatics();
    PromoScreenStatics& screen = promoScreenStatics();
    EntryCursor cursor{readDataEntry(2)};
    if (!cursor.data)
        return;
    screen.s_fontImages = rt::newObjectArray(kPromoFontSheets);
    std::int32_t size = cursor.data->length();
    // rewritePalette changes the bytes it is given, so the recolouring works on a copy. The
    // entry's own bytes stay intact for the stored-colour sheet.
    rt::ByteArray* copy = rt::newByteArray(size);
    rt::Array::copy(cursor.data, 0, copy, 0, size);
    std::int32_t sheetLength = cursor.readU16();
    // The sheet's length was only peeked at; rewinding lets readImage read that length again
    // together with the PNG bytes.
    cursor.position() = 0;
    Image* stored = cursor.readImage();
    if (cursor.cut)
        return;
    rt::Array::setRef(screen.s_fontImages, 0, stored);
    // Both recolourings patch palette index 1 of the same copy in turn. Each decode takes the
    // bytes as they stand at that moment, so slot 1 gets blue and slot 2 gets red.
    rt::Array::setRef(screen.s_fontImages, 1, rewritePalette(copy, 2, sheetLength, 1, kPromoInkBlue));
    rt::Array::setRef(screen.s_fontImages, 2, rewritePalette(copy, 2, sheetLength, 1, kPromoInkRed));
    std::int32_t recordBytes = cursor.readU16();
    std::int32_t highest = cursor.readU16();
    // Each record is a u16 code followed by one table row. Example: with s_glyphRowWide 2, a row
    // is 6 bytes and a record 8, so 80 record bytes hold 10 records.
    std::int32_t rowWidth = promo.s_glyphRowWide + 4;
    std::int32_t recordWidth = promo.s_glyphRowWide + 6;
    std::int32_t records = recordBytes / recordWidth;
    // Checking all records against the remaining bytes up front lets the loop copy rows without
    // testing the cursor.
    if (cursor.cut || cursor.remaining() / recordWidth < records) {
        host::logf(host::LogCategory::Game, "promotion data: the glyph records run past the font entry");
        return;
    }
    rt::ByteArray* table = rt::newByteArray(rowWidth * (highest + 1));
    std::int32_t dropped = 0;
    // The table is indexed by code, so a code given twice keeps the later row, and a code with no
    // record keeps a zero row.
    for (std::int32_t r = 0; r < records; ++r) {
        std::int32_t code = cursor.readU16();
        if (code > highest) {
            ++dropped;
        } else {
            rt::Array::copy(cursor.data, cursor.position(), table, code * rowWidth, rowWidth);
        }
        cursor.skip(rowWidth);
    }
    if (dropped > 0)
        host::logf(host::LogCategory::Game, "promotion data: %d glyph records above the highest code dropped",
                   dropped);
    promo.s_glyphTable = table;
    // The font height is taken from the row of code 32. A height of 13 gives character spacing 0;
    // any other height gives -1.
    screen.s_fontHeight = getTableByte(32, promo.s_glyphColH);
    screen.s_charSpacing = screen.s_fontHeight == 13 ? 0 : -1;
    // parseTexts measures the extra text by glyph width, so it can only run after the glyph table
    // is set.
    parseTexts();
}

// Reads pictures of `cursor` into `images` from index `first`, `count` of them.
void readImages(EntryCursor& cursor, rt::ObjectArray* images, std::int32_t first, std::int32_t count) {
    for (std::int32_t i = 0; i < count && !cursor.cut; ++i) {
        Image* image = cursor.readImage();
        setImage(images, first + i, image);
    }
}

// Fills list `list`'s row pictures. All rows but the last come from entry 6 + list; the last row
// gets screen picture 11, and the list's page gets screen picture 10.
void loadList(std::int32_t list) {
    PromoStatics& promo = promoStatics();
    PromoScreenStatics& screen = promoScreenStatics();
    rt::ObjectArray* names = list == 0 ? promo.s_listNames0 : promo.s_listNames1;
    std::int32_t rows = rt::lengthOf(names);
    auto* rowImages = static_cast<rt::ObjectArray*>(elementAt(screen.s_listRowImages, list));
    // A list of one row needs no entry. For an empty list the last-row index is -1, and setImage
    // drops it.
    if (rows > 1) {
        // A missing or cut entry ends the step at its first read.
        EntryCursor cursor{readDataEntry(6 + list)};
        if (!cursor.data)
            return;
        readImages(cursor, rowImages, 0, rows - 1);
        if (cursor.cut)
            return;
    }
    // This relies on step 3 having loaded the screen pictures; before that, elementAt returns null
    // here.
    setImage(rowImages, rows - 1, elementAt(screen.s_screenImages, 11));
    setImage(screen.s_pageImages, list == 0 ? promo.s_listPage0 : promo.s_listPage1,
             elementAt(screen.s_screenImages, 10));
}

// The code of the visit's language; nullopt when the index is outside the codes.
std::optional<std::u16string> currentLanguageCode() {
    PromoStatics& promo = promoStatics();
    std::int32_t index = promoScreenStatics().s_langIndex;
    if (index < 0 || index >= rt::lengthOf(promo.s_langCodes))
        return std::nullopt;
    return unitsOf(static_cast<rt::String*>(rt::ObjectArray::get(promo.s_langCodes, index)));
}

// True when the visit's language code equals one of the kPromoPortalLanguageCount constant codes.
// It is false when the language index has no code.
bool inPortalLanguage() {
    std::optional<std::u16string> code = currentLanguageCode();
    for (std::int32_t k = 0; code && k < kPromoPortalLanguageCount; ++k) {
        if (code == unitsOf(constant(kPromoPortalLanguages + k)))
            return true;
    }
    return false;
}

bool inUnspacedLanguage() {
    std::optional<std::u16string> code = currentLanguageCode();
    return code && code == unitsOf(constant(kPromoUnspacedLanguage));
}

} // namespace

// Standard CRC-32: start with all ones, use one table lookup per byte, and invert at the end,
// matching the checksum over a PNG chunk's type and data.
std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::uint8_t byte : bytes)
        c = kCrcTable[(c ^ byte) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Decodes UTF-8 sequences of one to three bytes into UTF-16 units and upper-cases ASCII a–z.
// Example: C3 A9 gives unit 0xE9.
std::u16string decodeText(std::span<const std::uint8_t> bytes, bool* complete) {
    std::u16string text;
    text.reserve(bytes.size());
    if (complete)
        *complete = true;
    auto continuation = [&](std::size_t at) { return at < bytes.size() && (bytes[at] & 0xC0) == 0x80; };
    for (std::size_t i = 0; i < bytes.size();) {
        std::uint8_t first = bytes[i];
        char16_t unit = 0;
        if (first < 0x80) {
            unit = first;
            i += 1;
        } else if ((first & 0xE0) == 0xC0 && continuation(i + 1)) {
            unit = static_cast<char16_t>(((first & 0x1F) << 6) | (bytes[i + 1] & 0x3F));
            i += 2;
        } else if ((first & 0xF0) == 0xE0 && continuation(i + 1) && continuation(i + 2)) {
            unit = static_cast<char16_t>(((first & 0x0F) << 12) | ((bytes[i + 1] & 0x3F) << 6) |
                                         (bytes[i + 2] & 0x3F));
            i += 3;
        } else {
            if (complete)
                *complete = false;
            break;
        }
        text += unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - u'a' + u'A') : unit;
    }
    return text;
}

// Sets palette entry `index` of the first PLTE chunk within png[offset, offset+length) to `rgb`
// (0xRRGGBB), then rewrites that chunk's CRC. It returns false and leaves the bytes unchanged when
// the range, the chunk or the entry does not fit.
bool rewritePaletteBytes(std::span<std::uint8_t> png, std::int32_t offset, std::int32_t length,
                         std::int32_t index, std::int32_t rgb) {
    if (offset < 0 || length < 0 || index < 0 || static_cast<std::int64_t>(offset) + length > std::ssize(png))
        return false;
    std::span<std::uint8_t> range =
        png.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
    static constexpr std::uint8_t kTag[] = {'P', 'L', 'T', 'E'};
    auto found = std::search(range.begin(), range.end(), std::begin(kTag), std::end(kTag));
    std::int64_t p = found - range.begin();
    // The chunk's length stands in the four bytes before its type.
    if (found == range.end() || p < 4)
        return false;
    std::uint32_t dataLength = 0;
    // The chunk length is four big-endian bytes.
    for (std::int64_t k = p - 4; k < p; ++k)
        dataLength = (dataLength << 8) | range[static_cast<std::size_t>(k)];
    std::int64_t data = p + 4;
    // Example: index 1 puts the entry at bytes data+3 .. data+5. With a 6-byte palette the CRC
    // then starts at data+6.
    std::int64_t entry = data + 3 * static_cast<std::int64_t>(index);
    std::int64_t crcAt = data + dataLength;
    // The entry must lie inside the chunk's data, and the four CRC bytes must lie inside the
    // range.
    if (entry + 3 > crcAt || crcAt + 4 > std::ssize(range))
        return false;
    range[static_cast<std::size_t>(entry)] = static_cast<std::uint8_t>(rgb >> 16);
    range[static_cast<std::size_t>(entry) + 1] = static_cast<std::uint8_t>(rgb >> 8);
    range[static_cast<std::size_t>(entry) + 2] = static_cast<std::uint8_t>(rgb);
    // The CRC covers the chunk type and data, which is dataLength + 4 bytes starting at the tag.
    std::uint32_t crc =
        crc32(range.subspan(static_cast<std::size_t>(p), static_cast<std::size_t>(dataLength) + 4));
    for (int k = 0; k < 4; ++k)
        range[static_cast<std::size_t>(crcAt) + static_cast<std::size_t>(k)] =
            static_cast<std::uint8_t>(crc >> (24 - 8 * k));
    return true;
}

// Decodes png[offset, offset+length) after trying to recolour palette index `index`. If the
// palette cannot be found, the picture is decoded in its stored colours instead of being left out.
Image* rewritePalette(rt::ByteArray* png, std::int32_t offset, std::int32_t length, std::int32_t index,
                      std::int32_t rgb) {
    std::span<std::int8_t> bytes = rt::ByteArray::span(png);
    if (!rewritePaletteBytes(std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()), offset,
                             length, index, rgb))
        host::logf(host::LogCategory::Game,
                   "promotion font: no palette to recolour; the stored colours stay");
    // Collection is requested just before each decode of a font sheet.
    lib::java_lang_System::gc();
    // The range is checked again here because a false result from the rewrite can also mean a good
    // range with no palette in it.
    if (!png || offset < 0 || length < 0 || static_cast<std::int64_t>(offset) + length > png->length())
        return nullptr;
    Image* image = Image::createImage(png, offset, length);
    // A java.lang.Exception raised by createImage is caught here, so a picture that fails to
    // decode does not reach the loading step.
    rt::catchException(rt::ClassId::java_lang_Exception);
    return image;
}

// One loading step per call. Step -1 makes the arrays and must come before any picture step. Step
// 0 opens the file; 1 loads texts, 2 the font, 3 screen pictures, 4 regular pages, 5 the property
// page and language picture, 6 and 7 the lists, 8 the portal. The extra-page and close steps are
// chosen at run time.
void loadResources(std::int32_t step) {
    PromoStatics& promo = promoStatics();
    PromoScreenStatics& screen = promoScreenStatics();
    // The shared cursor is reset at every step, so the first reader of each step starts at the
    // beginning of its entry.
    promo.s_dataCursor = 0;
    switch (step) {
    case -1: {
        screen.s_screenImages = rt::newObjectArray(screen.s_screenImageCount);
        screen.s_pageImages = rt::newObjectArray(promo.s_pageCount);
        // Three row-picture arrays, for list 0, list 1 and the extra names, each as long as its
        // names array (zero when null).
        screen.s_listRowImages = rt::newObjectArray(3);
        rt::ObjectArray* names[] = {promo.s_listNames0, promo.s_listNames1, promo.s_extraNames};
        for (std::int32_t list = 0; list < 3; ++list)
            rt::Array::setRef(screen.s_listRowImages, list, rt::newObjectArray(rt::lengthOf(names[list])));
        return;
    }
    case 0:
        // A failed open is not checked here; the later steps then find their entries missing and
        // return without loading.
        openDataFile();
        return;
    case 1:
        loadTexts();
        return;
    case 2:
        loadFont();
        return;
    case 3: {
        EntryCursor cursor{readDataEntry(3)};
        if (cursor.data)
            readImages(cursor, screen.s_screenImages, 0, screen.s_screenImageCount);
        return;
    }
    case 4: {
        // The entry is read again for every picture, the cursor running on.
        for (std::int32_t i = 0; i < promo.s_regularPageCount; ++i) {
            EntryCursor cursor{readDataEntry(4)};
            if (!cursor.data)
                return;
            Image* image = cursor.readImage();
            if (cursor.cut)
                return;
            setImage(screen.s_pageImages, i, image);
        }
        return;
    }
    case 5: {
        EntryCursor cursor{readDataEntry(5)};
        if (!cursor.data)
            return;
        setImage(screen.s_pageImages, promo.s_propertyPage, cursor.readImage());
        // The pictures of the languages before the visit's are decoded and dropped.
        for (std::int32_t language = 0; language < screen.s_langIndex && !cursor.cut; ++language)
            (void)cursor.readImage();
        if (!cursor.cut)
            screen.s_languageImage = cursor.readImage();
        return;
    }
    case 6:
    case 7:
        loadList(step - 6);
        return;
    case 8: {
        EntryCursor cursor{readDataEntry(8)};
        if (!cursor.data)
            return;
        setImage(screen.s_pageImages, promo.s_portalPage, cursor.readImage());
        // The portal language picture follows the portal page picture. It is read only for a
        // portal language and only if no such picture is already set.
        if (!cursor.cut && inPortalLanguage() && !screen.s_languageExtraImage)
            screen.s_languageExtraImage = cursor.readImage();
        return;
    }
    default:
        break;
    }
    // These two steps are compared only after the fixed ones. A number they share with a case
    // above runs that case instead.
    if (step == promo.s_extraPageStep) {
        EntryCursor cursor{readDataEntry(step)};
        if (cursor.data)
            setImage(screen.s_pageImages, promo.s_extraPage, cursor.readImage());
    } else if (step == promo.s_closeStep) {
        closeDataFile();
        lib::java_lang_System::gc();
    }
}

// The select and back commands use fixed texts 7 and 8, counted from s_fixedTextBase.
void makeCommands() {
    PromoScreenStatics& screen = promoScreenStatics();
    std::int32_t base = promoStatics().s_fixedTextBase;
    screen.s_selectCommand =
        rt::make<platform::javax_microedition_lcdui_Command>(getText(base + 7), kCommandOk, kCommandPriority);
    screen.s_backCommand = rt::make<platform::javax_microedition_lcdui_Command>(
        getText(base + 8), kCommandBack, kCommandPriority);
}

// A glyph's width is its table byte in column s_glyphColW. The column is captured when the metrics
// are made, so it must be set before the call.
LineMetrics lineMetrics() {
    const PromoStatics& promo = promoStatics();
    return {[column = promo.s_glyphColW](char16_t unit) { return getTableByte(unit, column); },
            promoScreenStatics().s_charSpacing};
}

// Never null: a missing, empty or out-of-range text falls back to the default message constant.
rt::String* getText(std::int32_t i) {
    rt::ObjectArray* texts = promoScreenStatics().s_texts;
    rt::Object* text = elementAt(texts, i);
    return text ? static_cast<rt::String*>(text) : constant(kDefaultMessage);
}

namespace {

// Writes the line count into slot 0 and each line's end and width into slots 2k+1 and 2k+2 of one
// shared table. That table is made once and reused, so each call overwrites the last.
rt::ShortArray* fillLineBreaks(const std::vector<Line>& lines) {
    PromoScreenStatics& screen = promoScreenStatics();
    if (!screen.s_lineBreaks)
        screen.s_lineBreaks = rt::newShortArray(kLineBreakSlots);
    rt::ShortArray* table = screen.s_lineBreaks;
    // Lines past kMaxLines are left out of the table, and slots past the count keep older values.
    const std::int32_t count = std::min(static_cast<std::int32_t>(lines.size()), kMaxLines);
    rt::ShortArray::set(table, 0, static_cast<std::int16_t>(count));
    for (std::int32_t k = 0; k < count; ++k) {
        rt::ShortArray::set(table, 2 * k + 1,
                            static_cast<std::int16_t>(lines[static_cast<std::size_t>(k)].end));
        rt::ShortArray::set(table, 2 * k + 2,
                            static_cast<std::int16_t>(lines[static_cast<std::size_t>(k)].width));
    }
    return table;
}

} // namespace

// A null text is measured as empty, which gives a line table with the count taken from the empty
// text.
rt::ShortArray* computeLineBreaks(rt::String* text, std::int32_t maxWidth, bool useBreakSigns) {
    std::u16string units = unitsOf(text).value_or(u"");
    return fillLineBreaks(promo::computeLineBreaks(units, maxWidth, useBreakSigns, lineMetrics()));
}

// Wraps `text` to at most `maxLines` lines of `maxWidth`, joining lines with the line-separator
// constant. The same lines are recorded in the shared line table.
rt::String* wrapText(rt::String* text, std::int32_t maxWidth, std::int32_t maxLines, bool hintFirst) {
    std::u16string units = unitsOf(text).value_or(u"");
    std::u16string separator = unitsOf(constant(kLineSeparator)).value_or(u"\n");
    std::u16string middle = unitsOf(constant(kPromoMiddleBreak)).value_or(u"");
    std::vector<Line> lines;
    std::u16string wrapped = promo::wrapText(units, maxWidth, maxLines, hintFirst, lineMetrics(), separator,
                                             inUnspacedLanguage(), middle, &lines);
    rt::String* result = makeString(wrapped);
    // The table is filled after the string is made, so it describes the wrapped text this call
    // returns.
    fillLineBreaks(lines);
    return result;
}

// Checks the extra text and breaks it to the screen width. The result is kept only if it fits in
// kPortalTextLines lines, uses only allowed units and passes checkValue with flags 7; otherwise
// s_extraText becomes null.
void parseTexts() {
    PromoStatics& promo = promoStatics();
    if (!promo.s_extraText)
        return;
    // An empty extra text is cleared before any measuring.
    if (promo.s_extraText->length() == 0) {
        promo.s_extraText = nullptr;
        return;
    }
    std::u16string text = upperAscii(unitsOf(promo.s_extraText).value_or(u""));
    std::u16string separator = unitsOf(constant(kLineSeparator)).value_or(u"\n");
    LineMetrics metrics = lineMetrics();
    std::u16string result;
    std::int32_t lines = 1;
    std::int32_t w = 0;
    // The last space of the line in `result` and the width up to it; -1 none.
    // A space at index 0 counts as none when the line must be broken. The
    // space is forgotten once its line ends (a newline or a break): breaking
    // at it again would cut a line already closed and take its width off the
    // new one, leaving a line wider than the screen.
    std::int64_t space = -1;
    std::int32_t widthAtSpace = 0;
    bool refused = false;
    for (std::size_t i = 0; i < text.size() && !refused; ++i) {
        char16_t c = text[i];
        // Allowed units are 32 to 122, newline and unit 130. Any other unit refuses the whole
        // text.
        if ((c < 32 || c > 122) && c != 10 && c != 130) {
            refused = true;
            break;
        }
        // A backslash followed by N (or n) counts as a newline, and both units are consumed.
        bool escape = c == u'\\' && i + 1 < text.size() && (text[i + 1] == u'n' || text[i + 1] == u'N');
        if (c == 10 || escape) {
            i += escape ? 1 : 0;
            // Breaks before any kept unit are dropped, so a text that starts with newlines loses
            // them.
            if (!result.empty()) {
                // An explicit break that would make the third line refuses the text, while
                // wrapping by width can still reach three lines.
                if (++lines >= kPortalTextLines) {
                    refused = true;
                    break;
                }
                result += u'\n';
                w = 0;
                space = -1;
            }
            continue;
        }
        result += c;
        w += metrics.width(c);
        if (c == u' ') {
            space = std::ssize(result) - 1;
            widthAtSpace = w;
        }
        // The line breaks once its width reaches the screen width, not only when it passes it.
        if (w < promo.s_screenWidth)
            continue;
        if (lines >= kPortalTextLines) {
            refused = true;
        } else if (space >= 0 && space == std::ssize(result) - 1) {
            result += separator;
            w = 0;
            space = -1;
        } else if (space <= 0) {
            refused = true;
        } else {
            // Example: letters of width 10 and a space of 4, screen 100. "HELLO WORLD" reaches 104
            // at the last D; the space after HELLO (width 54 so far) becomes the separator, and
            // the width goes on at 50 for WORLD.
            result.replace(static_cast<std::size_t>(space), 1, separator);
            w -= widthAtSpace;
            space = -1;
        }
        ++lines;
    }
    rt::String* checked = refused ? nullptr : makeString(result);
    // The text is checked with flags 7 only in its broken form.
    promo.s_extraText = checked && checkValue(checked, 7) ? checked : nullptr;
}

// Rewraps every loaded text to the box it is drawn in and stores it with its separators stripped.
// It needs steps 3, 6, 7 and 8, because it measures screen picture 5, screen picture 12, the
// current list's first row picture and the portal page picture.
void layoutTexts() {
    PromoStatics& promo = promoStatics();
    PromoScreenStatics& screen = promoScreenStatics();
    rt::ObjectArray* texts = screen.s_texts;
    std::int32_t width = promo.s_screenWidth;
    std::int32_t arrows = imageWidth(elementAt(screen.s_screenImages, 5));
    auto* rowImages = static_cast<rt::ObjectArray*>(elementAt(screen.s_listRowImages, screen.s_listIndex));
    // Example: a 240-wide, 320-high screen with 10-wide arrows and a 40-wide row picture gives 240
    // − 30 − 0 − 40 − 4 = 166. A wider-than-high screen takes off another half arrow.
    std::int32_t listWidth = width - 3 * arrows - (width > promo.s_screenHeight ? arrows / 2 : 0) -
                             imageWidth(elementAt(rowImages, 0)) - 2 * (width / 100);
    std::int32_t narrowWidth = width - 2 * imageWidth(elementAt(screen.s_screenImages, 12)) - 8;
    rt::Object* portal = elementAt(screen.s_pageImages, promo.s_portalPage);
    std::int32_t base = promo.s_fixedTextBase;
    auto inList = [](std::int32_t t, rt::ObjectArray* names, std::int32_t first) {
        std::int32_t rows = rt::lengthOf(names);
        return rows >= 2 && t >= first && t < first + rows;
    };
    for (std::int32_t t = 0; t < rt::lengthOf(texts); ++t) {
        auto* text = static_cast<rt::String*>(rt::ObjectArray::get(texts, t));
        if (!text)
            continue;
        std::int32_t fixed = t - base;
        std::int32_t boxWidth = width;
        std::int32_t lines = 3;
        if (std::find(std::begin(kNarrowFixedTexts), std::end(kNarrowFixedTexts), fixed) !=
            std::end(kNarrowFixedTexts)) {
            boxWidth = narrowWidth;
            lines = 2;
        } else if ((fixed >= 1 && t < promo.s_list0FirstText) || t > promo.s_list1LastText) {
            // The other fixed texts and the closing ones keep their lines.
            continue;
        } else if (inList(t, promo.s_listNames0, promo.s_list0FirstText) ||
                   inList(t, promo.s_listNames1, promo.s_list1FirstText)) {
            boxWidth = listWidth;
        } else if (t == base) {
            // The portal's own text gets half the portal picture's width, or the full width
            // without that picture.
            boxWidth = portal ? imageWidth(portal) / 2 : width;
        }
        // All other texts, including those before the fixed base, are wrapped to the full width in
        // three lines.
        rt::String* wrapped = wrapText(text, boxWidth, lines, true);
        rt::Array::setRef(texts, t, makeString(stripSeparators(unitsOf(wrapped).value_or(u""))));
    }
}

} // namespace game::promo
