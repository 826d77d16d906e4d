/*
 * Implements the array classes that the header lays out. The first constructor takes a zeroed
 * block from the buffer heap and records the data field as its owner. Every checked read or write
 * goes through `elementAddress` and copies with `memcpy`, so a failed access reports, answers zero
 * and writes nothing. `copy` checks both arrays and both ranges before it moves any bytes.
 * `newMultiArray` and `fillMultiArray` call each other, with one descriptor level and one length
 * per level.
 */
#include "runtime/Array.h"

#include <cstring>

#include "host/MoveBytes.h"
#include "runtime/String.h"
#include "runtime/Verify.h"
#include "runtime/checks.h"

#include <algorithm>

namespace rt {

std::span<Object* const> Array::objectElementsAt(const Object* object) {
    std::int32_t length;
    void* data;
    auto* bytes = reinterpret_cast<const std::byte*>(object);
    std::memcpy(&length, bytes + offsetof(Array, m_length), sizeof length);
    std::memcpy(&data, bytes + offsetof(Array, m_data), sizeof data);
    // A negative length, which is reported but kept, or data not yet set, gives an empty span, so
    // the collector traces no elements for that array.
    if (!data || length <= 0)
        return {};
    return {static_cast<Object* const*>(data), static_cast<std::size_t>(length)};
}

Array::Array(ClassId id, std::int32_t length)
    : Object(id)
    , m_length(length) {
    // A negative length leaves `m_data` null, so `elementAddress` finds no element for any index
    // and every access reports.
    if (length < 0) {
        reportNegativeArrayLength();
        return;
    }
    // The block exists before `setDataOwner` records `&m_data`, so a compaction after this point
    // can rewrite the field when it moves the block.
    m_data = allocData(this);
    setDataOwner(this, &m_data);
}

void* Array::allocData(const Array* array) {
    if (!array || array->m_length < 1)
        return nullptr;
    // The size is computed in `size_t`, so a large length cannot overflow 32 bits: 1000 elements
    // of a `Long64Array` need 8000 bytes.
    auto bytes = static_cast<std::size_t>(array->m_length) * static_cast<std::size_t>(array->elementSize());
    return allocBuffer(bytes, nullptr);
}

void Array::setDataOwner(Array*, void** field) {
    if (field && *field)
        (void)setOwner(*field, field);
}

Array::Array(ClassId id, std::int32_t length, void* foreignData)
    : Object(id)
    , m_length(length)
    , m_data(foreignData) {
    // Foreign memory may be absent only for an empty array, and it must not be a buffer-heap
    // block, because compaction would move that block without rewriting `m_data`.
    RT_VERIFY_MSG(length >= 0 && (foreignData || length == 0), "foreign array memory is missing");
    RT_VERIFY_MSG(!Runtime::current().bufferHeap().contains(foreignData),
                  "an array cannot be laid over a movable block");
}

Array::~Array() {
    // `ForeignShortArray`'s destructor runs first and nulls `m_data`, so foreign memory never
    // reaches `freeBuffer` here.
    if (m_data)
        freeBuffer(m_data);
    m_data = nullptr;
}

bool Array::checkSpan(const Array* array, std::int32_t offset, std::int32_t count, std::size_t width) {
    if (!array || array->isFreed() || !isArrayClass(array->rawClassId())) {
        reportNullPointer();
        return false;
    }
    // The width must equal the element size exactly: a span of 2-byte elements over an `IntArray`
    // is reported as a cast failure, not reinterpreted.
    if (static_cast<std::size_t>(array->elementSize()) != width) {
        reportCheckCast();
        return false;
    }
    // A negative length has no elements: every range but the empty one at 0 is outside.
    std::int64_t length = array->m_length > 0 ? array->m_length : 0;
    return checkRange(IndexKind::Array, offset, count, length);
}

// An unusable array is reported as a null pointer. Anything else, including an access wider than
// the elements, is reported as an index outside the stored length.
void* Array::missingElement(const Array* array, std::int32_t index) {
    if (!array || array->isFreed() || !isArrayClass(array->rawClassId()))
        reportNullPointer();
    else
        reportIndexOutOfBounds(IndexKind::Array, index, array->m_length);
    return nullptr;
}

namespace {

template <class T>
T load(const Array* array, std::int32_t index) {
    // The value starts zeroed, so a failed lookup answers 0 or null, and `memcpy` makes no
    // assumption about the alignment of the element bytes.
    T value{};
    if (void* at = Array::elementAddress(array, index, sizeof(T)))
        std::memcpy(&value, at, sizeof(T));
    return value;
}

template <class T>
void store(Array* array, std::int32_t index, T value) {
    if (void* at = Array::elementAddress(array, index, sizeof(T)))
        std::memcpy(at, &value, sizeof(T));
}

} // namespace

std::int32_t Array::get8(const Array* array, std::int32_t index) {
    // The byte is sign-extended on return: a stored 0xFF reads as -1.
    return load<std::int8_t>(array, index);
}

std::int32_t Array::get16(const Array* array, std::int32_t index) {
    return load<std::int16_t>(array, index);
}

std::int32_t Array::getChar(const Array* array, std::int32_t index) {
    // Unsigned, so the unit 0xFFFF reads as 65535, not -1.
    return load<std::uint16_t>(array, index);
}

std::int32_t Array::get32(const Array* array, std::int32_t index) {
    return load<std::int32_t>(array, index);
}

std::int64_t Array::get64(const Array* array, std::int32_t index) {
    return load<std::int64_t>(array, index);
}

Object* Array::getRef(const Array* array, std::int32_t index) {
    return load<Object*>(array, index);
}

void Array::set8(Array* array, std::int32_t index, std::int32_t value) {
    // Only the low 8 bits are kept: 300 is stored as 44.
    store(array, index, static_cast<std::int8_t>(value));
}

void Array::set16(Array* array, std::int32_t index, std::int32_t value) {
    store(array, index, static_cast<std::int16_t>(value));
}

void Array::set32(Array* array, std::int32_t index, std::int32_t value) {
    store(array, index, value);
}

void Array::set64(Array* array, std::int32_t index, std::int64_t value) {
    store(array, index, value);
}

void Array::setRef(Array* array, std::int32_t index, Object* value) {
    store(array, index, value);
}

void Array::fill8(Array* array, std::initializer_list<std::int32_t> values) {
    std::int32_t index = 0;
    // Each value goes through the full check of `set8`, so values past the array's length are
    // reported one at a time and dropped.
    for (std::int32_t value : values)
        set8(array, index++, value);
}

void Array::fill16(Array* array, std::initializer_list<std::int32_t> values) {
    std::int32_t index = 0;
    for (std::int32_t value : values)
        set16(array, index++, value);
}

void Array::fill32(Array* array, std::initializer_list<std::int32_t> values) {
    std::int32_t index = 0;
    for (std::int32_t value : values)
        set32(array, index++, value);
}

void Array::copy(Array* src, std::int32_t srcPos, Array* dst, std::int32_t dstPos, std::int32_t length) {
    auto usable = [](const Array* array) {
        return array && !array->isFreed() && isArrayClass(array->rawClassId());
    };
    if (!usable(src) || !usable(dst)) {
        reportNullPointer();
        return;
    }
    // The classes must match exactly, so an `IntArray` is not copied into a `FloatArray` even
    // though both have 4-byte elements.
    if (src->rawClassId() != dst->rawClassId()) {
        reportRuntimeError("ArrayStore %s to %s", Object::getClass(src)->name(),
                           Object::getClass(dst)->name());
        return;
    }
    // A negative length counts as 0 here, so any range that is not empty lies outside such an
    // array.
    if (!checkRange(IndexKind::Array, srcPos, length, std::max(src->m_length, 0)) ||
        !checkRange(IndexKind::Array, dstPos, length, std::max(dst->m_length, 0)))
        return;
    // An empty copy stops here, before any pointer arithmetic on `m_data`, which is null for
    // arrays whose length is below 1.
    if (length == 0)
        return;
    auto width = static_cast<std::size_t>(src->elementSize());
    // `copy(a, 0, a, 1, 4)` moves elements 0 to 3 up by one within the same array; the byte
    // offsets are the positions times the width.
    host::moveBytes(static_cast<std::byte*>(dst->m_data) + static_cast<std::size_t>(dstPos) * width,
                    static_cast<std::byte*>(src->m_data) + static_cast<std::size_t>(srcPos) * width,
                    static_cast<std::size_t>(length) * width);
}

String* CharArray::toString() {
    std::int32_t count = 0;
    // With no elements the count stays 0. For the units 'h', 'i', 0, 'x' the count is 2.
    if (const char16_t* units = elements())
        count = static_cast<std::int32_t>(std::find(units, units + m_length, u'\0') - units);
    // The lambda reads `elements()` again rather than keep the pointer taken before `make`
    // allocates the `String`.
    return make<String>(count, [this] { return elements(); });
}

ForeignShortArray::ForeignShortArray(std::int16_t* memory, std::int32_t length)
    : ShortArray(length, memory) {
}

ForeignShortArray::~ForeignShortArray() {
    // The memory is its owner's: the array only forgets it.
    m_data = nullptr;
}

ObjectArray* newObjectArray(std::int32_t length) {
    return make<ObjectArray>(length);
}
BoolArray* newBoolArray(std::int32_t length) {
    return make<BoolArray>(length);
}
ByteArray* newByteArray(std::int32_t length) {
    return make<ByteArray>(length);
}
CharArray* newCharArray(std::int32_t length) {
    return make<CharArray>(length);
}
ShortArray* newShortArray(std::int32_t length) {
    return make<ShortArray>(length);
}
IntArray* newIntArray(std::int32_t length) {
    return make<IntArray>(length);
}
Long64Array* newLong64Array(std::int32_t length) {
    return make<Long64Array>(length);
}
FloatArray* newFloatArray(std::int32_t length) {
    return make<FloatArray>(length);
}
DoubleArray* newDoubleArray(std::int32_t length) {
    return make<DoubleArray>(length);
}

namespace {

// The array one descriptor position stands for: `element` is the character
// after the position's '[' (0 past the end of the descriptor).
Array* newArrayOfElement(char element, std::int32_t length) {
    switch (element) {
    case 'B':
        return newByteArray(length);
    case 'C':
        return newCharArray(length);
    case 'D':
        return newDoubleArray(length);
    case 'F':
        return newFloatArray(length);
    case 'I':
        return newIntArray(length);
    case 'J':
        return newLong64Array(length);
    case 'S':
        return newShortArray(length);
    case 'Z':
        return newBoolArray(length);
    default:
        return newObjectArray(length);
    }
}

} // namespace

Array* newMultiArray(std::string_view type, std::span<const std::int32_t> lengths) {
    if (lengths.empty())
        return nullptr;
    // `type[1]` follows the outer '['. For "[[I" it is '[', which gives an `ObjectArray` filled
    // with arrays of "[I". For "[I" it is 'I', which gives an `IntArray` that is not filled.
    char element = type.size() > 1 ? type[1] : '\0';
    Array* array = newArrayOfElement(element, lengths[0]);
    // For example, "[[I" with lengths {3, 4} gives an outer array of 3, each element an `IntArray`
    // of 4. With lengths {3} the remaining span is empty and the elements stay null.
    if (array->classId() == ClassId::ObjectArray)
        fillMultiArray(static_cast<ObjectArray*>(array), type.empty() ? type : type.substr(1),
                       lengths.subspan(1));
    return array;
}

void fillMultiArray(ObjectArray* array, std::string_view type, std::span<const std::int32_t> lengths) {
    if (!array || lengths.empty())
        return;
    // Each element gets its own new array, so an outer length of 3 with lengths {4} makes three
    // separate arrays.
    for (std::int32_t i = 0; i < array->length(); ++i) {
        // The inner array is made before the element slot is read: making it
        // may move the outer array's elements.
        Array* inner = newMultiArray(type, lengths);
        array->elements()[i] = inner;
    }
}

} // namespace rt
