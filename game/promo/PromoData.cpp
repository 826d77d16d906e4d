/*
 * Reads the promotion's data file and builds its page table from the file's header and the
 * MIDlet's application properties. `openDataFile` keeps only the entry count and the offset table.
 * `readDataEntry` reopens the file for each entry, and `EntryCursor` parses an entry with a sticky
 * `cut` flag that turns every later read into an empty result. `setup` runs `buildPageTable` once:
 * it reads the header into `promoStatics()`, assigns text indexes, and marks each page available
 * whose address passes `checkValue`. The availability queries then count those flags. All shared
 * state lives in `promoStatics()`.
 */
#include "game/promo/PromoData.h"

#include "classlib/io/InputStream.h"
#include "classlib/lang/System.h"
#include "game/promo/PromoScreen.h"
#include "host/Log.h"
#include "platform/io/Class.h"
#include "platform/lcdui/Image.h"
#include "platform/midlet/MIDlet.h"
#include "runtime/Exceptions.h"
#include "runtime/StaticClass.h"
#include "runtime/constantStrings.h"

#include <algorithm>
#include <string>

namespace game {} // namespace game

namespace game::promo {

namespace {

using namespace rt::constants;

// The offset table follows the u16 count.
constexpr std::int64_t kTableStart = 2;
// The text numbering: fixed texts 1 to 13 after the base, lists from 14 on.
constexpr std::int32_t kFixedTextCount = 13;
// The offset table is read this many offsets at a time.
constexpr std::int32_t kOffsetsPerRead = 256;

// Reads one byte of `in`; -1 at the end or when the read raised.
std::int32_t readByte(lib::java_io_InputStream* in) {
    // Errors raised by the stream are caught here and turned into -1, like the end of the stream.
    std::int32_t value = in->read();
    if (rt::catchException(rt::ClassId::java_lang_Exception))
        return -1;
    return value;
}

// Skips `count` bytes of `in`, in as many calls as the stream needs; false
// when it stops short.
bool skipFully(lib::java_io_InputStream* in, std::int64_t count) {
    while (count > 0) {
        // A stream may skip fewer bytes than asked, so the loop repeats; a zero skip ends the loop
        // rather than spinning.
        std::int64_t skipped = in->skip(count);
        if (rt::catchException(rt::ClassId::java_lang_Exception) || skipped <= 0)
            return false;
        count -= skipped;
    }
    return true;
}

// Reads up to `length` bytes of `in` into `bytes` from its start, in as many
// calls as the stream needs; the count read, short at the end of the stream
// or where a read raised.
std::int32_t readUpTo(lib::java_io_InputStream* in, rt::ByteArray* bytes, std::int32_t length) {
    std::int32_t done = 0;
    while (done < length) {
        // Each read fills from `done` on, so a short read leaves the earlier bytes in place.
        std::int32_t got = in->read(bytes, done, length - done);
        if (rt::catchException(rt::ClassId::java_lang_Exception) || got <= 0)
            break;
        done += got;
    }
    return done;
}

rt::String* stringAt(rt::ObjectArray* strings, std::int32_t i) {
    return static_cast<rt::String*>(rt::ObjectArray::get(strings, i));
}

// The units of `text` in place, none for null, for a call that makes no
// object meanwhile.
std::u16string_view unitsIn(rt::String* text) {
    // A null string yields an empty view, so `concat` treats a null side as nothing.
    return text ? text->view() : std::u16string_view();
}

// `base` followed by `tail`.
rt::String* concat(rt::String* base, rt::String* tail) {
    std::u16string units(unitsIn(base));
    units += unitsIn(tail);
    return makeString(units);
}

bool equalsConstant(rt::String* text, std::int32_t number) {
    if (!text)
        return false;
    // `constant` never returns null, so `word->view()` always has an object to read.
    rt::String* word = constant(number);
    return text->view() == word->view();
}

} // namespace

rt::String* constant(std::int32_t number) {
    // A missing constant becomes a new empty string, so callers can take `view()` without a null
    // check.
    rt::String* text = rt::getStaticClass().getConstantString(number);
    return text ? text : rt::make<rt::String>();
}

std::optional<std::u16string> unitsOf(rt::String* text) {
    if (!text)
        return std::nullopt;
    return std::u16string(text->view());
}

rt::String* makeString(std::u16string_view units) {
    return rt::make<rt::String>(units);
}

GuestWords::GuestWords() {
    // Unlike `constant`, a missing word yields an empty view and makes no object. The views point
    // into the constant strings themselves.
    auto word = [](std::int32_t number) {
        rt::String* text = rt::getStaticClass().getConstantString(number);
        return text ? text->view() : std::u16string_view();
    };
    words = {word(kPromoNoneWord),     word(kPromoOffWord),        word(kZeroDigit),
             word(kHashtableKeyValue), word(kPromoFieldSeparator), word(kPromoPortalKey),
             word(kPromoTemplateSlot)};
}

// --- The entry cursor ---

std::int32_t EntryCursor::remaining() const {
    // Clamped at 0, so a position past the end reads as nothing left.
    return std::max(rt::lengthOf(data) - position(), 0);
}

std::int32_t EntryCursor::readU16() {
    // Once `cut` is set, every later read returns 0 or null without moving the position, so a
    // caller can read a whole record and check `cut` once at the end.
    if (cut || remaining() < 2) {
        cut = true;
        return 0;
    }
    std::span<std::int8_t> bytes = rt::ByteArray::span(data);
    // Little-endian: bytes 0x34, 0x12 read as 0x1234.
    std::int32_t value = static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(position())]) |
                         (static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(position()) + 1]) << 8);
    position() += 2;
    return value;
}

