// The LZMA unpacker against payloads that liblzma encodes (through datakit),
// and against payloads that are corrupt in each way an entry can be.

#include "game/data/Lzma.h"
#include "classlib/io/ByteArrayInputStream.h"
#include "game/framework/OrvelLibConfig.h"
#include "runtime/Exceptions.h"
#include "runtime/Object.h"
#include "tests/classlib/ClassLibraryFixture.h"
#include "tests/game/framework/FrameworkFixture.h"
#include "tools/datakit/LzmaWriter.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using datakit::Bytes;

// Keeps the low byte of each 32-bit Mersenne Twister draw. A fixed seed gives the same bytes on
// every run, so a failing case can be reproduced. Such data barely compresses, so the payload is
// larger than the input.
Bytes randomBytes(std::size_t size, std::uint32_t seed) {
    std::mt19937 random(seed);
    Bytes out(size);
    for (std::uint8_t& b : out)
        b = static_cast<std::uint8_t>(random());
    return out;
}

// Sentences of a small vocabulary: many short and long-distance matches.
Bytes text(std::size_t size) {
    // The 22 words are picked with a fixed seed of 22. Because of that, text(n) is a prefix of
    // text(m) whenever n < m. About one word in nine is followed by ".\n", and the others by a
    // space.
    static const char* const kWords[] = {"the",    "racer",  "takes",      "a",    "tight",  "bend",
                                         "near",   "Vorlax", "harbour",    "and",  "boost",  "lap",
                                         "record", "falls",  "at",         "dusk", "engine", "roars",
                                         "over",   "dunes",  "checkpoint", "ahead"};
    std::mt19937 random(22);
    std::string out;
    while (out.size() < size) {
        out += kWords[random() % std::size(kWords)];
        out += random() % 9 == 0 ? ".\n" : " ";
    }
    // The last word is cut so that the result is exactly `size` bytes long.
    out.resize(size);
    return Bytes(out.begin(), out.end());
}

// A short pattern repeated with a rare changed byte: long matches and reps.
Bytes repetitive(std::size_t size) {
    Bytes out(size);
    for (std::size_t i = 0; i < size; ++i)
        out[i] = static_cast<std::uint8_t>(i % 37 == 0 && i % 1000 < 37 ? i / 1000 : "pit stop "[i % 9]);
    return out;
}

struct LzmaTest : framework_testing::FrameworkTest {
    // The configuration starts at its defaults, and LZMA is then switched on. Without that,
    // lzmaUnpack reads nothing (see SwitchedOff).
    LzmaTest() {
        game::OrvelLibConfig::staticInit();
        game::config().USE_LZMA = 1;
    }

    // Unpacks the first `payloadLength` bytes of a stream over `bytes`, which
    // may hold more; answers the output (null on failure) and checks that the
    // unpacker let go of its working arrays and read no further.
    static rt::ByteArray* unpack(const Bytes& bytes, std::int32_t payloadLength) {
        auto* in = streamOver(bytes);
        game::lzmaUnpack(in, payloadLength);
        // The result comes back through the shared statics, not a return value, so it has to be
        // read before the next call overwrites it.
        game::LzmaStatics& statics = game::lzmaStatics();
        EXPECT_FALSE(rt::exceptionPending());
        // On success and on failure alike, the probabilities and the input copy must be released;
        // only the output may stay.
        EXPECT_EQ(statics.s_lzmaProbs, nullptr);
        EXPECT_EQ(statics.s_lzmaInput, nullptr);
        // The unpacker reads at most `payloadLength` bytes, so every byte behind them must still
        // be available. For example, a 100-byte payload followed by 3 bytes leaves at least 3. max
        // keeps a negative length from raising the floor above the whole array.
        EXPECT_GE(in->available(), static_cast<std::int32_t>(bytes.size()) - std::max(payloadLength, 0));
        return statics.s_lzmaOutput;
    }
    static lib::java_io_ByteArrayInputStream* streamOver(const Bytes& bytes) {
        rt::ByteArray* array = rt::newByteArray(static_cast<std::int32_t>(bytes.size()));
        // An empty vector's data() may be null, and memcpy from a null pointer is undefined even
        // for zero bytes.
        if (!bytes.empty())
            std::memcpy(array->elements(), bytes.data(), bytes.size());
        return rt::make<lib::java_io_ByteArrayInputStream>(array);
    }
    static Bytes contents(rt::ByteArray* array) {
        std::span<std::int8_t> elements = rt::ByteArray::span(array);
        return Bytes(elements.begin(), elements.end());
    }
};

