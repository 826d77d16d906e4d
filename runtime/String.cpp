/*
 * Implements the runtime's string object: UTF-16 units followed by a zero, kept in an inline array
 * when short and in a buffer-heap block otherwise, with the class-library methods that compare,
 * search, slice, convert and format them. Storage is always made through `reserve`, which frees
 * any earlier block, sets `m_count` and writes the terminator; a copy or decode then fills the
 * units. Allocation can move owned buffer-heap blocks, so source units are read only after the
 * allocation, or from memory outside that heap. Bad arguments are reported and the method answers
 * an empty string, null, zero, -1 or false.
 */
#include "runtime/String.h"

#include "host/MoveBytes.h"
#include "runtime/Verify.h"
#include "runtime/charsets.h"
#include "runtime/checks.h"
#include "runtime/decimaltext.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace rt {

namespace {

// Units from memory that cannot move while a string is made.
void requireStable(const void* units) {
    // An owned buffer-heap block can move when this string's storage is allocated, so a pointer
    // taken before then may be stale; callers with such units pass a function that answers them
    // afterwards, as `substring` does.
    RT_VERIFY_MSG(!Runtime::current().bufferHeap().contains(units),
                  "units in the buffer heap must be read after the string's allocation");
}

// The text of a number, formatted on the stack.
template <class... Args>
String* formatted(const char* format, Args... args) {
    char text[400];
    // `snprintf` truncates to 399 characters plus the zero rather than overrun the array.
    std::snprintf(text, sizeof text, format, args...);
    return String::newFromCString(text);
}

bool equalsCStringWith(const String& string, const char* cString, char16_t (*map)(char16_t)) {
    if (!cString)
        return false;
    // A null C string is unequal; the lengths must match before any unit is compared.
    std::size_t size = std::strlen(cString);
    if (size != static_cast<std::size_t>(string.length()))
        return false;
    const char16_t* units = string.units();
    for (std::size_t i = 0; i < size; ++i) {
        // The byte is read as unsigned, so 0xE9 is compared as U+00E9 and not as a negative value.
        if (map(units[i]) != map(static_cast<unsigned char>(cString[i])))
            return false;
    }
    return true;
}

char16_t unchanged(char16_t unit) {
    return unit;
}

} // namespace

String::String()
    : Object(kClassId) {
}

String::String(CharArray* value, std::int32_t offset, std::int32_t count)
    : Object(kClassId) {
    if (!value) {
        reportNullPointer();
        return;
    }
    if (!checkRange(IndexKind::Array, offset, count, std::max(value->length(), 0)))
        return;
    char16_t* units = reserve(count);
    // `elements()` is read after `reserve`, so any move that allocation causes is already done;
    // with a count of 0 the offset is not added to the pointer.
    copyUnits(units, value->elements() + (count > 0 ? offset : 0), count);
}

String::String(CharArray* value)
    : String(value, 0, value ? std::max(value->length(), 0) : 0) {
}

String::String(String* s)
    : Object(kClassId) {
    // A null source leaves an empty string and is not reported.
    if (!s)
        return;
    std::int32_t length = s->length();
    char16_t* units = reserve(length);
    copyUnits(units, s->m_units, length);
}

String::String(const char16_t* units, std::int32_t offset, std::int32_t length)
    : Object(kClassId) {
    // A null pointer or a length of 0 or less leaves an empty string; `offset` is not checked.
    if (!units || length <= 0)
        return;
    requireStable(units);
    assign(std::u16string_view(units + offset, static_cast<std::size_t>(length)));
}

String::String(const char16_t* units, std::int32_t length)
    : String(units, 0, length) {
}

String::String(std::u16string_view units)
    : Object(kClassId) {
    if (!units.empty())
        requireStable(units.data());
    assign(units);
}

String::String(const char16_t* wideCString)
    : Object(kClassId) {
    initFromWideCString(wideCString);
}

String::String(const char* cString)
    : Object(kClassId) {
    initFromCString(cString);
}

void String::initFromCString(const char* cString) {
    if (!cString)
        return;
    requireStable(cString);
    // Clamped to `INT32_MAX - 1` so that `length + 1` in `reserve` still fits an `int32_t`.
    auto length = static_cast<std::int32_t>(std::min<std::size_t>(std::strlen(cString), INT32_MAX - 1));
    char16_t* units = reserve(length);
    for (std::int32_t i = 0; i < length; ++i)
        units[i] = static_cast<unsigned char>(cString[i]);
}

void String::initFromWideCString(const char16_t* wideCString) {
    if (!wideCString)
        return;
    std::u16string_view units(wideCString);
    if (!units.empty())
        requireStable(units.data());
    assign(units);
}

String::String(ByteArray* bytes, std::int32_t offset, std::int32_t length)
    : Object(kClassId) {
    decode(bytes, offset, length, nullptr);
}