void EntryCursor::skip(std::int32_t count) {
    // A negative count or one past the end sets `cut` instead of moving.
    if (cut || count < 0 || remaining() < count) {
        cut = true;
        return;
    }
    position() += count;
}

rt::ByteArray* EntryCursor::readBytes() {
    // Each byte block is a u16 length followed by that many bytes; a length running past the end
    // sets `cut` and yields null.
    std::int32_t length = readU16();
    if (cut || remaining() < length) {
        cut = true;
        return nullptr;
    }
    rt::ByteArray* bytes = rt::newByteArray(length);
    rt::Array::copy(data, position(), bytes, 0, length);
    position() += length;
    return bytes;
}

platform::javax_microedition_lcdui_Image* EntryCursor::readImage() {
    std::int32_t length = readU16();
    if (cut || remaining() < length) {
        cut = true;
        return nullptr;
    }
    std::int32_t at = position();
    // The position moves past the image bytes before decoding, so a failed decode does not stop
    // parsing the entry; the raised exception is caught and dropped.
    position() += length;
    platform::javax_microedition_lcdui_Image* image =
        platform::javax_microedition_lcdui_Image::createImage(data, at, length);
    rt::catchException(rt::ClassId::java_lang_Exception);
    return image;
}

rt::ObjectArray* EntryCursor::readStringTable() {
    std::int32_t count = readU16();
    // Every string takes at least its length word.
    if (cut || remaining() / 2 < count) {
        cut = true;
        return nullptr;
    }
    rt::ObjectArray* strings = rt::newObjectArray(count);
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t length = readU16();
        if (cut || remaining() < length) {
            cut = true;
            return nullptr;
        }
        // Each string is built from its `length` bytes at the current position.
        rt::Array::setRef(strings, i, rt::make<rt::String>(data, position(), length));
        position() += length;
    }
    return strings;
}

// --- The data file ---