TEST_F(LzmaTest, LiblzmaPayloadsUnpackExactlyForEveryContextSetting) {
    struct Case {
        const char* name;
        Bytes data;
        std::uint32_t lc, lp, pb;
        bool endMarker;
    };
    const Case cases[] = {
        {"random", randomBytes(70000, 1), 3, 0, 2, true},
        {"random without marker", randomBytes(5000, 2), 0, 2, 0, false},
        {"text", text(300000), 3, 0, 2, true},
        {"text lc0", text(40000), 0, 0, 0, false},
        {"text lc4 pb4", text(40000), 4, 0, 4, true},
        {"text lp3", text(40000), 1, 3, 1, false},
        {"text lp4", text(40000), 0, 4, 2, true},
        {"repetitive", repetitive(200000), 2, 2, 3, false},
        {"repetitive default", repetitive(200000), 3, 0, 2, true},
        // About the most bytes per packed byte an encoder reaches.
        {"one byte value", Bytes(16 << 20, 0), 3, 0, 2, false},
        {"one byte", Bytes{0x5A}, 3, 0, 2, false},
        {"empty", Bytes{}, 3, 0, 2, true},
        {"empty without marker", Bytes{}, 3, 0, 2, false},
    };
    // Each case round-trips through the writer with its own lc, lp and pb. The cases reach the
    // extremes lc 4, lp 4 and pb 4, and both stream endings.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        datakit::LzmaWriter writer{.lc = c.lc, .lp = c.lp, .pb = c.pb, .endMarker = c.endMarker};
        Bytes payload = writer.write(c.data);
        auto length = static_cast<std::int32_t>(payload.size());
        // Bytes of the next entry behind the payload stay unread.
        Bytes followed = payload;
        // Three stray bytes imitate the next entry, while the unpacker is still told only the
        // payload's length.
        followed.insert(followed.end(), {1, 2, 3});
        EXPECT_EQ(contents(unpack(followed, length)), c.data);

        // Without a marker the stream ends with its last symbol's bits and
        // the encoder's flush, whose final byte no bit may need: two bytes
        // less is a stream cut short.
        if (!c.endMarker && !c.data.empty()) {
            // Any `payloadLength` shorter than the payload must fail instead of producing a
            // partial output.
            EXPECT_EQ(unpack(payload, length - 2), nullptr);
        }
    }
}

