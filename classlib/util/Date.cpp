/*
 * Implements `Date`: a millisecond time paired with a calendar that turns it into fields. Every
 * read of the fields locks the calendar, loads the time into it and reads all the fields under
 * that one lock. The text forms are built in a `StringBuffer` from constant name strings and
 * zero-padded numbers. A `Date` made through `NewInstance` has no calendar, and its text forms
 * fall back to constant strings.
 */
#include "classlib/util/Date.h"

#include "classlib/lang/StringBuffer.h"
#include "classlib/lang/System.h"
#include "classlib/util/Calendar.h"
#include "classlib/util/TimeZone.h"
#include "runtime/Monitor.h"
#include "runtime/Runtime.h"
#include "runtime/StaticClass.h"

#include <cstdlib>
#include <limits>
#include <string>

namespace lib {

namespace {

void appendTwoDigits(StringBuffer* text, std::int32_t value) {
    // Only values below 10 get a leading '0'. Example: 7 gives "07", and 12 stays "12".
    if (value < 10)
        text->append(u'0');
    text->append(value);
}

// The year, with leading zeros to four digits from 0 to 999.
void appendYear(StringBuffer* text, std::int32_t year) {
    if (year >= 0 && year < 1000) {
        // Example: 42 gets two zeros (below 1000 and 100) and gives "0042"; 0 gets three, and the
        // loop stops at 1, giving "0000".
        for (std::int32_t below = 1000; below > year && below > 1; below /= 10)
            text->append(u'0');
    }
    text->append(year);
}

} // namespace

std::int64_t saturatingTimeSum(std::int64_t time, std::int64_t delta) {
    std::int64_t sum;
    // The builtin reports overflow rather than wrapping, and the sign of `delta` says which limit
    // to clamp to.
    if (__builtin_add_overflow(time, delta, &sum))
        return delta > 0 ? std::numeric_limits<std::int64_t>::max()
                         : std::numeric_limits<std::int64_t>::min();
    return sum;
}

java_util_Date::java_util_Date()
    : java_util_Date(java_lang_System::currentTimeMillis()) {
}

java_util_Date::java_util_Date(std::int64_t time)
    : Object(kClassId)
    , m_time(time) {
    // The calendar is loaded while its monitor is held.
    m_calendar = java_util_Calendar::getInstance();
    rt::MonitorScope lock(m_calendar);
    loadCalendar(time);
}

java_util_Date::java_util_Date(NewInstance)
    : Object(kClassId) {
}

void java_util_Date::setTime(std::int64_t time) {
    m_time = time;
    if (!m_calendar)
        return;
    rt::MonitorScope lock(m_calendar);
    loadCalendar(time);
}

void java_util_Date::loadCalendar(std::int64_t time) {
    m_calendar->setTimeInMillis(time);
}

bool java_util_Date::equals(rt::Object* other) {
    return rt::instanceOf(other, kClassId) && static_cast<java_util_Date*>(other)->getTime() == m_time;
}

std::int32_t java_util_Date::hashCode() {
    // Folds the high 32 bits into the low 32 bits with XOR. Example: 0x100000002 gives 1 ^ 2 = 3.
    auto bits = static_cast<std::uint64_t>(m_time);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 32) ^
                                     static_cast<std::uint32_t>(bits));
}

java_util_Date::Fields java_util_Date::readFields() {
    // The lock is held from loading through the last read, so every field comes from the same time
    // even if another caller uses the calendar.
    rt::MonitorScope lock(m_calendar);
    loadCalendar(m_time);
    Fields fields{};
    fields.year = m_calendar->get(java_util_Calendar::YEAR);
    fields.month = m_calendar->get(java_util_Calendar::MONTH);
    fields.day = m_calendar->get(java_util_Calendar::DATE);
    fields.dayOfWeek = m_calendar->get(java_util_Calendar::DAY_OF_WEEK);
    fields.hour = m_calendar->get(java_util_Calendar::HOUR_OF_DAY);
    fields.minute = m_calendar->get(java_util_Calendar::MINUTE);
    fields.second = m_calendar->get(java_util_Calendar::SECOND);
    fields.zone = m_calendar->zone();
    return fields;
}

rt::String* java_util_Date::toString() {
    rt::StaticClass& constants = rt::getStaticClass();
    if (!m_calendar)
        return constants.getConstantString(kNoCalendarText);
    Fields fields = readFields();
    rt::String* id = fields.zone->getID();
    if (!id)
        id = constants.getConstantString(kNoIdText);
    // The id is measured once. It decides both the starting capacity and whether the id and its
    // space are written at all.
    std::int32_t idLength = rt::lengthOf(id);
    auto yearDigits = static_cast<std::int32_t>(std::to_string(fields.year).size());

    // The starting capacity is the year's digit count plus the id length plus 25 for the other
    // parts.
    StringBuffer* text = rt::make<StringBuffer>(yearDigits + idLength + 25);
    // The day constants are indexed from `DAY_OF_WEEK` - 1, and the month constants directly from
    // `MONTH`.
    text->append(constants.getConstantString(kDayNameTexts + fields.dayOfWeek - 1));
    text->append(u' ');
    text->append(constants.getConstantString(kMonthNameTexts + fields.month));
    text->append(u' ');
    appendTwoDigits(text, fields.day);
    text->append(u' ');
    appendTwoDigits(text, fields.hour);
    text->append(u':');
    appendTwoDigits(text, fields.minute);
    text->append(u':');
    appendTwoDigits(text, fields.second);
    text->append(u' ');
    // An empty id is left out together with the space that would follow it.
    if (idLength > 0) {
        text->append(id);
        text->append(u' ');
    }
    appendYear(text, fields.year);
    return text->toString();
}

rt::String* java_util_Date::toNumericString() {
    if (!m_calendar)
        return rt::getStaticClass().getConstantString(kNoCalendarNumericText);
    Fields fields = readFields();
    std::int32_t offset = fields.zone->getRawOffset();

    StringBuffer* text = rt::make<StringBuffer>(32);
    appendYear(text, fields.year);
    // `MONTH` counts from 0, so 1 is added for the numeric form.
    for (std::int32_t field : {fields.month + 1, fields.day, fields.hour, fields.minute, fields.second}) {
        text->append(u' ');
        appendTwoDigits(text, field);
    }
    text->append(u' ');
    text->append(offset < 0 ? u'-' : u'+');
    // The offset is widened to 64 bits before `llabs`, so even the most negative `int32_t` has a
    // magnitude. Example: -18000000 ms gives '-' and 300 minutes, which prints as "-0500".
    std::int64_t minutes = std::llabs(static_cast<std::int64_t>(offset)) / 60000;
    appendTwoDigits(text, static_cast<std::int32_t>(minutes / 60));
    appendTwoDigits(text, static_cast<std::int32_t>(minutes % 60));
    return text->toString();
}

} // namespace lib