bool openDataFile() {
    // Resets the count, offsets and length first, so a failed open leaves no stale table.
    lib::java_lang_System::gc();
    PromoStatics& promo = promoStatics();
    promo.s_dataEntryCount = 0;
    promo.s_dataOffsets = nullptr;
    promo.s_dataFileLength = 0;
    lib::java_io_InputStream* in = platform::Class::getResourceAsStream(constant(kPromoDataFile));
    if (!in || rt::catchException(rt::ClassId::java_lang_Exception))
        return false;
    // The file's length is taken from `available()` before any byte is read; `readDataEntry`
    // checks entry ends against it.
    std::int64_t length = in->available();
    std::int32_t low = readByte(in);
    std::int32_t high = readByte(in);
    bool ok = low >= 0 && high >= 0;
    if (ok) {
        // The entry count is a little-endian u16 at the start of the file.
        std::int32_t count = low | (high << 8);
        promo.s_dataEntryCount = count;
        promo.s_dataOffsets = rt::newIntArray(count);
        // The offsets a chunk at a time; those of a cut chunk as far as
        // they are whole.
        rt::ByteArray* chunk = rt::newByteArray(4 * std::min(count, kOffsetsPerRead));
        for (std::int32_t i = 0; ok && i < count;) {
            // At most 256 offsets (1024 bytes) per read; for 300 offsets, the reads are 1024 and
            // then 176 bytes.
            std::int32_t want = 4 * std::min(count - i, kOffsetsPerRead);
            std::int32_t got = readUpTo(in, chunk, want);
            ok = got == want;
            std::span<std::int8_t> bytes = rt::ByteArray::span(chunk);
            // `i` advances only per whole 4-byte offset, so after a short read the loop stops with
            // the complete offsets stored and `ok` false.
            for (std::int32_t at = 0; at + 4 <= got; at += 4, ++i) {
                std::uint32_t offset = 0;
                // Builds each offset from byte 3 down to byte 0, so offsets are little-endian u32.
                for (std::int32_t k = 3; k >= 0; --k)
                    offset =
                        (offset << 8) | static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(at + k)]);
                rt::IntArray::set(promo.s_dataOffsets, i, static_cast<std::int32_t>(offset));
            }
        }
        promo.s_dataFileLength = length;
    }
    in->close();
    // A failure while closing is caught and ignored.
    rt::catchException(rt::ClassId::java_lang_Exception);
    if (!ok)
        host::logf(host::LogCategory::Game, "promotion data: the file ends inside its offset table");
    return ok;
}

rt::ByteArray* readDataEntry(std::int32_t i) {
    PromoStatics& promo = promoStatics();
    // Entry i spans offsets i and i+1, so only the first count-1 entries can be read. Example: 3
    // offsets {0, 10, 25} give entry 0 of 10 bytes and entry 1 of 15 bytes.
    if (i < 0 || i >= promo.s_dataEntryCount - 1 ||
        rt::lengthOf(promo.s_dataOffsets) < promo.s_dataEntryCount)
        return nullptr;
    // With a cache present, entries come only from it, and an index beyond it yields null.
    if (promo.s_dataCache)
        return i < rt::lengthOf(promo.s_dataCache)
                   ? static_cast<rt::ByteArray*>(rt::ObjectArray::get(promo.s_dataCache, i))
                   : nullptr;
    auto offsetAt = [&](std::int32_t k) {
        // Offsets are read as unsigned, so a high bit does not turn them negative.
        return static_cast<std::int64_t>(
            static_cast<std::uint32_t>(rt::IntArray::get(promo.s_dataOffsets, k)));
    };
    std::int64_t begin = offsetAt(i);
    std::int64_t end = offsetAt(i + 1);
    // Offsets count from the end of the table: with 3 entries, data starts at byte 2 + 12 = 14.
    std::int64_t dataStart = kTableStart + 4 * static_cast<std::int64_t>(promo.s_dataEntryCount);
    // An empty entry yields null without any log message.
    if (end == begin)
        return nullptr;
    if (end < begin || dataStart + end > promo.s_dataFileLength) {
        host::logf(host::LogCategory::Game, "promotion data: entry %d lies outside the file", i);
        return nullptr;
    }
    std::int32_t length = static_cast<std::int32_t>(end - begin);
    lib::java_io_InputStream* in = platform::Class::getResourceAsStream(constant(kPromoDataFile));
    if (!in || rt::catchException(rt::ClassId::java_lang_Exception))
        return nullptr;
    rt::ByteArray* bytes = nullptr;
    // Reopens the file and skips to the entry each time, so reading an entry costs a pass over the
    // bytes before it.
    if (skipFully(in, dataStart + begin)) {
        bytes = rt::newByteArray(length);
        // A short read discards the whole entry.
        if (readUpTo(in, bytes, length) < length)
            bytes = nullptr;
    }
    in->close();
    rt::catchException(rt::ClassId::java_lang_Exception);
    return bytes;
}

void closeDataFile() {
    PromoStatics& promo = promoStatics();
    promo.s_dataEntryCount = 0;
    promo.s_dataOffsets = nullptr;
    // Drops the cache too, so the next read goes to the file again.
    promo.s_dataCache = nullptr;
    promo.s_dataFileLength = 0;
}

// --- Strings and properties ---

