/*
 * Writes an event type to a stream as its plain number.
 */
#include "game/race/data/EventType.h"

#include <ostream>

namespace game {

std::ostream& operator<<(std::ostream& out, EventType type) {
    return out << eventTypeNumber(type);
}

} // namespace game
