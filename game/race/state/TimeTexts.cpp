/*
 * Writes times and numbers into the one shared text buffer and returns it. Each call empties the
 * buffer first, so a returned text must be used before the next call overwrites it.
 */
#include "game/race/state/TimeTexts.h"

#include "classlib/lang/StringBuffer.h"
#include "game/framework/StartupLoad.h"
#include "game/race/data/RaceKernel.h"
#include "runtime/StaticClass.h"

namespace game {

namespace {

lib::StringBuffer* clearedTextBuffer() {
    lib::StringBuffer*& buffer = startupStatics().s_textBuffer;
    if (!buffer)
        buffer = rt::make<lib::StringBuffer>(16);
    buffer->setLength(0);
    return buffer;
}

void appendTwoDigits(lib::StringBuffer* buffer, std::uint32_t value) {
    if (value < 10)
        buffer->append(u'0');
    buffer->append(static_cast<std::int64_t>(value));
}

} // namespace

TimeFigures timeFigures(std::int32_t t) {
    // The magnitude is taken unsigned so that the most negative time reads
    // as its size, not as a negative one.
    const std::uint32_t magnitude = unsignedMagnitude(t);
    // The upper bits are whole seconds, the low 12 bits the fraction: 65.5 s is 268288, giving 1
    // minute, 5 seconds and 2048 * 100 / 4096 = 50 hundredths.
    const std::uint32_t seconds = magnitude >> 12;
    return {seconds / 60, seconds % 60, (magnitude & 4095u) * 100u / 4096u};
}

lib::StringBuffer* formatTime(std::int32_t t, bool forceMinutes, bool withFraction, bool withSign) {
    lib::StringBuffer* buffer = clearedTextBuffer();
    // Zero counts as negative here.
    if (withSign)
        buffer->append(t < 1 ? u'-' : u'+');
    const TimeFigures figures = timeFigures(t);
    if (figures.minutes != 0 || forceMinutes) {
        // Minutes are not padded: 65.5 s reads 1:05.500.
        buffer->append(static_cast<std::int64_t>(figures.minutes));
        buffer->append(u':');
    }
    appendTwoDigits(buffer, figures.seconds);
    if (withFraction) {
        buffer->append(timeTextStatics().s_timeFractionColon ? u':' : u'.');
        appendTwoDigits(buffer, figures.hundredths);
        // The extra '0' turns hundredths into three figures: 50 hundredths reads .500.
        buffer->append(u'0');
    }
    return buffer;
}

lib::StringBuffer* formatNumber(std::int32_t value, char16_t separator, bool keepFour) {
    lib::StringBuffer* buffer = clearedTextBuffer();
    if (value < 0)
        buffer->append(u'-');
    std::uint32_t magnitude = unsignedMagnitude(value);
    // A 32-bit magnitude has at most ten digits, so twelve places suffice.
    char digits[12];
    std::int32_t length = 0;
    do {
        digits[length++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    // With keepFour, 1234 stays 1234 while 12345 still reads 12,345 with ',' as separator.
    bool separate = !(keepFour && length == 4);
    for (std::int32_t i = length - 1; i >= 0; --i) {
        buffer->append(static_cast<char16_t>(digits[i]));
        // A separator follows each digit whose index is a positive multiple of three: 1234567 gets
        // them after indices 6 and 3, reading 1,234,567.
        if (separate && i > 0 && i % 3 == 0)
            buffer->append(separator);
    }
    return buffer;
}

} // namespace game
