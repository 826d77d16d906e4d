/*
 * Reads fields from a pack entry's bytes, held in memory and loaded either whole or up to a byte
 * limit from the pack's stream. Each read asks `take` whether enough bytes are left. A short read
 * logs once, marks the reader cut and moves the position to the end, so every later numeric read
 * returns 0. `fits` and `fail` mark the reader failed instead, and `noteFault` logs and keeps only
 * the first fault's text.
 */
#include "game/race/data/EntryReader.h"

#include "game/data/PackReader.h"
#include "game/framework/Streams.h"
#include "host/Log.h"

#include <algorithm>

namespace game {

EntryReader EntryReader::ofEntry(std::int32_t entry, const char* pack) {
    rt::ByteArray* payload = packReadEntry(entry);
    std::vector<std::uint8_t> bytes;
    if (payload) {
        std::span<std::int8_t> view = rt::ByteArray::span(payload);
        bytes.assign(view.begin(), view.end());
    }
    EntryReader reader(std::move(bytes), pack);
    // An unreadable entry still yields a reader, empty and failed, so its reads return 0 rather
    // than touching a null payload.
    if (!payload)
        reader.fail("entry", "cannot be read");
    return reader;
}

EntryReader EntryReader::ofEntryPrefix(std::int32_t entry, std::int32_t limit, const char* pack) {
    // A negative length means the entry could not be found or opened. Otherwise the stream stands
    // at the entry's first byte, and at most `limit` bytes are read from it.
    std::int32_t length = packSeek(entry);
    if (length < 0) {
        EntryReader reader({}, pack);
        reader.fail("entry", "cannot be read");
        return reader;
    }
    std::int32_t count = std::min(length, limit);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
    for (std::uint8_t& byte : bytes)
        byte = static_cast<std::uint8_t>(readByte());
    return EntryReader(std::move(bytes), pack);
}

bool EntryReader::take(std::size_t count) {
    // The position never passes the size, so this subtraction cannot wrap.
    if (m_bytes.size() - m_position < count) {
        noteFault("the entry ends after " + std::to_string(size()) + " bytes, inside a field");
        m_cut = true;
        m_position = m_bytes.size();
        return false;
    }
    return true;
}

std::int32_t EntryReader::u8() {
    if (!take(1))
        return 0;
    return m_bytes[m_position++];
}

std::int32_t EntryReader::u16() {
    if (!take(2))
        return 0;
    // Little-endian: the bytes 0x34, 0x12 give 0x1234.
    std::int32_t value = m_bytes[m_position] | (m_bytes[m_position + 1] << 8);
    m_position += 2;
    return value;
}

std::int32_t EntryReader::u16be() {
    if (!take(2))
        return 0;
    // Big-endian: the bytes 0x12, 0x34 give 0x1234.
    std::int32_t value = (m_bytes[m_position] << 8) | m_bytes[m_position + 1];
    m_position += 2;
    return value;
}

std::int32_t EntryReader::s32() {
    if (!take(4))
        return 0;
    std::uint32_t value = 0;
    // Starting at the highest byte, each step shifts the value up and appends the next lower byte,
    // so 01 00 00 00 gives 1.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | m_bytes[m_position + static_cast<std::size_t>(i)];
    m_position += 4;
    return static_cast<std::int32_t>(value);
}

std::int32_t EntryReader::colour() {
    if (!take(3))
        return 0;
    // Red, green and blue bytes become an opaque ARGB value: 0x80, 0x40, 0x00 gives 0xFF804000.
    std::uint32_t value = 0xFF000000u | (static_cast<std::uint32_t>(m_bytes[m_position]) << 16) |
                          (static_cast<std::uint32_t>(m_bytes[m_position + 1]) << 8) |
                          m_bytes[m_position + 2];
    m_position += 3;
    return static_cast<std::int32_t>(value);
}

void EntryReader::skip(std::int64_t count) {
    if (count <= 0)
        return;
    if (!take(static_cast<std::size_t>(count)))
        return;
    m_position += static_cast<std::size_t>(count);
}

rt::ByteArray* EntryReader::byteArray(std::int32_t count) {
    rt::ByteArray* array = rt::newByteArray(count);
    // Past the entry's end, `u8` returns 0, so the rest of the array stays zero.
    for (std::int32_t i = 0; i < count; ++i)
        rt::ByteArray::set(array, i, static_cast<std::int8_t>(u8()));
    return array;
}

bool EntryReader::fits(std::int64_t count, std::int64_t width, const char* field) {
    // Divided, not multiplied: no count and width, however large, can wrap
    // the product into something that fits.
    if (count >= 0 && width > 0 && count <= remaining() / width)
        return true;
    std::int64_t product = 0;
    const std::string needs = __builtin_mul_overflow(count, width, &product) ? std::string("more than 2^63")
                                                                             : std::to_string(product);
    noteFault(std::string(field) + ": a count of " + std::to_string(count) + " needs " + needs +
              " bytes, the entry has " + std::to_string(remaining()) + " left");
    m_failed = true;
    return false;
}

void EntryReader::fail(const char* field, const char* why) {
    noteFault(std::string(field) + " " + why);
    m_failed = true;
}

void EntryReader::noteFault(std::string text) {
    // Only the first fault is logged and kept, since `fail` and `take` set their flags after
    // calling this.
    if (m_failed || m_cut)
        return;
    host::logf(host::LogCategory::Game, "%s: %s", m_pack, text.c_str());
    m_fault = std::move(text);
}

} // namespace game
