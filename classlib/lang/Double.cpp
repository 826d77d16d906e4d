/*
 * Boxes a double. The narrower conversions all go through intValue's d2i, toString goes through
 * rt::String::valueOf, and parsing reads the leading number of the text's C string with
 * parseDoublePrefix. Null text yields 0.0: valueOf logs it and still returns a boxed zero, while
 * parseDouble reports a null pointer.
 */
#include "classlib/lang/Double.h"

#include "classlib/lang/numbertext.h"
#include "runtime/checks.h"
#include "runtime/javamath.h"

#include <cmath>

namespace lib {

std::int32_t java_lang_Double::byteValue() const {
    // Narrows the d2i result with i2b rather than converting the double directly.
    return rt::i2b(intValue());
}

std::int32_t java_lang_Double::shortValue() const {
    return rt::i2s(intValue());
}

std::int32_t java_lang_Double::intValue() const {
    return rt::d2i(m_value);
}

std::int64_t java_lang_Double::longValue() const {
    // Goes through intValue, so the result is d2i's 32-bit value widened to 64 bits.
    return intValue();
}

bool java_lang_Double::isNaN() const {
    return std::isnan(m_value);
}

bool java_lang_Double::isInfinite() const {
    return std::isinf(m_value);
}

rt::String* java_lang_Double::toString() {
    return rt::String::valueOf(m_value);
}

java_lang_Double* java_lang_Double::valueOf(rt::String* text) {
    if (!text) {
        rt::logPrintf("java_lang_Double::valueOf(): param0 is NULL, returning 0.0 Double.\n");
        return rt::make<java_lang_Double>(0.0);
    }
    return rt::make<java_lang_Double>(parseDoublePrefix(text->toCString()));
}

double java_lang_Double::parseDouble(rt::String* text) {
    if (!text) {
        rt::reportNullPointer();
        return 0.0;
    }
    return parseDoublePrefix(text->toCString());
}

} // namespace lib