TEST_F(LzmaTest, CorruptPayloadsAnswerNullWithOneLogLine) {
    const Bytes data = text(20000);
    const Bytes good = datakit::LzmaWriter{}.write(data);
    const auto goodLength = static_cast<std::int32_t>(good.size());
    // This copies the good payload and overwrites it from offset `at`. The header's layout is:
    // properties at 0, dictionary size at 1–4, and an 8-byte little-endian unpacked size at 5–12.
    auto patched = [&](std::size_t at, std::initializer_list<std::uint8_t> bytes) {
        Bytes out = good;
        std::copy(bytes.begin(), bytes.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
        return out;
    };
    // Only the low four bytes of the size field are rewritten. Since 20000 fits in them, the high
    // four stay zero.
    auto sizeField = [&](std::uint32_t size) {
        return patched(5, {static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
                           static_cast<std::uint8_t>(size >> 16), static_cast<std::uint8_t>(size >> 24)});
    };
    struct Case {
        const char* name;
        Bytes bytes;
        std::int32_t payloadLength;
        const char* logged;
    };
    // A properties byte must be below 9 × 5 × 5 = 225, so 225 is the first value that is refused.
    // An all-ones size is the format's "size unknown" mark.
    const Case cases[] = {
        {"properties byte 225", patched(0, {225}), goodLength, "properties byte 225"},
        {"properties byte 255", patched(0, {255}), goodLength, "properties byte 255"},
        {"size beyond the bound", sizeField((64u << 20) + 1), goodLength, "exceed the bound"},
        {"size unknown", patched(5, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), goodLength,
         "exceed the bound"},
        {"size more than the stream can hold",
         sizeField(static_cast<std::uint32_t>(goodLength - game::kLzmaHeaderSize) *
                       game::kLzmaMostPerPackedByte +
                   1),
         goodLength, "cannot be packed into"},
        // The decoder meets the end marker, a distance before the first byte.
        {"size one past the data", sizeField(static_cast<std::uint32_t>(data.size()) + 1), goodLength,
         "is corrupt"},
        {"stream cut in half", good, goodLength / 2, "is corrupt"},
        {"payload longer than the stream", good, goodLength + 100, "stream ends before"},
        {"payload shorter than the header", good, 12, "holds no header"},
        {"stream ends inside the header", Bytes(good.begin(), good.begin() + 8), goodLength,
         "inside the header"},
        // All one bits: the first symbol is a rep match, with nothing before it.
        {"rep match at the start",
         Bytes{93, 0, 0, 1, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
         22, "is corrupt"},
    };
    // The log is cleared per case, so the count of exactly one line belongs to that case alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        EXPECT_EQ(unpack(c.bytes, c.payloadLength), nullptr);
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains(c.logged));
    }
}

TEST_F(LzmaTest, SwitchedOffItReadsNothingAndAnswersNull) {
    // With LZMA off, not a single byte may be taken from the stream.
    game::config().USE_LZMA = 0;
    Bytes payload = datakit::LzmaWriter{}.write(text(1000));
    auto* in = streamOver(payload);
    game::lzmaUnpack(in, static_cast<std::int32_t>(payload.size()));
    EXPECT_EQ(game::lzmaStatics().s_lzmaOutput, nullptr);
    EXPECT_EQ(in->available(), static_cast<std::int32_t>(payload.size()));
}

TEST_F(LzmaTest, AnExceptionOfTheStreamIsDroppedByTheFullReadAndAnswersNull) {
    const Bytes payload = datakit::LzmaWriter{}.write(text(500));
    // 3 falls inside the 13-byte header, and 40 falls among the range-coded bytes.
    for (int failAt : {3, 40}) { // in the header, in the packed bytes
        SCOPED_TRACE(failAt);
        auto* in = rt::make<testing_support::ScriptedInputStream>(payload);
        // From the `m_failAt`th read on, the scripted stream throws. lzmaUnpack must swallow that
        // exception and log it.
        in->m_failAt = failAt;
        log.clear();
        game::lzmaUnpack(in, static_cast<std::int32_t>(payload.size()));
        EXPECT_FALSE(rt::exceptionPending());
        EXPECT_TRUE(log.contains("lzmaUnpack: the stream ends"));
        const game::LzmaStatics& statics = game::lzmaStatics();
        EXPECT_EQ(statics.s_lzmaOutput, nullptr);
        EXPECT_EQ(statics.s_lzmaProbs, nullptr);
        EXPECT_EQ(statics.s_lzmaInput, nullptr);
    }
}

