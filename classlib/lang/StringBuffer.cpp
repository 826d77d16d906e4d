/*
 * Implements `StringBuffer` on one block of UTF-16 units that grows by doubling and never shrinks.
 * Every insertion goes through the same steps: check the offset, check the room, copy out any
 * source that growing or moving the tail would disturb, then let `openGap` grow the block once,
 * shift the tail and write the terminator, and write the new units into the gap. Appends are
 * insertions at the current length. Pointers into the block are read again after each allocation,
 * because allocation may move the block.
 */
#include "classlib/lang/StringBuffer.h"

#include "host/MoveBytes.h"
#include "runtime/Runtime.h"
#include "runtime/checks.h"
#include "runtime/decimaltext.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace lib {

namespace {

// The number of bytes in each UTF-16 unit, used to turn unit counts into byte counts for copies
// and allocations.
constexpr std::size_t kUnitSize = sizeof(char16_t);

// Whether `units` points into the block [begin, begin + capacity).
bool liesWithin(const char16_t* units, const char16_t* begin, std::int32_t capacity) {
    // `std::less` gives a total order even for pointers into unrelated blocks, where the built-in
    // `<` would not.
    std::less<const char16_t*> before;
    // A null `begin` means the buffer has no block yet, so no source can lie inside it.
    return begin && !before(units, begin) && before(units, begin + capacity);
}

} // namespace

StringBuffer::StringBuffer(std::int32_t capacity)
    : Object(kClassId) {
    // A capacity of 0 or below leaves `m_units` null and the capacity 0; the first insertion
    // allocates the block.
    if (capacity > 0)
        grow(capacity);
}

StringBuffer::StringBuffer(rt::String* str)
    : Object(kClassId) {
    if (!str) {
        rt::reportNullPointer();
        // After the null is reported, the buffer still gets the default 16 units so that it can be
        // used.
        grow(16);
        return;
    }
    // The extra unit holds the terminator, so the insertion below fits without growing again.
    grow(str->length() + 1);
    // Read after the buffer exists: making it may have moved the string's units.
    insertChars(0, str->units(), str->length());
}

StringBuffer::~StringBuffer() {
    // A buffer that never allocated has a null block and has nothing to free.
    if (m_units)
        rt::freeBuffer(m_units);
    m_units = nullptr;
}

void StringBuffer::grow(std::int32_t minimum) {
    // Growth happens only when it is needed, so calls with a smaller or equal minimum (or a
    // negative one) change nothing.
    if (m_capacity >= minimum)
        return;
    // Doubling is done in 64 bits so that twice a large capacity cannot overflow. Example:
    // capacity 16 and minimum 20 give max(20, 32) = 32.
    std::int64_t wanted = std::max<std::int64_t>(minimum, std::int64_t{m_capacity} * 2);
    // The capacity is capped at the largest `int32_t`; `checkRoom` keeps every need at or below
    // that cap.
    auto capacity = static_cast<std::int32_t>(std::min<std::int64_t>(wanted, INT32_MAX));
    // The new block has no owner until the text is in it, so that nothing moves
    // it meanwhile; the old block may move during this allocation, so the text
    // is read after it.
    auto* fresh =
        static_cast<char16_t*>(rt::allocBuffer(static_cast<std::size_t>(capacity) * kUnitSize, nullptr));
    if (m_units) {
        // Only the `m_length` units in use are copied, because the terminator is rewritten by
        // whichever step changes the length.
        std::memcpy(fresh, m_units, static_cast<std::size_t>(m_length) * kUnitSize);
        rt::freeBuffer(m_units);
    }
    m_units = fresh;
    // The block is registered with the address of `m_units` only after the field points at it, so
    // a later move of the block can update the field.
    rt::setOwner(fresh, reinterpret_cast<void**>(&m_units));
    m_capacity = capacity;
}

bool StringBuffer::checkOffset(std::int32_t offset) const {
    // An offset equal to the length is valid: it means inserting at the end.
    if (offset < 0 || offset > m_length) {
        rt::reportIndexOutOfBounds(rt::IndexKind::String, offset, m_length);
        return false;
    }
    return true;
}

void StringBuffer::ensureCapacity(std::int32_t minimum) {
    grow(minimum);
}

