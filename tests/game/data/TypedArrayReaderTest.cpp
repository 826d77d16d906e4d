// Typed arrays: the encodings byte by byte, random nested arrays through
// datakit's writer and back, and the data that must fail.

#include "game/data/TypedArrayReader.h"
#include "classlib/io/ByteArrayInputStream.h"
#include "tests/game/data/DataFixture.h"
#include "tools/datakit/TypedArrayWriter.h"

#include <random>

namespace datakit {

// Failures show arrays as the writer's constructors would spell them.
void PrintTo(const TypedArray& array, std::ostream* out) {
    // The names are indexed by the kind's underlying value, so their order has to follow the
    // declaration order of TypedArray::Kind.
    static const char* const kNames[] = {"byteArray", "shortArray", "intArray", "nestedArray"};
    *out << kNames[static_cast<int>(array.kind)] << "({";
    // Values print first, then nested arrays through recursion; each loop puts a separator before
    // every item but its own first.
    for (std::size_t i = 0; i < array.values.size(); ++i)
        *out << (i ? ", " : "") << array.values[i];
    for (std::size_t i = 0; i < array.nested.size(); ++i) {
        *out << (i ? ", " : "");
        PrintTo(array.nested[i], out);
    }
    *out << "})";
}

} // namespace datakit

