/*
 * Keeps the event slot tables shared through `eventSlotStatics`. `initEventSlots` resets the count
 * and current slot and makes only the tables still missing. The getters read one slot's byte or
 * title, bounds-checking it first, so callers never index the tables themselves.
 */
#include "game/data/EventSlots.h"

#include "runtime/StaticClass.h"

namespace game {

void initEventSlots() {
    EventSlotStatics& slots = eventSlotStatics();
    slots.s_currentEvent = 0;
    slots.s_eventSlotCount = 1;
    for (rt::ByteArray** table : {&slots.s_eventTheme, &slots.s_eventTrack, &slots.s_eventVariant,
                                  &slots.s_eventIcon, &slots.s_eventIcon2, &slots.s_eventType}) {
        if (!*table)
            *table = rt::newByteArray(kEventSlots);
    }
    for (rt::ObjectArray** table : {&slots.s_eventTitleText, &slots.s_eventTypeText, &slots.s_eventName}) {
        if (!*table)
            *table = rt::newObjectArray(kEventSlots);
    }
}

namespace {

// The byte comes back signed, so a stored 0xFF reads -1, the same as a missing table or an
// out-of-range slot.
std::int32_t slotByte(const rt::ByteArray* table, std::int32_t slot) {
    return table && slot >= 0 && slot < table->length() ? rt::ByteArray::get(table, slot) : -1;
}

} // namespace

std::int32_t getEventTrack(std::int32_t slot) {
    return slotByte(eventSlotStatics().s_eventTrack, slot);
}

// A variant is one of up to 256 of its event entry: its byte is unsigned.
std::int32_t getEventVariant(std::int32_t slot) {
    const rt::ByteArray* variants = eventSlotStatics().s_eventVariant;
    // Masking keeps the byte unsigned: a stored 0xC8 reads 200 rather than -56. Only a missing
    // table or slot gives -1.
    return variants && slot >= 0 && slot < variants->length() ? rt::ByteArray::get(variants, slot) & 0xFF
                                                              : -1;
}

std::int32_t getEventIcon(std::int32_t slot) {
    return slotByte(eventSlotStatics().s_eventIcon, slot);
}

std::int32_t getEventType(std::int32_t slot) {
    return slotByte(eventSlotStatics().s_eventType, slot);
}

rt::String* getEventTitleText(std::int32_t slot) {
    const rt::ObjectArray* titles = eventSlotStatics().s_eventTitleText;
    if (!titles || slot < 0 || slot >= titles->length())
        return nullptr;
    rt::Object* title = rt::ObjectArray::get(titles, slot);
    // A slot holding something other than a String reads as null, the same as an empty slot.
    return title && title->classId() == rt::ClassId::String ? static_cast<rt::String*>(title) : nullptr;
}

} // namespace game
