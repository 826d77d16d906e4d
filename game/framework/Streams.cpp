/*
 * Reads bytes, little-endian numbers and blocks from two kinds of stream: the shared current
 * stream held in `streamStatics`, and a stream the caller passes in, which has its own counter.
 * Block reads go through `readAvailable`, which loops over short reads; the wrappers then drop a
 * `java_lang_Exception` and still answer the length asked for. `closeStream` resets the shared
 * cursor, so the next stream's position starts at 0.
 */
#include "game/framework/Streams.h"

#include "classlib/io/InputStream.h"
#include "game/framework/OrvelLibConfig.h"
#include "runtime/Exceptions.h"
#include "runtime/StaticClass.h"

namespace game {

namespace {

// Drops a pending `java_lang_Exception`; answers whether one was dropped.
bool swallowException() {
    return rt::catchException(rt::ClassId::java_lang_Exception) != nullptr;
}

} // namespace

std::int32_t readByte() {
    StreamStatics& streams = streamStatics();
    // Counted before the null check, so a missing stream still advances the position by one byte.
    ++streams.s_packPosition;
    if (!streams.s_packStream)
        return 0;
    std::int32_t value = streams.s_packStream->read();
    if (rt::exceptionPending()) {
        swallowException();
        return 0;
    }
    return value;
}

std::int32_t readShortLE() {
    std::int32_t low = readByte() & 0xFF;
    // The cast sign-extends: bytes 0xFE then 0xFF give 0xFFFE, which reads as -2.
    return static_cast<std::int16_t>(low | (readByte() & 0xFF) << 8);
}

std::int32_t readIntLE() {
    std::int32_t value = 0;
    for (int shift = 0; shift < 32; shift += 8)
        value |= (readByte() & 0xFF) << shift;
    return value;
}

std::int32_t readAvailable(lib::java_io_InputStream* stream, rt::ByteArray* buf, std::int32_t off,
                           std::int32_t len) {
    if (!stream || len <= 0)
        return 0;
    std::int32_t done = 0;
    while (done < len) {
        std::int32_t n = stream->read(buf, off + done, len - done);
        // A read may hand out bytes and raise in the same call; those came.
        if (n > 0)
            done += n;
        if (rt::exceptionPending() || n <= 0)
            break;
    }
    return done;
}

std::int32_t readFully(rt::ByteArray* buf, std::int32_t off, std::int32_t len) {
    StreamStatics& streams = streamStatics();
    (void)readAvailable(streams.s_packStream, buf, off, len);
    swallowException();
    // Advances by `len` even when fewer bytes came, so the position stays where the caller
    // expects.
    streams.s_packPosition += len;
    return len;
}

void closeStream() {
    StreamStatics& streams = streamStatics();
    if (streams.s_packStream) {
        streams.s_packStream->close();
        swallowException();
    }
    streams.s_packStream = nullptr;
    streams.s_packPosition = 0;
    collectAfterLoad();
}

std::int32_t streamReadByte(lib::java_io_InputStream* stream) {
    if (!stream)
        return -1;
    std::int32_t value = stream->read();
    // Answers 0 without counting; the exception stays pending for the caller.
    if (rt::exceptionPending())
        return 0;
    if (value >= 0)
        ++streamStatics().s_arrayBytesRead;
    return value;
}

std::int32_t streamReadShort(lib::java_io_InputStream* stream) {
    std::int32_t low = streamReadByte(stream) & 0xFF;
    // There is no sign extension here, unlike `readShortLE`: bytes 0xFE then 0xFF give 65534.
    return low | (streamReadByte(stream) & 0xFF) << 8;
}

std::int32_t streamReadInt(lib::java_io_InputStream* stream) {
    std::int32_t value = 0;
    for (int shift = 0; shift < 32; shift += 8)
        value |= (streamReadByte(stream) & 0xFF) << shift;
    return value;
}

std::int32_t streamReadFully(lib::java_io_InputStream* stream, rt::ByteArray* buf, std::int32_t off,
                             std::int32_t len) {
    StreamStatics& streams = streamStatics();
    const std::int32_t got = readAvailable(stream, buf, off, len);
    swallowException();
    // For example, `len` 10 with 6 bytes read gives a shortfall of 4; a `len` of 0 or less gives
    // 0.
    streams.s_streamShortfall = len > 0 ? len - got : 0;
    streams.s_arrayBytesRead += len;
    return len;
}

} // namespace game