String::String(ByteArray* bytes)
    : String(bytes, 0, bytes ? std::max(bytes->length(), 0) : 0) {
}

String::String(ByteArray* bytes, std::int32_t offset, std::int32_t length, String* charsetName)
    : Object(kClassId) {
    decode(bytes, offset, length, charsetName);
}

String::String(ByteArray* bytes, String* charsetName)
    : String(bytes, 0, bytes ? std::max(bytes->length(), 0) : 0, charsetName) {
}

String::~String() {
    // Inline storage is part of the object and is not freed.
    if (m_units != m_inline)
        freeBuffer(m_units);
    m_units = nullptr;
}

String* String::newFromCString(const char* cString) {
    return make<String>(cString);
}

char16_t* String::reserve(std::int32_t length) {
    length = std::max(length, 0);
    // Frees any earlier block, so `reserve` may be called on a string that already has units, as
    // `concat` does.
    if (m_units != m_inline) {
        freeBuffer(m_units);
        m_units = m_inline;
    }
    m_count = length + 1;
    // When the units plus terminator reach `kInlineUnits`, a buffer-heap block is taken with
    // `m_units` as its owner, so the heap can update the field if the block moves.
    if (m_count >= kInlineUnits)
        allocBuffer<char16_t>(static_cast<std::size_t>(m_count), &m_units);
    // The terminator goes at index `length` in either storage.
    m_units[length] = 0;
    return m_units;
}

void String::copyUnits(char16_t* to, const char16_t* from, std::int32_t length) {
    if (length > 0)
        std::memcpy(to, from, static_cast<std::size_t>(length) * sizeof(char16_t));
}

void String::assign(std::u16string_view units) {
    auto length = static_cast<std::int32_t>(std::min<std::size_t>(units.size(), INT32_MAX - 1));
    copyUnits(reserve(length), units.data(), length);
}

void String::decode(ByteArray* bytes, std::int32_t offset, std::int32_t length, String* charsetName) {
    if (!bytes) {
        reportNullPointer();
        return;
    }
    if (!checkRange(IndexKind::Array, offset, length, std::max(bytes->length(), 0)))
        return;
    // Without a charset name each byte decodes as ISO-8859-1.
    Charset charset = charsetName ? charsetForName(charsetName->view()) : Charset::Iso8859_1;
    // Decoded into a buffer of this call, outside the guest heaps, before the
    // string's storage is made.
    std::u16string text;
    if (length > 0) {
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes->elements()) + offset;
        decodeBytes(std::span(data, static_cast<std::size_t>(length)), charset, text);
    }
    assign(text);
}

std::string String::toUtf8() const {
    return rt::toUtf8(view());
}

std::string String::toCString() const {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(length()));
    for (char16_t unit : view()) {
        // Stops at the first zero unit; each unit keeps only its low byte, so U+20AC becomes 0xAC.
        if (unit == 0)
            break;
        bytes.push_back(static_cast<char>(unit & 0xFF));
    }
    return bytes;
}

char16_t String::charAt(std::int32_t index) const {
    if (index < 0 || index >= length()) {
        reportIndexOutOfBounds(IndexKind::String, index, length());
        return 0;
    }
    return m_units[index];
}

bool String::equals(Object* other) {
    // Only an object of exactly this class id can be equal.
    if (!other || other->classId() != kClassId)
        return false;
    if (other == this)
        return true;
    return compareTo(static_cast<String*>(other)) == 0;
}

std::int32_t String::compareTo(String* other) const {
    if (!other) {
        reportNullPointer();
        return 0;
    }
    std::int32_t shared = std::min(m_count, other->m_count);
    for (std::int32_t i = 0; i < shared; ++i) {
        // The first differing unit answers the difference of their values, so 'b' against 'a'
        // gives 1; when the shared units agree, the difference of the counts decides.
        if (m_units[i] != other->m_units[i])
            return m_units[i] - other->m_units[i];
    }
    return m_count - other->m_count;
}

std::int32_t String::hashCode() {
    if (m_count < 1)
        return 0;
    std::uint32_t hash = 0;
    // Unsigned arithmetic, so overflow wraps: each step is `31 * hash + unit` over `m_count`
    // units.
    for (std::int32_t i = 0; i < m_count; ++i)
        hash = 31 * hash + m_units[i];
    return static_cast<std::int32_t>(hash);
}

bool String::equalsIgnoreCase(String* other) const {
    if (!other || other->length() != length())
        return false;
    for (std::int32_t i = 0; i < length(); ++i) {
        if (asciiLower(m_units[i]) != asciiLower(other->m_units[i]))
            return false;
    }
    return true;
}

bool String::equalsCString(const char* cString) const {
    return equalsCStringWith(*this, cString, &unchanged);
}