void StringBuffer::setLength(std::int32_t length) {
    if (length < 0) {
        rt::reportIndexOutOfBounds(rt::IndexKind::String, length, m_length);
        return;
    }
    // Growth makes room for `length` units, but not always for a terminator after them.
    grow(length);
    // Lengthening fills the new units with 0. Example: going from length 3 to 5 zeroes units 3 and
    // 4.
    if (length > m_length)
        std::fill(m_units + m_length, m_units + length, u'\0');
    // The terminator is written only when the block has a unit past the new length, which keeps
    // the header's rule that the unit at the length is 0 whenever the capacity exceeds the length.
    if (m_capacity > length)
        m_units[length] = 0;
    m_length = length;
}

bool StringBuffer::checkRoom(std::int32_t n) const {
    // The sum is taken in 64 bits, so a need above `INT32_MAX` units is refused here rather than
    // wrapping around inside `grow`.
    if (std::int64_t{m_length} + n + 1 > INT32_MAX) {
        rt::reportRuntimeError("StringBuffer: text too long");
        return false;
    }
    return true;
}

char16_t* StringBuffer::openGap(std::int32_t offset, std::int32_t n) {
    // The need includes the terminator. Example: length 5 with n = 3 needs 9 units.
    grow(m_length + n + 1);
    // The tail moves up by `n`. Example: with length 5, offset 2 and n = 3, units 2..4 move to
    // 5..7, the length becomes 8 and unit 8 becomes 0.
    host::moveBytes(m_units + offset + n, m_units + offset,
                    static_cast<std::size_t>(m_length - offset) * kUnitSize);
    m_length += n;
    m_units[m_length] = 0;
    return m_units + offset;
}

void StringBuffer::insertChars(std::int32_t offset, const char16_t* units, std::int32_t n) {
    // An empty or negative count changes nothing and is not reported.
    if (!checkOffset(offset) || n <= 0 || !checkRoom(n))
        return;
    // Growing allocates (which may move any buffer-heap block) and frees this
    // buffer, and moving the tail overwrites this buffer: a source in either
    // place is copied out first.
    std::u16string saved;
    // Units are copied out only when the block will move (the need exceeds the capacity) or when
    // the source lies inside this buffer. Any other source is read in place.
    if (std::int64_t{m_capacity} < std::int64_t{m_length} + n + 1 || liesWithin(units, m_units, m_capacity)) {
        saved.assign(units, static_cast<std::size_t>(n));
        units = saved.data();
    }
    // `openGap` runs before `memcpy` reads `units`, which is why `units` has to point at the saved
    // copy in both of the cases above.
    std::memcpy(openGap(offset, n), units, static_cast<std::size_t>(n) * kUnitSize);
}

void StringBuffer::insertCString(std::int32_t offset, const char* cString) {
    if (!cString) {
        rt::reportNullPointer();
        return;
    }
    // A length too large for `int32_t` is capped, and `checkRoom` then refuses it.
    auto n = static_cast<std::int32_t>(std::min<std::size_t>(std::strlen(cString), INT32_MAX));
    if (!checkOffset(offset) || n <= 0 || !checkRoom(n))
        return;
    // The bytes lie outside the buffer heap: nothing moves them while the
    // buffer grows, and they are widened straight into it.
    char16_t* gap = openGap(offset, n);
    for (std::int32_t i = 0; i < n; ++i)
        gap[i] = static_cast<unsigned char>(cString[i]);
}

void StringBuffer::insertDecimal(std::int32_t offset, std::int64_t value) {
    // The gap is sized by `rt::decimalLength`, so `writeDecimal` fills exactly those `n` units.
    std::int32_t n = rt::decimalLength(value);
    if (!checkOffset(offset) || !checkRoom(n))
        return;
    rt::writeDecimal(openGap(offset, n), n, value);
}

StringBuffer* StringBuffer::insert(std::int32_t offset, rt::String* str) {
    if (!str)
        insertCString(offset, "null");
    else
        insertChars(offset, str->units(), str->length());
    return this;
}

StringBuffer* StringBuffer::insert(std::int32_t offset, rt::Object* object) {
    // The offset is checked before `toString` runs, so a bad offset never calls into the object.
    // `insert(String)` checks the offset again once the text exists.
    if (!checkOffset(offset))
        return this;
    // `toString` may allocate; the text's units are read after it.
    return insert(offset, object ? object->toString() : nullptr);
}

StringBuffer* StringBuffer::insert(std::int32_t offset, bool value) {
    insertCString(offset, value ? "true" : "false");
    return this;
}