rt::String* getAppProperty(rt::String* key) {
    platform::javax_microedition_midlet_MIDlet* midlet = promoStatics().s_midlet;
    if (!midlet || !key)
        return nullptr;
    rt::String* value = midlet->getAppProperty(key);
    // An exception from the platform is caught, and the value read so far is kept.
    rt::catchException(rt::ClassId::java_lang_Exception);
    // The platform answers a missing property with a marker text, which as
    // an address would pass every check and switch its page on.
    if (value && value->equalsCString(lib::java_lang_System::kPropertyValueEmpty))
        return nullptr;
    return value;
}

namespace {

// The units of `text` in place, for a call that makes no object meanwhile.
std::optional<std::u16string_view> viewOf(rt::String* text) {
    if (!text)
        return std::nullopt;
    return text->view();
}

} // namespace

bool checkValue(rt::String* value, std::int32_t flags) {
    GuestWords words;
    // Passes a view, so the string must not be replaced while the check runs; `GuestWords`
    // supplies the constant words it compares against.
    return promo::checkValue(viewOf(value), flags, words.words);
}

rt::String* lookupField(rt::String* text, rt::String* key, rt::String* pattern) {
    GuestWords words;
    // The field found comes back as a new string.
    return makeString(promo::lookupField(viewOf(text), viewOf(key), viewOf(pattern), words.words));
}

// --- Availability ---

bool extraFlag() {
    rt::BoolArray* flags = promoStatics().s_dataFlags;
    // False when the header has not been read, because the flags array is then empty.
    return rt::lengthOf(flags) > 0 && rt::BoolArray::get(flags, 0);
}

std::int32_t countAvailablePages() {
    std::int32_t count = 0;
    for (std::int8_t flag : rt::ByteArray::span(promoStatics().s_pageAvailable))
        count += flag != 0 ? 1 : 0;
    return count;
}

std::int32_t firstAvailablePage() {
    std::span<std::int8_t> flags = rt::ByteArray::span(promoStatics().s_pageAvailable);
    auto found = std::find_if(flags.begin(), flags.end(), [](std::int8_t flag) { return flag != 0; });
    // -1 when no page is available.
    return found == flags.end() ? -1 : static_cast<std::int32_t>(found - flags.begin());
}

bool isAvailable() {
    return promoStatics().s_enabled != 0 && countAvailablePages() > 0;
}

std::int32_t availability() {
    // 0 when the promotion is enabled and has at least one available page, otherwise -1.
    return isAvailable() ? 0 : -1;
}

std::int32_t getTableByte(std::int32_t row, std::int32_t column) {
    const PromoStatics& promo = promoStatics();
    // A row is 4 bytes for the narrow font and 6 for the wide one. Wide rows hold 16-bit X and Y
    // at columns 0 and 2.
    std::int32_t width = promo.s_glyphRowWide + 4;
    std::int32_t length = rt::lengthOf(promo.s_glyphTable);
    // Any cell outside the table reads as 0.
    if (row < 0 || column < 0 || column >= width || static_cast<std::int64_t>(row + 1) * width > length)
        return 0;
    std::span<std::int8_t> table = rt::ByteArray::span(promo.s_glyphTable);
    std::size_t at = static_cast<std::size_t>(row * width + column);
    bool wideValue =
        promo.s_glyphRowWide != 0 && (column == promo.s_glyphColX || column == promo.s_glyphColY);
    if (wideValue && column + 1 < width)
        return static_cast<std::uint8_t>(table[at]) | (static_cast<std::uint8_t>(table[at + 1]) << 8);
    return static_cast<std::uint8_t>(table[at]);
}

// --- Set-up and the page table ---

void setup(platform::javax_microedition_midlet_MIDlet* midlet, rt::Object* display, std::int32_t screenWidth,
           std::int32_t screenHeight, bool useCommands) {
    PromoStatics& promo = promoStatics();
    promo.s_screenWidth = screenWidth;
    promo.s_screenHeight = screenHeight;
    promo.s_centreX = screenWidth / 2;
    promo.s_centreY = screenHeight / 2;
    // Example: a height of 320 gives 16 at 5% and 297 at 93%.
    promo.s_height5Percent = screenHeight * 5 / 100;
    promo.s_height93Percent = screenHeight * 93 / 100;
    promo.s_halfHeight = screenHeight / 2;
    // Screen metrics update on every call, but the listener, the MIDlet and the page table are set
    // up only on the first call that has a display.
    if (promo.s_midlet || !display)
        return;
    promo.s_useCommands = useCommands ? 1 : 0;
    if (useCommands && !promo.s_commandListener)
        promo.s_commandListener = rt::make<Ovix>();
    promo.s_midlet = midlet;
    buildPageTable();
}