namespace {

using namespace data_testing;
using datakit::Bytes;
using datakit::TypedArray;

// What `readArray` made, in the writer's terms; a null array is an empty
// nested array marked by a lone value.
TypedArray describeArray(rt::Object* object) {
    TypedArray out;
    // The default branch below never fills `values`, so a Nested array holding the lone -1 cannot
    // come from a real array; a null stays distinct from an empty nested array.
    if (!object)
        return {TypedArray::Kind::Nested, {-1}, {}};
    // The class id picks the element width; any other class is taken as an Object array and walked
    // recursively, so a null element anywhere inside becomes the marker above.
    switch (object->classId()) {
    case rt::ClassId::ByteArray:
        for (std::int8_t v : rt::ByteArray::span(static_cast<rt::ByteArray*>(object)))
            out.values.push_back(v);
        out.kind = TypedArray::Kind::Byte;
        break;
    case rt::ClassId::ShortArray:
        for (std::int16_t v : rt::ShortArray::span(static_cast<rt::ShortArray*>(object)))
            out.values.push_back(v);
        out.kind = TypedArray::Kind::Short;
        break;
    case rt::ClassId::IntArray:
        for (std::int32_t v : rt::IntArray::span(static_cast<rt::IntArray*>(object)))
            out.values.push_back(v);
        out.kind = TypedArray::Kind::Int;
        break;
    default:
        out.kind = TypedArray::Kind::Nested;
        for (rt::Object* element : rt::ObjectArray::span(static_cast<rt::ObjectArray*>(object)))
            out.nested.push_back(describeArray(element));
    }
    return out;
}

// Every read in these tests goes through a byte-array stream made by rt::make, the way `readArray`
// would get it from the game.
lib::java_io_InputStream* streamOver(const Bytes& bytes) {
    return rt::make<lib::java_io_ByteArrayInputStream>(byteArray(bytes));
}

struct Encoding {
    const char* what;
    Bytes bytes;
    TypedArray expected;
};

// `ones` gives the expected values and `withOnes` the matching payload, n bytes of 1 after the
// header, for the 300-element case.
std::vector<std::int32_t> ones(int n) {
    return std::vector<std::int32_t>(static_cast<std::size_t>(n), 1);
}
Bytes withOnes(Bytes head, int n) {
    head.insert(head.end(), static_cast<std::size_t>(n), 1);
    return head;
}

TEST_F(DataTest, EachHeaderFormDecodes) {
    const Encoding cases[] = {
        {"bytes", {0x00, 0x03, 0x01, 0xFF, 0x7F}, datakit::byteArray({1, -1, 127})},
        {"byte width ignored", {0xF0, 0x02, 0x80, 0x05}, datakit::byteArray({-128, 5})},
        {"short in one byte", {0x01, 0x01, 0xFF}, datakit::shortArray({-1})},
        {"short in two bytes", {0x11, 0x01, 0xFF, 0xFF}, datakit::shortArray({-1})},
        {"short 32767", {0x11, 0x01, 0xFF, 0x7F}, datakit::shortArray({32767})},
        {"short width 2 is two bytes", {0x21, 0x01, 0x00, 0x80}, datakit::shortArray({-32768})},
        {"int in one byte", {0x02, 0x01, 0x80}, datakit::intArray({-128})},
        {"int in two bytes", {0x12, 0x01, 0xFE, 0xFF}, datakit::intArray({-2})},
        {"int in four bytes", {0x22, 0x01, 0xFE, 0xFF, 0xFF, 0xFF}, datakit::intArray({-2})},
        {"int width 15 is four bytes", {0xF2, 0x01, 0x00, 0x00, 0x00, 0x80}, datakit::intArray({INT32_MIN})},
        {"two-byte count", withOnes({0x0A, 0x2C, 0x01}, 300), datakit::intArray(ones(300))},
        {"empty", {0x02, 0x00}, datakit::intArray({})},
        {"nested",
         {0x03, 0x02, 0x00, 0x01, 0x05, 0x12, 0x00},
         datakit::nestedArray({datakit::byteArray({5}), datakit::intArray({})})},
        {"nested types 3 to 7 with any width",
         {0xF7, 0x01, 0x25, 0x01, 0x22, 0x01, 0x01, 0x02, 0x03, 0x00},
         datakit::nestedArray({datakit::nestedArray({datakit::intArray({0x30201})})})},
    };
    // Each encoding is read twice: once with no length, where `s_arrayBytesRead` must count every
    // byte, and once with the payload length set to the encoding's size.
    for (const Encoding& c : cases) {
        SCOPED_TRACE(c.what);
        // The byte count is a shared static, so it is reset before each read whose count is
        // checked.
        game::streamStatics().s_arrayBytesRead = 0;
        EXPECT_EQ(describeArray(game::readArray(streamOver(c.bytes))), c.expected);
        EXPECT_EQ(game::streamStatics().s_arrayBytesRead, static_cast<std::int32_t>(c.bytes.size()));
        EXPECT_EQ(
            describeArray(game::readArray(streamOver(c.bytes), static_cast<std::int32_t>(c.bytes.size()))),
            c.expected);
    }
    // None of the valid encodings may log anything.
    EXPECT_TRUE(log.lines().empty());
}

TypedArray randomArray(std::mt19937& random, int depth) {
    // From depth 5 on, kind 3 (nested) is left out of the draw, so the recursion ends at depth 5.
    std::uniform_int_distribution<int> kinds(0, depth < 5 ? 3 : 2);
    // One array in four gets 256 to 555 elements, past what one byte can count; the others get 0
    // to 11.
    std::size_t count = random() % 4 == 0 ? 256 + random() % 300 : random() % 12;
    // Values drawn to need each width.
    std::int32_t range = std::array<std::int32_t, 3>{100, 30000, INT32_MAX}[random() % 3];
    // With range INT32_MAX the bounds are INT32_MIN and INT32_MAX, so -range - 1 does not
    // overflow.
    std::uniform_int_distribution<std::int32_t> value(-range - 1, range);
    switch (kinds(random)) {
    case 0: {
        std::vector<std::int8_t> v(count);
        // The cast keeps only the low 8 bits, so the wider ranges give bytes spread over their
        // whole range.
        for (auto& x : v)
            x = static_cast<std::int8_t>(value(random));
        return datakit::byteArray(v);
    }
    case 1: {
        std::vector<std::int16_t> v(count);
        for (auto& x : v)
            x = static_cast<std::int16_t>(value(random));
        return datakit::shortArray(v);
    }
    case 2: {
        std::vector<std::int32_t> v(count);
        for (auto& x : v)
            x = value(random);
        return datakit::intArray(v);
    }
    default: {
        // A nested array gets 0 to 4 elements, each drawn one level deeper.
        std::vector<TypedArray> v(random() % 5);
        for (auto& x : v)
            x = randomArray(random, depth + 1);
        return datakit::nestedArray(v);
    }
    }
}

TEST_F(DataTest, RandomNestedArraysRoundTrip) {
    // The fixed seed makes the 200 arrays the same on every run, so a round number in a failure
    // can be replayed.
    std::mt19937 random(104);
    for (int round = 0; round < 200; ++round) {
        TypedArray array = randomArray(random, 1);
        Bytes bytes = datakit::writeTypedArray(array);
        // Followed by other bytes, which the reader must leave alone.
        Bytes stream = bytes;
        stream.push_back(0xAB);
        game::streamStatics().s_arrayBytesRead = 0;
        ASSERT_EQ(describeArray(game::readArray(streamOver(stream))), array) << "round " << round;
        // The count is the encoding's size without the trailing 0xAB, which shows the reader
        // stopped at the end of the array.
        ASSERT_EQ(game::streamStatics().s_arrayBytesRead, static_cast<std::int32_t>(bytes.size()));
        ASSERT_EQ(describeArray(game::readArray(streamOver(bytes), static_cast<std::int32_t>(bytes.size()))),
                  array);
    }
}

// `levels` arrays, each the one element of the one outside it, around a
// byte array; the innermost Object array also holds `siblings` empty int
// arrays after it, which makes it grow as its elements arrive.
TypedArray nestedLevels(int levels, int siblings = 0) {
    // The innermost byte array {7} is wrapped `levels` - 1 times, so `levels` arrays in all.
    TypedArray array = datakit::byteArray({7});
    for (int i = 1; i < levels; ++i) {
        std::vector<TypedArray> elements{std::move(array)};
        // Only the first wrap, the innermost Object array, gets the siblings.
        if (i == 1)
            elements.insert(elements.end(), static_cast<std::size_t>(siblings), datakit::intArray({}));
        array = datakit::nestedArray(std::move(elements));
    }
    return array;
}

// Arrays nest as deep as the data goes, whether the payload's length is
// known or not.
TEST_F(DataTest, DeeplyNestedArraysRead) {
    for (int levels : {16, 17, 300, 5000}) {
        SCOPED_TRACE(levels);
        // Only the 300-level case gets 40 siblings.
        const TypedArray array = nestedLevels(levels, levels == 300 ? 40 : 0);
        const Bytes bytes = datakit::writeTypedArray(array);
        game::streamStatics().s_arrayBytesRead = 0;
        EXPECT_EQ(describeArray(game::readArray(streamOver(bytes))), array);
        EXPECT_EQ(game::streamStatics().s_arrayBytesRead, static_cast<std::int32_t>(bytes.size()));
        EXPECT_EQ(describeArray(game::readArray(streamOver(bytes), static_cast<std::int32_t>(bytes.size()))),
                  array);
    }
    EXPECT_TRUE(log.lines().empty());
}

struct Broken {
    const char* what;
    Bytes bytes;
    // `game::kUnknownLength` means the read runs without a payload length.
    std::int32_t payloadLength;
};

TEST_F(DataTest, BrokenArraysFailWholeWithOneLogLine) {
    Bytes endless(64, 0xFF);
    const Broken cases[] = {
        {"no bytes", {}, game::kUnknownLength},
        {"cut in the count", {0x0A, 0x01}, game::kUnknownLength},
        {"cut in the bytes", {0x00, 0x05, 0x01, 0x02}, game::kUnknownLength},
        {"cut in the ints", {0x22, 0x02, 0x01, 0x00, 0x00, 0x00, 0x02}, game::kUnknownLength},
        {"cut in a nested array", {0x03, 0x02, 0x00, 0x01, 0x05, 0x01}, game::kUnknownLength},
        {"0xFF to the end", endless, game::kUnknownLength},
        {"5000 levels cut inside the last", cutTo(datakit::writeTypedArray(nestedLevels(5000)), 9999),
         game::kUnknownLength},
        {"5000 levels past the payload", datakit::writeTypedArray(nestedLevels(5000)), 9999},
        {"counts past the payload", {0x2A, 0xFF, 0xFF, 0x00}, 4},
        {"nested counts past the payload", {0x0B, 0xFF, 0xFF, 0x00, 0x00}, 5},
        {"bytes past the payload", {0x00, 0x03, 0x01, 0x02, 0x03}, 4},
    };
    // Each broken input must give null as a whole, exactly one log line and no pending exception.
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.what);
        // The log is cleared per case, so the count of one is per input.
        log.clear();
        EXPECT_EQ(game::readArray(streamOver(c.bytes), c.payloadLength), nullptr);
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_FALSE(rt::exceptionPending());
    }
    // A null stream gives null too; the log is not checked for it.
    EXPECT_EQ(game::readArray(nullptr), nullptr);
}

TEST_F(DataTest, AnExceptionInANestedArrayLeavesItNullAndReadingGoesOn) {
    // Read 6 is the second element's header; a failed read consumes nothing.
    auto* in =
        rt::make<testing_support::ScriptedInputStream>(Bytes{0x03, 0x03, 0x00, 0x01, 0x01, 0x00, 0x01, 0x03});
    // The stream fails the read numbered here.
    in->m_failAt = 6;
    rt::Object* array = game::readArray(in);
    EXPECT_FALSE(rt::exceptionPending());
    // The middle element reads back as the null marker while the third is still read whole.
    EXPECT_EQ(describeArray(array), datakit::nestedArray({datakit::byteArray({1}), describeArray(nullptr),
                                                          datakit::byteArray({3})}));
    // At the outermost level the array is null.
    auto* failing = rt::make<testing_support::ScriptedInputStream>(Bytes{0x02, 0x01, 0x05});
    failing->m_failAt = 3;
    // A failed read in a top-level array yields null rather than a partial array.
    EXPECT_EQ(game::readArray(failing), nullptr);
    EXPECT_FALSE(rt::exceptionPending());
}

} // namespace