bool String::equalsIgnoreCaseCString(const char* cString) const {
    return equalsCStringWith(*this, cString, &asciiLower);
}

bool String::regionMatches(bool ignoreCase, std::int32_t toffset, String* other, std::int32_t ooffset,
                           std::int32_t len) const {
    if (!other) {
        reportNullPointer();
        return false;
    }
    // Computed in 64 bits so that `m_count - len` cannot overflow; with `m_count` 5 and `len` 3,
    // `toffset` 2 is accepted and 3 is not.
    if (toffset < 0 || ooffset < 0 || std::int64_t{toffset} > std::int64_t{m_count} - len ||
        std::int64_t{ooffset} > std::int64_t{other->m_count} - len)
        return false;
    for (std::int32_t i = 0; i < len; ++i) {
        char16_t a = m_units[toffset + i];
        char16_t b = other->m_units[ooffset + i];
        if (a == b)
            continue;
        // Under `ignoreCase` two units match when either their upper or their lower forms agree.
        if (!ignoreCase || (asciiUpper(a) != asciiUpper(b) && asciiLower(a) != asciiLower(b)))
            return false;
    }
    return true;
}

bool String::startsWith(String* prefix, std::int32_t toffset) const {
    // Rejects an offset at or past `m_count`, or a prefix longer than the units left after the
    // offset.
    if (!prefix || toffset < 0 || toffset >= m_count || prefix->length() > length() - toffset)
        return false;
    return std::equal(prefix->m_units, prefix->m_units + prefix->length(), m_units + toffset);
}

bool String::startsWith(String* prefix) const {
    return startsWith(prefix, 0);
}

bool String::endsWith(String* suffix) const {
    if (!suffix)
        return false;
    // A suffix longer than this string gives a negative offset, which `startsWith` rejects.
    return startsWith(suffix, length() - suffix->length());
}

std::int32_t String::indexOf(std::int32_t unit) const {
    return indexOf(unit, 0);
}

std::int32_t String::indexOf(std::int32_t unit, std::int32_t from) const {
    // A negative `from` searches from 0; one at or past the end answers -1.
    for (std::int32_t i = std::max(from, 0); i < length(); ++i) {
        if (m_units[i] == unit)
            return i;
    }
    return -1;
}

std::int32_t String::indexOf(String* str) const {
    return indexOf(str, 0);
}

std::int32_t String::indexOf(String* str, std::int32_t from) const {
    if (!str) {
        reportNullPointer();
        return -1;
    }
    // A one-unit needle goes to the unit search.
    if (str->length() == 1)
        return indexOf(str->m_units[0], from);
    std::int32_t needle = str->length();
    // An empty needle matches at `max(from, 0)` whenever that is at most the length.
    for (std::int32_t at = std::max(from, 0); at <= length() - needle; ++at) {
        if (std::equal(str->m_units, str->m_units + needle, m_units + at))
            return at;
    }
    return -1;
}

std::int32_t String::lastIndexOf(std::int32_t unit) const {
    return lastIndexOf(unit, m_count - 1);
}

std::int32_t String::lastIndexOf(std::int32_t unit, std::int32_t from) const {
    // A `from` past the end starts at `m_count - 1`; a negative one answers -1.
    for (std::int32_t i = std::min(from, m_count - 1); i >= 0; --i) {
        if (m_units[i] == unit)
            return i;
    }
    return -1;
}

String* String::substring(std::int32_t begin, std::int32_t end) {
    // The span is computed in 64 bits so that a large `end` with a negative `begin` cannot
    // overflow; an out-of-range span answers a new empty string.
    if (!checkRange(IndexKind::String, begin, std::int64_t{end} - begin, length()))
        return make<String>();
    // The units are handed as a function, so the pointer into this string is taken after the new
    // string's allocation.
    return make<String>(end - begin, [this, begin] { return m_units + begin; });
}

String* String::substring(std::int32_t begin) {
    return substring(begin, length());
}

String* String::concat(String* s) {
    if (!s) {
        reportNullPointer();
        // A null argument is reported and this string itself is answered; an empty argument also
        // answers this string, with no copy.
        return this;
    }
    if (s->length() == 0)
        return this;
    std::int32_t head = length();
    std::int32_t tail = s->length();
    // The empty result is made first and then sized, and both sources are read only after both
    // allocations.
    auto* result = make<String>();
    char16_t* units = result->reserve(head + tail);
    copyUnits(units, m_units, head);
    copyUnits(units + head, s->m_units, tail);
    return result;
}

String* String::replace(char16_t oldUnit, char16_t newUnit) {
    // Nothing to replace answers this string and allocates nothing.
    if (oldUnit == newUnit || indexOf(oldUnit) < 0)
        return this;
    auto* result = make<String>(length(), [this] { return m_units; });
    std::replace(result->m_units, result->m_units + result->length(), oldUnit, newUnit);
    return result;
}

