/*
 * Boxes an int. Hex and binary text come from a local digit writer that works on the unsigned bit
 * pattern, so a negative value prints as its 32-bit two's-complement digits. parseInt accepts only
 * radix 10 and reads a decimal prefix bounded by int's minimum and maximum. On null text, parseInt
 * reports a null pointer and returns 0, while valueOf boxes 0 without reporting.
 */
#include "classlib/lang/Integer.h"

#include "classlib/lang/numbertext.h"
#include "runtime/checks.h"
#include "runtime/javamath.h"

#include <limits>

namespace lib {

namespace {

// The digits of `bits` in base 2^`bitsPerDigit` (1 to 4), most significant
// first, lower-case letters, no leading zeros and one digit for 0: "%x" for
// base 16.
rt::String* unsignedText(std::uint32_t bits, int bitsPerDigit) {
    // Thirty-two slots are enough because base 2 needs at most 32 digits for 32 bits.
    char16_t text[32];
    char16_t* const end = text + 32;
    char16_t* at = end;
    const std::uint32_t mask = (1u << bitsPerDigit) - 1;
    // The do-while writes one digit even for 0, giving "0". For toHexString(-1), bits is
    // 0xFFFFFFFF and the mask is 15, so eight passes each write 'f', giving "ffffffff".
    do {
        *--at = u"0123456789abcdef"[bits & mask];
        bits >>= bitsPerDigit;
    } while (bits != 0);
    // The length is end - at, and the lambda gives the String the first digit in the local buffer.
    return rt::make<rt::String>(static_cast<std::int32_t>(end - at),
                                [at] { return static_cast<const char16_t*>(at); });
}

} // namespace

void checkDecimalRadix(std::int32_t radix) {
    if (radix != 10)
        rt::reportRuntimeError("base == 10");
}

std::int32_t java_lang_Integer::byteValue() const {
    return rt::i2b(m_value);
}

std::int32_t java_lang_Integer::shortValue() const {
    return rt::i2s(m_value);
}

bool java_lang_Integer::equals(rt::Object* other) {
    // The instanceOf check comes first, so a null or non-Integer other yields false before any
    // cast.
    return rt::instanceOf(other, kClassId) && static_cast<java_lang_Integer*>(other)->intValue() == m_value;
}

rt::String* java_lang_Integer::toString() {
    return toString(m_value);
}

rt::String* java_lang_Integer::toString(std::int32_t value) {
    return rt::String::valueOf(value);
}

rt::String* java_lang_Integer::toHexString(std::int32_t value) {
    return unsignedText(static_cast<std::uint32_t>(value), 4);
}

rt::String* java_lang_Integer::toBinaryString(std::int32_t value) {
    return unsignedText(static_cast<std::uint32_t>(value), 1);
}

std::int32_t java_lang_Integer::parseInt(rt::String* text) {
    if (!text) {
        rt::reportNullPointer();
        return 0;
    }
    return static_cast<std::int32_t>(parseDecimalPrefix(text->toCString(),
                                                        std::numeric_limits<std::int32_t>::min(),
                                                        std::numeric_limits<std::int32_t>::max()));
}

std::int32_t java_lang_Integer::parseInt(rt::String* text, std::int32_t radix) {
    checkDecimalRadix(radix);
    return parseInt(text);
}

java_lang_Integer* java_lang_Integer::valueOf(rt::String* text) {
    return rt::make<java_lang_Integer>(text ? parseInt(text) : 0);
}

} // namespace lib