void assignTextIndexes(rt::ObjectArray* pageNames) {
    PromoStatics& promo = promoStatics();
    std::int32_t names = rt::lengthOf(pageNames);
    promo.s_regularPageCount = names;
    // Example: 3 page names give a fixed-text base of 6 and a first list-0 text of 20. A list of 5
    // names then ends at 24, so list 1 starts at 25. A list with fewer than 2 names ends where it
    // starts.
    promo.s_fixedTextBase = std::max(names - 1, 0) + 4;
    auto listSpan = [](rt::ObjectArray* rows, std::int32_t first) {
        std::int32_t count = rt::lengthOf(rows);
        return count >= 2 ? first + count - 1 : first;
    };
    promo.s_list0FirstText = promo.s_fixedTextBase + kFixedTextCount + 1;
    promo.s_list0LastText = listSpan(promo.s_listNames0, promo.s_list0FirstText);
    promo.s_list1FirstText = promo.s_list0LastText + 1;
    promo.s_list1LastText = listSpan(promo.s_listNames1, promo.s_list1FirstText);
}

namespace {

// Reads the header entry into the statics; false when it is missing or cut.
bool readHeader() {
    PromoStatics& promo = promoStatics();
    promo.s_dataCursor = 0;
    EntryCursor cursor{readDataEntry(0)};
    if (!cursor.data)
        return false;
    // The entry's first u16 is read and not kept.
    cursor.readU16();
    rt::ByteArray* headerText = cursor.readBytes();
    if (!cursor.cut)
        promo.s_dataHeaderText = rt::make<rt::String>(headerText);
    rt::ObjectArray* langCodes = cursor.readStringTable();
    rt::ObjectArray* pageNames = cursor.readStringTable();
    rt::ObjectArray* list0 = cursor.readStringTable();
    rt::ObjectArray* list1 = cursor.readStringTable();
    rt::ObjectArray* extra = cursor.readStringTable();
    std::int32_t flag = cursor.readU16();
    rt::ByteArray* variant = cursor.readBytes();
    // Any cut leaves the other statics unchanged, so one bad entry cannot mix old and new tables.
    if (cursor.cut)
        return false;
    promo.s_langCodes = langCodes;
    promo.s_pageNames = pageNames;
    promo.s_listNames0 = list0;
    promo.s_listNames1 = list1;
    promo.s_extraNames = extra;
    promo.s_dataFlags = rt::newBoolArray(1);
    rt::BoolArray::set(promo.s_dataFlags, 0, flag == 1);
    promo.s_fontVariant = rt::make<rt::String>(variant);
    bool wide = equalsConstant(promo.s_fontVariant, kPromoWideFontVariant);
    // The wide variant selects 6-byte glyph rows with 2-byte X and Y; otherwise rows are 4 bytes
    // with single-byte columns.
    promo.s_glyphRowWide = wide ? 2 : 0;
    promo.s_glyphColX = 0;
    promo.s_glyphColY = wide ? 2 : 1;
    promo.s_glyphColW = wide ? 4 : 2;
    promo.s_glyphColH = wide ? 5 : 3;
    promo.s_fontLineStep = wide ? 12 : 6;
    promo.s_fontGap = wide ? 6 : 3;
    // With the flag at 1, the fixed steps end at 9 and the extra page is step 9; otherwise they
    // end at 8 and the extra page step is -2. The close step always follows the last fixed step.
    promo.s_lastFixedStep = 8 + (flag == 1 ? 1 : 0);
    promo.s_extraPageStep = flag == 1 ? 9 : -2;
    promo.s_closeStep = promo.s_lastFixedStep + 1;
    return true;
}

void setPage(std::int32_t page, rt::String* address, std::int32_t kind) {
    PromoStatics& promo = promoStatics();
    rt::Array::setRef(promo.s_pageLinks, page, address);
    rt::ByteArray::set(promo.s_pageAvailable, page, 1);
    // Kind 0 leaves the page's current kind as it is.
    if (kind != 0)
        rt::IntArray::set(promo.s_pageKinds, page, kind);
}

// `address` with the two-digit page number after it: the page-number prefix,
// and the zero digit before numbers below 10.
rt::String* withPageNumber(rt::String* address, std::int32_t number) {
    std::u16string units(unitsIn(address));
    units += constant(kPromoPageNumberPrefix)->view();
    // Example: number 7 appends the prefix, the zero digit and "7"; number 12 appends the prefix
    // and "12".
    if (number < 10)
        units += constant(kZeroDigit)->view();
    for (char digit : std::to_string(number))
        units += static_cast<char16_t>(digit);
    return makeString(units);
}

} // namespace