StringBuffer* StringBuffer::insert(std::int32_t offset, char16_t value) {
    if (checkOffset(offset) && checkRoom(1))
        *openGap(offset, 1) = value;
    return this;
}

StringBuffer* StringBuffer::insert(std::int32_t offset, std::int32_t value) {
    insertDecimal(offset, value);
    return this;
}

StringBuffer* StringBuffer::insert(std::int32_t offset, std::int64_t value) {
    insertDecimal(offset, value);
    return this;
}

StringBuffer* StringBuffer::insert(std::int32_t offset, float value) {
    // A float is widened to double, so it gets the same "%f" text as a double.
    return insert(offset, static_cast<double>(value));
}

StringBuffer* StringBuffer::insert(std::int32_t offset, double value) {
    // "%f" of the largest double takes a little over 300 characters, which fits in 400; `snprintf`
    // would truncate anything longer in any case.
    char text[400];
    std::snprintf(text, sizeof text, "%f", value);
    insertCString(offset, text);
    return this;
}

StringBuffer* StringBuffer::append(rt::String* str) {
    // The current length is always a valid offset, so an append can fail only on room or a null
    // source.
    return insert(m_length, str);
}
StringBuffer* StringBuffer::append(rt::Object* object) {
    return insert(m_length, object);
}
StringBuffer* StringBuffer::append(bool value) {
    return insert(m_length, value);
}
StringBuffer* StringBuffer::append(char16_t value) {
    return insert(m_length, value);
}
StringBuffer* StringBuffer::append(std::int32_t value) {
    return insert(m_length, value);
}
StringBuffer* StringBuffer::append(std::int64_t value) {
    return insert(m_length, value);
}
StringBuffer* StringBuffer::append(float value) {
    return insert(m_length, value);
}
StringBuffer* StringBuffer::append(double value) {
    return insert(m_length, value);
}

StringBuffer* StringBuffer::delete_(std::int32_t start, std::int32_t end) {
    // Only a negative start is reported. A start past the length makes the clamped range empty,
    // and nothing happens.
    if (start < 0) {
        rt::reportIndexOutOfBounds(rt::IndexKind::String, start, m_length);
        return this;
    }
    // An end past the length is clamped to it. Example: with length 10, `delete_(3, 20)` removes
    // units 3..9 and leaves length 3.
    end = std::min(end, m_length);
    if (end <= start)
        return this;
    // The units after `end` move down to `start`. Example: with length 10, `delete_(3, 7)` moves
    // units 7..9 to 3..5 and leaves length 6.
    host::moveBytes(m_units + start, m_units + end, static_cast<std::size_t>(m_length - end) * kUnitSize);
    m_length -= end - start;
    m_units[m_length] = 0;
    return this;
}

StringBuffer* StringBuffer::deleteCharAt(std::int32_t index) {
    // The index is checked here because `delete_` would silently ignore an index at or past the
    // length.
    if (index < 0 || index >= m_length) {
        rt::reportIndexOutOfBounds(rt::IndexKind::String, index, m_length);
        return this;
    }
    return delete_(index, index + 1);
}

StringBuffer* StringBuffer::reverse() {
    // The units are reversed one by one.
    if (m_length > 0)
        std::reverse(m_units, m_units + m_length);
    return this;
}

void StringBuffer::getChars(std::int32_t srcBegin, std::int32_t srcEnd, rt::CharArray* dst,
                            std::int32_t dstBegin) {
    if (!dst) {
        rt::reportNullPointer();
        return;
    }
    // The count is taken in 64 bits, so `srcEnd - srcBegin` cannot overflow.
    std::int64_t count = std::int64_t{srcEnd} - srcBegin;
    if (!rt::checkRange(rt::IndexKind::String, srcBegin, count, m_length) ||
        !rt::checkRange(rt::IndexKind::Array, dstBegin, count, std::max(dst->length(), 0)))
        return;
    if (count > 0)
        host::moveBytes(dst->elements() + dstBegin, m_units + srcBegin,
                        static_cast<std::size_t>(count) * kUnitSize);
}

rt::String* StringBuffer::toString() {
    // `make` gets a lambda rather than the pointer itself, so `m_units` is read after the new
    // string's allocation, which may move the block.
    return rt::make<rt::String>(m_length, [this] { return m_units; });
}

} // namespace lib