TEST_F(LzmaTest, DecodeProducesNothingWithoutRoomForItsProbabilities) {
    // Properties byte 93: lc 3, lp 0, pb 2.
    const Bytes data = text(3000);
    const Bytes payload = datakit::LzmaWriter{}.write(data);
    // 7990 = 1846 + 768 × 2^(lc+lp) with lc 3 and lp 0.
    const std::int32_t needed = game::lzmaProbabilityCount(3, 0);
    ASSERT_EQ(needed, 7990);
    // The 13-byte header is dropped: lzmaDecode takes its properties as arguments and only the
    // range-coded bytes as input.
    rt::ByteArray* input = rt::newByteArray(static_cast<std::int32_t>(payload.size() - 13));
    std::memcpy(input->elements(), payload.data() + 13, payload.size() - 13);

    struct Case {
        std::int32_t probabilityBytes;
        std::int32_t arrayLength;
        std::int32_t outputLength;
        bool decodes;
    };
    const auto size = static_cast<std::int32_t>(data.size());
    // Each failing case is one short of what decoding needs. It is short either in bytes for the
    // 16-bit probabilities (two per probability), in the probability array itself, or in the
    // output array.
    const Case cases[] = {
        {2 * needed, needed, size, true},
        {2 * needed - 1, needed, size, false},
        {2 * needed, needed - 1, size, false},
        {2 * needed, needed, size - 1, false},
    };
    game::LzmaStatics& statics = game::lzmaStatics();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.probabilityBytes);
        // Fresh arrays are made for each case, so nothing decoded by an earlier case can survive
        // into the next.
        statics.s_lzmaProbs = rt::newShortArray(c.arrayLength);
        statics.s_lzmaOutput = rt::newByteArray(c.outputLength);
        EXPECT_EQ(game::lzmaDecode(c.probabilityBytes, 3, 0, 2, input, size), c.decodes);
        Bytes out = contents(statics.s_lzmaOutput);
        if (c.decodes) {
            EXPECT_EQ(out, data);
        } else {
            // An all-zero output shows that a refused decode writes nothing at all rather than a
            // prefix.
            EXPECT_EQ(std::count(out.begin(), out.end(), 0), c.outputLength);
        }
    }
}

} // namespace