void readPageLink(std::int32_t page, rt::String* name, std::int32_t flags, rt::String* propertyKey,
                  rt::String* base) {
    PromoStatics& promo = promoStatics();
    // With fields in one property, the page's name is looked up in `propertyKey`'s value using
    // `base` as the pattern. Otherwise the page has its own property, named by the page prefix
    // followed by its name.
    rt::String* address = promo.s_fieldsInProperty
                              ? lookupField(getAppProperty(propertyKey), name, base)
                              : getAppProperty(concat(constant(kPromoPagePropertyPrefix), name));
    // A missing address leaves the page off whatever the flags let through:
    // an available page must have an address to hand over.
    if (!address || !checkValue(address, flags))
        return;
    std::int32_t kind = 0;
    // Only pages other than the property page count towards the link numbering and become regular.
    // The number counts only pages that passed the check, so the second page that passes gets 2
    // even if an earlier one failed.
    if (page != promo.s_propertyPage) {
        promo.s_linkPageNumber += 1;
        kind = kPromoKindRegular;
        if (promo.s_langInAddress)
            address = withPageNumber(address, promo.s_linkPageNumber);
    }
    setPage(page, address, kind);
}

void readListLinks(std::int32_t list, rt::ObjectArray* rowNames, std::int32_t page,
                   std::int32_t lastTextIndex, rt::String* propertyKey) {
    PromoStatics& promo = promoStatics();
    std::int32_t rows = rt::lengthOf(rowNames);
    // The row arrays are stored before the extra-flag check, so a list always exists, empty when
    // the flag is set.
    rt::ObjectArray* links = rt::newObjectArray(rows);
    rt::Array::setRef(promo.s_listLinks, list, links);
    rt::IntArray* dataRows = rt::newIntArray(rows);
    rt::Array::setRef(promo.s_listTexts, list, dataRows);
    rt::IntArray* textIndexes = rt::newIntArray(rows);
    rt::Array::setRef(promo.s_listImages, list, textIndexes);
    if (extraFlag())
        return;
    rt::String* fields = getAppProperty(propertyKey);
    std::int32_t shown = 0;
    for (std::int32_t r = 0; r < rows; ++r) {
        rt::String* name = stringAt(rowNames, r);
        rt::String* address = nullptr;
        // Rows before the last take the extra address when named as the portal row, or their field
        // in the list's property otherwise. The last row is looked up in the portal property, and
        // only when an extra address exists.
        if (r + 1 < rows) {
            address = equalsConstant(name, kPromoPortalRowName)
                          ? promo.s_extraAddress
                          : lookupField(fields, name, promo.s_addressBase);
        } else if (promo.s_extraAddress && promo.s_extraAddress->length() > 0) {
            rt::String* pattern = promo.s_langInAddress
                                      ? concat(promo.s_extraAddress, constant(kPromoPortalRowSuffix))
                                      : promo.s_extraAddress;
            address = lookupField(getAppProperty(constant(kPromoPortalProperty)), name, pattern);
        }
        if (!checkValue(address, 7))
            continue;
        // Links and data rows are packed by `shown`, while the text indexes stay at the row's own
        // position. Example: with the last text 24 and 5 rows, row 0 gets text 20.
        rt::Array::setRef(links, shown, address);
        rt::IntArray::set(dataRows, shown, r);
        rt::IntArray::set(textIndexes, r, lastTextIndex - rows + 1 + r);
        ++shown;
    }
    // A list with no valid row leaves its page unavailable and its row count at 0.
    if (shown > 0) {
        rt::ByteArray::set(promo.s_pageAvailable, page, 1);
        rt::IntArray::set(promo.s_listRowCounts, list, shown);
    }
}

