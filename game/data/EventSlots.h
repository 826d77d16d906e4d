#pragma once

// The event slots (`EventTables`): parallel tables of four slots that the
// event selection fills with the events to run, the current slot and the
// number in use.
// Readers go through the getters below, which answer for any slot: a slot
// outside the tables, or a table not made yet, reads -1 (a title null).

#include "runtime/Array.h"
#include "runtime/ReferenceFields.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"

#include <cstdint>

namespace game {

inline constexpr std::int32_t kEventSlots = 4;

struct EventSlotStatics {
    std::int32_t s_currentEvent = 0;
    std::int32_t s_eventSlotCount = 0;
    // Set when an event of a mode's list is confirmed for a race (the
    // pre-race selection, the guided race's set-up).
    std::int8_t s_eventSelected = 0;
    // byte[kEventSlots] each.
    rt::ByteArray* s_eventTheme = nullptr;
    rt::ByteArray* s_eventTrack = nullptr;
    rt::ByteArray* s_eventVariant = nullptr;
    rt::ByteArray* s_eventIcon = nullptr;
    rt::ByteArray* s_eventIcon2 = nullptr;
    // The event type's number (the race's `setSlotEventType`).
    rt::ByteArray* s_eventType = nullptr;
    // Object[kEventSlots] each, of Strings.
    rt::ObjectArray* s_eventTitleText = nullptr;
    rt::ObjectArray* s_eventTypeText = nullptr;
    rt::ObjectArray* s_eventName = nullptr;

    RT_REFERENCE_FIELDS(EventSlotStatics, rt::NoReferenceBase, s_eventTheme, s_eventTrack, s_eventVariant,
                        s_eventIcon, s_eventIcon2, s_eventType, s_eventTitleText, s_eventTypeText,
                        s_eventName)
};

inline EventSlotStatics& eventSlotStatics() {
    return rt::statics<EventSlotStatics>();
}

// One slot in use, the first current; the tables are made when missing and
// otherwise keep their contents.
void initEventSlots();

// The elements of slot `slot`: its track and icon (signed bytes), its
// variant (an unsigned byte), the number of its event type and its title.
std::int32_t getEventTrack(std::int32_t slot);
std::int32_t getEventVariant(std::int32_t slot);
std::int32_t getEventIcon(std::int32_t slot);
std::int32_t getEventType(std::int32_t slot);
rt::String* getEventTitleText(std::int32_t slot);

} // namespace game
