/*
 * Implements the boxed 64-bit integer: equality by value, decimal text through
 * `rt::String::valueOf`, and parsing through the shared `parseDecimalPrefix`, which reads the
 * text's leading decimal number and clamps it to the `int64_t` range instead of failing.
 */
#include "classlib/lang/Long.h"

#include "classlib/lang/Integer.h"
#include "classlib/lang/numbertext.h"
#include "runtime/checks.h"

#include <limits>

namespace lib {

bool java_lang_Long::equals(rt::Object* other) {
    // The cast happens only after `instanceOf` accepts `other`, so a null or an object of another
    // class simply compares unequal.
    return rt::instanceOf(other, kClassId) && static_cast<java_lang_Long*>(other)->longValue() == m_value;
}

rt::String* java_lang_Long::toString() {
    return toString(m_value);
}

rt::String* java_lang_Long::toString(std::int64_t value) {
    return rt::String::valueOf(value);
}

std::int64_t java_lang_Long::parseLong(rt::String* text) {
    if (!text) {
        // A null text is reported and parses as 0, the same value that text without a leading
        // number gives.
        rt::reportNullPointer();
        return 0;
    }
    // Passing the full `int64_t` limits makes an out-of-range number saturate, so
    // "-99999999999999999999" gives the most negative value.
    return parseDecimalPrefix(text->toCString(), std::numeric_limits<std::int64_t>::min(),
                              std::numeric_limits<std::int64_t>::max());
}

std::int64_t java_lang_Long::parseLong(rt::String* text, std::int32_t radix) {
    // After the radix check the text is still read in decimal, whatever the radix.
    checkDecimalRadix(radix);
    return parseLong(text);
}

} // namespace lib