namespace {

struct LzmaBitTest : LzmaTest {
    // The coder's state before one bit: `probability` at index 0 of two.
    static void setState(std::uint32_t range, std::uint32_t code, std::uint16_t probability,
                         const Bytes& input) {
        game::LzmaStatics& statics = game::lzmaStatics();
        // With only two probabilities, the indices -1 and 2 are both out of bounds for the checks
        // below.
        statics.s_lzmaProbs = rt::newShortArray(2);
        rt::ShortArray::set(statics.s_lzmaProbs, 0, static_cast<std::int16_t>(probability));
        statics.s_lzmaInput = rt::newByteArray(static_cast<std::int32_t>(input.size()));
        if (!input.empty())
            std::memcpy(statics.s_lzmaInput->elements(), input.data(), input.size());
        statics.s_lzmaInputPos = 0;
        statics.s_lzmaRange = range;
        statics.s_lzmaCode = code;
    }
};

TEST_F(LzmaBitTest, OneBitMovesItsProbabilityAndTheRangeAndRenormalisesBelow2To24) {
    struct Case {
        const char* what;
        std::uint32_t range, code;
        std::uint16_t probability;
        Bytes input;
        std::int32_t bit;
        std::uint16_t probabilityAfter;
        std::uint32_t rangeAfter, codeAfter;
        std::int32_t positionAfter;
    };
    // (0xFFFFFFFF >> 11) x 1024 = 0x7FFFFC00.
    const Case cases[] = {
        {"below the bound: 0", 0xFFFFFFFFu, 0, 1024, {}, 0, 1056, 0x7FFFFC00u, 0, 0},
        {"at the bound: 1", 0xFFFFFFFFu, 0x7FFFFC00u, 1024, {}, 1, 992, 0x800003FFu, 0, 0},
        {"a low range takes a byte first",
         0x00FFFFFFu,
         0x007FFFFFu,
         1024,
         {0x00},
         1,
         992,
         0x80000300u,
         0x300u,
         1},
        {"past the end the byte is 0xFF", 0x00FFFFFFu, 0, 1024, {}, 0, 1056, 0x7FFFFC00u, 0xFF, 0},
        {"a probability near the top stays",
         0xFFFFFFFFu,
         0,
         2017,
         {},
         0,
         2017,
         (0xFFFFFFFFu >> 11) * 2017u,
         0,
         0},
        {"one near the bottom stays",
         0xFFFFFFFFu,
         0xFFFFFF00u,
         31,
         {},
         1,
         31,
         0xFFFFFFFFu - (0xFFFFFFFFu >> 11) * 31u,
         0xFFFFFF00u - (0xFFFFFFFFu >> 11) * 31u,
         0},
    };
    game::LzmaStatics& statics = game::lzmaStatics();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setState(c.range, c.code, c.probability, c.input);
        EXPECT_EQ(game::lzmaDecodeBit(0), c.bit);
        EXPECT_EQ(static_cast<std::uint16_t>(rt::ShortArray::get(statics.s_lzmaProbs, 0)),
                  c.probabilityAfter);
        EXPECT_EQ(static_cast<std::uint32_t>(statics.s_lzmaRange), c.rangeAfter);
        EXPECT_EQ(static_cast<std::uint32_t>(statics.s_lzmaCode), c.codeAfter);
        EXPECT_EQ(statics.s_lzmaInputPos, c.positionAfter);
    }
    // An index outside the probability array answers -1 and must leave the coder's state
    // untouched.
    for (std::int32_t index : {-1, 2}) {
        setState(0xFFFFFFFFu, 0, 1024, {});
        EXPECT_EQ(game::lzmaDecodeBit(index), -1) << index;
        EXPECT_EQ(static_cast<std::uint32_t>(statics.s_lzmaRange), 0xFFFFFFFFu) << "nothing changed";
    }
}

// A stream liblzma wrote, decoded one bit at a time: its first symbol is a
// literal (the match bit of state 0 is 0), whose eight bits climb the literal
// tree of context 0 and spell the first byte.
TEST_F(LzmaBitTest, ARealStreamDecodedBitByBitSpellsItsFirstByte) {
    const Bytes data = text(200);
    const Bytes payload = datakit::LzmaWriter{}.write(data);
    const Bytes stream(payload.begin() + game::kLzmaHeaderSize, payload.end());
    game::LzmaStatics& statics = game::lzmaStatics();
    // setState only supplies the input. The probabilities are then replaced by a full table at
    // 1024, half of 2048, which is the start value of every probability.
    setState(0xFFFFFFFFu, 0, 1024, stream);
    statics.s_lzmaProbs = rt::newShortArray(game::lzmaProbabilityCount(3, 0));
    std::fill_n(rt::ShortArray::span(statics.s_lzmaProbs).begin(), game::lzmaProbabilityCount(3, 0), 1024);
    std::uint32_t code = 0;
    // Byte 0 of the range-coded data is skipped. The next four fill the code, so decoding resumes
    // at position 5 with a full range.
    for (int i = 1; i < 5; ++i)
        code = (code << 8) | stream[static_cast<std::size_t>(i)];
    statics.s_lzmaCode = code;
    statics.s_lzmaInputPos = 5;

    EXPECT_EQ(game::lzmaDecodeBit(0), 0) << "a literal";
    std::int32_t symbol = 1;
    // Symbol starts at 1. Each bit doubles it and adds itself, and the bit's probability is picked
    // by the bits so far. After eight bits the symbol lies in 0x100–0x1FF, and its low byte is the
    // literal.
    while (symbol < 0x100)
        symbol = (symbol << 1) | game::lzmaDecodeBit(game::kLzmaBaseProbabilities + symbol);
    EXPECT_EQ(symbol - 0x100, data[0]);
}

} // namespace