void buildPageTable() {
    PromoStatics& promo = promoStatics();
    // The promotion stays off unless the table below completes.
    promo.s_enabled = 0;
    promo.s_availablePageCount = 0;
    if (!openDataFile())
        return;
    bool header = readHeader();
    // The file is closed as soon as the header is read; pages take their addresses from
    // properties, not from the file.
    closeDataFile();
    lib::java_lang_System::gc();
    if (!header) {
        host::logf(host::LogCategory::Game, "promotion data: the header entry is missing or cut");
        return;
    }
    assignTextIndexes(promo.s_pageNames);
    std::int32_t n = promo.s_regularPageCount;
    // Regular pages come first. The four special pages follow, plus the extra page when the flag
    // is set; their indexes are offsets from n.
    promo.s_pageCount = n + 4 + (extraFlag() ? 1 : 0);
    promo.s_pageLinks = rt::newObjectArray(promo.s_pageCount);
    promo.s_pageAvailable = rt::newByteArray(promo.s_pageCount);
    promo.s_pageKinds = rt::newIntArray(promo.s_pageCount);
    promo.s_propertyPage = n + kPromoPropertyPage;
    promo.s_listPage0 = n + kPromoListPage0;
    promo.s_listPage1 = n + kPromoListPage1;
    promo.s_portalPage = n + kPromoPortalPage;
    promo.s_extraPage = n + kPromoExtraPage;
    promo.s_listLinks = rt::newObjectArray(3);
    promo.s_listTexts = rt::newObjectArray(3);
    promo.s_listImages = rt::newObjectArray(3);
    promo.s_listRowCounts = rt::newIntArray(3);

    rt::String* base = getAppProperty(constant(kPromoAddressBaseProperty));
    promo.s_addressBase = base ? base->trim() : nullptr;
    std::optional<std::u16string> baseUnits = unitsOf(promo.s_addressBase);
    std::optional<std::u16string> marker = unitsOf(constant(kPromoLanguageMarker));
    // The address base counts as carrying the language when it contains the marker. `marker`
    // always has a value because `constant` never returns null.
    promo.s_langInAddress = baseUnits && baseUnits->find(*marker) != std::u16string::npos ? 1 : 0;

    promo.s_fieldsInProperty = 1;
    promo.s_linkPageNumber = 0;
    for (std::int32_t i = 0; i < promo.s_regularPageCount; ++i)
        readPageLink(i, stringAt(promo.s_pageNames, i), 7, constant(kPromoPagesProperty),
                     promo.s_addressBase);

    rt::String* extraAddress = getAppProperty(constant(kPromoPortalAddressProperty));
    // An extra address that fails the check is replaced by the `kDefaultMessage` constant, and
    // later checks then decide whether it is used.
    promo.s_extraAddress = checkValue(extraAddress, 7) ? extraAddress : constant(kDefaultMessage);
    promo.s_extraText = getAppProperty(constant(kPromoPortalTextProperty));

    if (!extraFlag()) {
        rt::String* featured = getAppProperty(constant(kPromoFeaturedProperty));
        if (checkValue(featured, 7))
            setPage(promo.s_propertyPage, featured, kPromoKindProperty);
    }
    readListLinks(0, promo.s_listNames0, promo.s_listPage0, promo.s_list0LastText,
                  constant(kPromoList0Property));
    readListLinks(1, promo.s_listNames1, promo.s_listPage1, promo.s_list1LastText,
                  constant(kPromoList1Property));
    if (!extraFlag()) {
        // The portal page needs both the looked-up portal value and the extra address to pass;
        // with the extra flag set, the extra page uses the extra address alone.
        rt::String* portal = lookupField(getAppProperty(constant(kPromoPortalProperty)),
                                         constant(kPromoPortalKey), promo.s_extraAddress);
        if (checkValue(portal, 7) && checkValue(promo.s_extraAddress, 7))
            setPage(promo.s_portalPage, portal, 0);
    } else if (checkValue(promo.s_extraAddress, 7)) {
        setPage(promo.s_extraPage, promo.s_extraAddress, 0);
    }
    promo.s_availablePageCount = countAvailablePages();
    // Enabled as soon as any page is available.
    promo.s_enabled = promo.s_availablePageCount > 0 ? 1 : 0;
    // The screen starts only in a language of the file: without one it
    // would open and never load.
    if (rt::lengthOf(promo.s_langCodes) == 0 && promo.s_enabled) {
        host::logf(host::LogCategory::Game, "promotion data: no languages; the promotion stays off");
        promo.s_enabled = 0;
    }
}

} // namespace game::promo