String* String::toLowerCase() {
    auto* result = make<String>(length(), [this] { return m_units; });
    // The copy is changed in place, one unit at a time, through `asciiLower`.
    std::transform(result->m_units, result->m_units + result->length(), result->m_units, asciiLower);
    return result;
}

String* String::toUpperCase() {
    auto* result = make<String>(length(), [this] { return m_units; });
    std::transform(result->m_units, result->m_units + result->length(), result->m_units, asciiUpper);
    return result;
}

String* String::trim() {
    std::int32_t begin = 0;
    std::int32_t end = length();
    // Units at or below U+0020, control characters included, are dropped from both ends, so "\t a
    // \n" becomes "a"; an all-blank string gives `begin == end` and an empty substring.
    while (begin < end && m_units[begin] <= u' ')
        ++begin;
    while (end > begin && m_units[end - 1] <= u' ')
        --end;
    return substring(begin, end);
}

CharArray* String::toCharArray() {
    // The array is allocated before `m_units` is read.
    CharArray* array = newCharArray(length());
    copyUnits(array->elements(), m_units, length());
    return array;
}

void String::getChars(std::int32_t srcBegin, std::int32_t srcEnd, CharArray* dst, std::int32_t dstBegin) {
    if (!dst) {
        reportNullPointer();
        return;
    }
    std::int64_t count = std::int64_t{srcEnd} - srcBegin;
    if (!checkRange(IndexKind::String, srcBegin, count, length()) ||
        !checkRange(IndexKind::Array, dstBegin, count, std::max(dst->length(), 0)))
        return;
    if (count > 0)
        host::moveBytes(dst->elements() + dstBegin, m_units + srcBegin, static_cast<std::size_t>(count) * 2);
}

ByteArray* String::getBytes() {
    ByteArray* bytes = newByteArray(length());
    // Each unit keeps its low byte, so U+00E9 is stored as 0xE9, which is -23 as `int8_t`.
    for (std::int32_t i = 0; i < length(); ++i)
        bytes->elements()[i] = static_cast<std::int8_t>(m_units[i] & 0xFF);
    return bytes;
}

ByteArray* String::getBytes(String* charsetName) {
    // Only a name that `charsetForName` maps to UTF-8 is served; any other, or null, answers null
    // without a report.
    if (!charsetName || charsetForName(charsetName->view()) != Charset::Utf8)
        return nullptr;
    // The encoded size is measured before allocating, and a text whose encoding exceeds
    // `INT32_MAX` bytes is reported.
    auto size = modifiedUtf8Length(view());
    if (size > INT32_MAX) {
        reportRuntimeError("getBytes: text too long");
        return nullptr;
    }
    ByteArray* bytes = newByteArray(static_cast<std::int32_t>(size));
    encodeModifiedUtf8(view(), reinterpret_cast<std::uint8_t*>(bytes->elements()));
    return bytes;
}

String* String::valueOf(std::int32_t value) {
    // Widened, so both integer widths share the 64-bit path.
    return valueOf(std::int64_t{value});
}

String* String::valueOf(std::int64_t value) {
    char16_t text[kMaxDecimalUnits];
    // `decimalLength` sizes the text and `writeDecimal` fills exactly that many units on the
    // stack, outside the buffer heap.
    std::int32_t length = decimalLength(value);
    writeDecimal(text, length, value);
    return make<String>(length, [&text] { return static_cast<const char16_t*>(text); });
}

String* String::valueOf(float value) {
    // `%f` always gives six decimals, so 1.5f becomes "1.500000".
    return formatted("%f", static_cast<double>(value));
}

String* String::valueOf(double value) {
    return formatted("%f", value);
}

String* String::valueOf(char16_t value) {
    return make<String>(&value, 1);
}

String* String::valueOf(bool value) {
    return newFromCString(value ? "true" : "false");
}

String* String::valueOf(CharArray* data, std::int32_t offset, std::int32_t count) {
    if (!data) {
        reportNullPointer();
        return make<String>();
    }
    if (!checkRange(IndexKind::Array, offset, count, std::max(data->length(), 0)))
        return make<String>();
    const char16_t* units = data->elements() + (count > 0 ? offset : 0);
    // The count stops at the first zero unit: units "ab\0c" with a count of 4 give "ab".
    std::int32_t upToZero = static_cast<std::int32_t>(std::find(units, units + count, u'\0') - units);
    // The array is passed rather than a pointer, so the constructor reads its elements after
    // reserving storage.
    return make<String>(data, offset, upToZero);
}

String* String::valueOf(Object* object) {
    // A null object, or a `toString` that answers null, gives the text "null".
    String* text = object ? object->toString() : nullptr;
    return text ? text : newFromCString("null");
}

} // namespace rt
