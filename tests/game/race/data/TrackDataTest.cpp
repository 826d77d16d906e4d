// Tracks written by datakit load into the track statics, field by field,
// and no entry, however cut or lying, makes the loader read past it.

#include "game/race/data/TrackData.h"
#include "classlib/util/Random.h"
#include "game/data/PackReader.h"
#include "game/framework/GameRandom.h"
#include "game/framework/Streams.h"
#include "game/race/data/EntryReader.h"
#include "game/race/data/TrackEntryLayout.h"
#include "game/race/data/TriggerCodeLayout.h"
#include "runtime/StaticClass.h"
#include "runtime/constantStrings.h"
#include "tests/game/race/RaceDataFixture.h"
#include "tools/datakit/TriggerCodes.h"

// Its own namespace: this file compiles in one batch with its neighbours.
namespace track_data_test {

namespace {

using datakit::Bytes;
using race_testing::RaceDataTest;
using race_testing::randomTrack;

// Forces the alpha byte to 0xFF over a 24-bit model colour and reinterprets the result as a signed
// 32-bit int, matching how the loader stores colours; for example 0x123456 becomes 0xFF123456,
// which is negative as an int32.
std::int32_t argb(std::uint32_t rgb) {
    return static_cast<std::int32_t>(0xFF000000u | rgb);
}

// Copies the whole runtime array into a std::vector so that one EXPECT_EQ compares every element
// against the model and prints both sides on a mismatch.
std::vector<std::int32_t> ints(rt::IntArray* array) {
    auto span = rt::IntArray::span(array);
    return {span.begin(), span.end()};
}
// Same as ints, but each 16-bit element is widened to int32 so that it compares against widened
// model vectors.
std::vector<std::int32_t> shorts(rt::ShortArray* array) {
    auto span = rt::ShortArray::span(array);
    return {span.begin(), span.end()};
}
// Same as ints, but each byte element is widened to int32 so that it compares against model
// vectors built from ints.
std::vector<std::int32_t> bytes(rt::ByteArray* array) {
    auto span = rt::ByteArray::span(array);
    return {span.begin(), span.end()};
}
// Converts a model vector of any integer element type to int32, so that model fields of different
// widths compare against the widened runtime arrays.
template <class T>
std::vector<std::int32_t> widen(const std::vector<T>& values) {
    return {values.begin(), values.end()};
}

// Every static `loadTrack` fills, against the model in the loader's units.
void expectTrack(const datakit::TrackEntry& m, bool optionFlag) {
    const game::TrackStatics& t = game::trackStatics();
    // The helper stops here when the load failed, because every static checked below would
    // otherwise hold values left over from an earlier load.
    ASSERT_EQ(t.s_trackLoaded, 1);
    // Fourteen style slots: slot 0 is style0, slots 2 to 4 are the three style values, slots 5 to
    // 12 are the eight colours and slot 13 is the scenery image; slot 1 is expected to stay 0.
    std::vector<std::int32_t> style(14);
    // Colour i of the model lands in style slot 5 + i.
    const int styleSlots[8] = {5, 6, 7, 8, 9, 10, 11, 12};
    for (int i = 0; i < 8; ++i)
        style[styleSlots[i]] = argb(m.styleColours[i]);
    style[0] = m.style0;
    for (int i = 0; i < 3; ++i)
        style[2 + i] = m.styleValues[i];
    style[13] = m.sceneryImage;
    EXPECT_EQ(ints(t.s_trackStyle), style);
    EXPECT_EQ(t.s_trackColourA, argb(m.colourA));
    EXPECT_EQ(t.s_trackColourB, argb(m.colourB));
    EXPECT_EQ(t.s_trackColourC, argb(m.colourC));
    EXPECT_EQ(t.s_trackHeaderValue, m.headerValue);
    EXPECT_EQ(shorts(t.s_trackImageIds), widen(m.imageIds));
    EXPECT_EQ(t.s_roadHalfWidth, m.roadHalfWidth);
    EXPECT_EQ(t.s_roadMargin, m.roadMargin);
    // The lane count is the high nibble of the lane byte, so 0x40 gives 4 lanes.
    EXPECT_EQ(t.s_laneCount, m.laneByte >> 4);
    // The lane width is the full road width split over the lanes; a half width of 200 with 4 lanes
    // gives 400 / 4 = 100.
    EXPECT_EQ(t.s_laneWidth, 2 * m.roadHalfWidth / (m.laneByte >> 4));
    EXPECT_EQ(t.s_trackExtraCount, static_cast<int>(m.extraItems.size()));
    // The five ambience bytes of the model map in order to the five ambience statics.
    EXPECT_EQ((std::vector<std::int32_t>{t.s_ambienceChanceA, t.s_ambienceThreshold, t.s_ambienceChanceB,
                                         t.s_ambienceRangeLow, t.s_ambienceRangeHigh}),
              widen(std::vector<std::uint8_t>(m.ambience.begin(), m.ambience.end())));
    // Objects.
    ASSERT_EQ(t.s_objectCount, static_cast<int>(m.objects.size()));
    for (std::size_t i = 0; i < m.objects.size(); ++i) {
        const auto& object = m.objects[i];
        auto* points =
            static_cast<rt::ShortArray*>(rt::ObjectArray::get(t.s_objectPoints, static_cast<int>(i)));
        // An object without points is expected to leave a null slot rather than an empty array.
        if (object.points.empty())
            EXPECT_EQ(points, nullptr);
        else
            EXPECT_EQ(shorts(points),
                      widen(std::vector<std::int16_t>(object.points.begin(), object.points.end())));
        auto* shapes =
            static_cast<rt::ObjectArray*>(rt::ObjectArray::get(t.s_objectShapes, static_cast<int>(i)));
        ASSERT_EQ(rt::IntArray::get(t.s_objectShapeCounts, static_cast<int>(i)),
                  static_cast<int>(object.shapes.size()));
        for (std::size_t j = 0; j < object.shapes.size(); ++j) {
            const auto& shape = object.shapes[j];
            auto* got = static_cast<rt::ShortArray*>(rt::ObjectArray::get(shapes, static_cast<int>(j)));
            std::vector<std::int32_t> want;
            // Reinterprets model value k as a signed 16-bit number, so a stored 0xFFFF is expected
            // as -1.
            auto v = [&](std::size_t k) {
                return static_cast<std::int32_t>(static_cast<std::int16_t>(shape.values[k]));
            };
            // Each shape type has its own stored layout. Type 0 is a 0 followed by three values.
            // Types 1 and 3 keep their type, then a 0, then seven values. Type 2 puts value 10
            // second. Type 6 puts value 8 second and value 0 after value 6. Any other type leaves
            // its slot null.
            switch (shape.type) {
            case 0:
                want = {0, v(0), v(1), v(2)};
                break;
            case 1:
            case 3:
                want = {shape.type, 0, v(0), v(1), v(2), v(3), v(4), v(5), v(6)};
                break;
            case 2:
                want = {2, v(10), v(0), v(1), v(2), v(3), v(4), v(5), v(6), v(7), v(8), v(9)};
                break;
            case 6:
                want = {6, v(8), v(1), v(2), v(3), v(4), v(5), v(6), v(0), v(7), v(9), v(10)};
                break;
            default:
                EXPECT_EQ(got, nullptr) << "shape type " << int(shape.type);
                continue;
            }
            EXPECT_EQ(shorts(got), want) << "object " << i << " shape " << j;
        }
    }
    // Sections, side profiles, spots.
    ASSERT_EQ(t.s_sectionCount, static_cast<int>(m.sections.size()));
    for (std::size_t i = 0; i < m.sections.size(); ++i) {
        EXPECT_EQ(rt::IntArray::get(t.s_sectionValues, int(i)), m.sections[i].start);
        EXPECT_EQ(rt::ByteArray::get(t.s_sectionBytes, int(i)), m.sections[i].value);
        auto* colours = static_cast<rt::IntArray*>(rt::ObjectArray::get(t.s_sectionColours, int(i)));
        EXPECT_EQ(ints(colours),
                  (std::vector<std::int32_t>{argb(m.sections[i].colourA), argb(m.sections[i].colourB)}));
    }
    // The side profiles are flattened into one int array, each as its three opaque colours, two
    // zeros, valueA, valueB, the width and then its bytes.
    std::vector<std::int32_t> profiles;
    for (const auto& p : m.sideProfiles) {
        std::vector<std::int32_t> row = {
            argb(p.colours[0]), argb(p.colours[1]), argb(p.colours[2]), 0, 0, p.valueA, p.valueB, p.width};
        row.insert(row.end(), p.bytes.begin(), p.bytes.end());
        profiles.insert(profiles.end(), row.begin(), row.end());
    }
    EXPECT_EQ(ints(t.s_sideProfiles), profiles);
    EXPECT_EQ(t.s_spotCount, static_cast<int>(m.spots.size()));
    for (std::size_t i = 0; i < m.spots.size(); ++i) {
        EXPECT_EQ(rt::ByteArray::get(t.s_spotBytes, int(i)), m.spots[i].value);
        EXPECT_EQ(rt::ShortArray::get(t.s_spotValues, int(i)), m.spots[i].position);
    }
    // The ring.
    const int n = static_cast<int>(m.segments.size());
    EXPECT_EQ(t.s_segmentCount, n);
    EXPECT_EQ(t.s_triggersPerSegment, m.triggersPerSegment);
    EXPECT_EQ(t.s_backdropOffset, m.backdropOffset);
    // Target times are seconds scaled by 4096, so 60 seconds becomes 245760.
    EXPECT_EQ(ints(t.s_targetTimes),
              (std::vector<std::int32_t>{m.targetSeconds[0] * 4096, m.targetSeconds[1] * 4096,
                                         m.targetSeconds[2] * 4096}));
    std::vector<std::int32_t> curve, height, edges, laneA, laneB, shade, decor, attributes, codes, bytesA,
        bytesB;
    for (const auto& s : m.segments) {
        // Curves go from degrees to 2048 steps per full turn, with C++ division truncating toward
        // zero. A curve of -16 gives -32768 / 360 = -91.
        curve.push_back(s.curve * 2048 / 360);
        // Slope is scaled like curve, so a slope of -1 gives -2048 / 360 = -5.
        height.push_back(s.slope * 2048 / 360);
        edges.push_back(s.edgeFlags);
        laneA.push_back(s.laneProfileA);
        laneB.push_back(s.laneProfileB);
        shade.push_back(s.shade);
        decor.push_back(s.decor);
        // The attribute array interleaves two signed bytes per segment, the attribute first and
        // then the surface.
        attributes.push_back(static_cast<std::int8_t>(s.attribute));
        attributes.push_back(static_cast<std::int8_t>(s.surface));
        // Every segment's trigger codes are concatenated in segment order into one flat array.
        codes.insert(codes.end(), s.triggers.begin(), s.triggers.end());
        bytesA.push_back(s.byteA);
        bytesB.push_back(s.byteB);
    }
    EXPECT_EQ(ints(t.s_segmentCurve), curve);
    EXPECT_EQ(ints(t.s_segmentHeight), height);
    EXPECT_EQ(bytes(t.s_segmentEdgeFlags), edges);
    EXPECT_EQ(t.s_trackOption, m.option);
    // These optional arrays are checked only when the model has them, so an empty model field
    // makes no demand on the static.
    if (!m.trackShorts.empty()) {
        EXPECT_EQ(shorts(t.s_trackShorts), widen(m.trackShorts));
    }
    if (!m.trackInts.empty()) {
        EXPECT_EQ(ints(t.s_trackInts), m.trackInts);
    }
    if (!m.trackIntPairs.empty()) {
        EXPECT_EQ(ints(t.s_trackIntPairs), m.trackIntPairs);
    }
    EXPECT_EQ(ints(t.s_leftProfile), laneA);
    EXPECT_EQ(ints(t.s_rightProfile), laneB);
    EXPECT_EQ(t.s_shadeValue, m.shadeValue);
    EXPECT_EQ(bytes(t.s_segmentShade), shade);
    if (m.hasDecor) {
        EXPECT_EQ(bytes(t.s_segmentDecor), decor);
    }
    EXPECT_EQ(bytes(t.s_segmentAttributes), attributes);
    EXPECT_EQ(shorts(t.s_triggerCodes), codes);
    EXPECT_EQ(bytes(t.s_segmentBytesA), bytesA);
    EXPECT_EQ(bytes(t.s_segmentBytesB), bytesB);
    if (!m.cameraPaths.empty()) {
        ASSERT_EQ(t.s_cameraPathTable->length(), static_cast<int>(m.cameraPaths.size()));
        for (std::size_t i = 0; i < m.cameraPaths.size(); ++i)
            EXPECT_EQ(shorts(static_cast<rt::ShortArray*>(rt::ObjectArray::get(t.s_cameraPathTable, int(i)))),
                      widen(m.cameraPaths[i]));
    }
    // The option triples are kept only when the race option flag was set before the load. Each
    // triple stores its value as a signed 16-bit number, followed by a and b.
    if (optionFlag) {
        std::vector<std::int32_t> triples;
        for (const auto& triple : m.optionTriples)
            triples.insert(triples.end(), {static_cast<std::int16_t>(triple.value), triple.a, triple.b});
        EXPECT_EQ(shorts(t.s_optionTriples), triples);
    } else {
        EXPECT_EQ(t.s_optionTriples, nullptr);
    }
    EXPECT_EQ(t.s_backdropSprite, m.backdropSprite);
    EXPECT_EQ(t.s_backdropMode, m.backdropMode);
    EXPECT_EQ(t.s_backdropBase, m.backdropBase);
    // Both backdrop base statics are expected to hold the model's single backdrop base.
    EXPECT_EQ(t.s_backdropBase2, m.backdropBase);
    // Each range list is expected as an int array of 4 entries per range. It holds the model's
    // values first, padded with zeros up to four times the range count.
    for (auto [got, want] :
         {std::pair{t.s_routeZonesA, &m.startRanges}, std::pair{t.s_routeZonesB, &m.endRanges}}) {
        if (want->empty())
            continue;
        std::vector<std::int32_t> values = widen(*want);
        values.resize(4 * want->size());
        EXPECT_EQ(ints(got), values);
    }
    // These statics are reset by the load rather than read: the second backdrop sprite is -1, and
    // the flags and state arrays are zero-filled, one entry per segment.
    EXPECT_EQ(t.s_backdropSprite2, -1);
    EXPECT_EQ(bytes(t.s_segmentFlagsA), std::vector<std::int32_t>(n));
    EXPECT_EQ(ints(t.s_segmentState), std::vector<std::int32_t>(n));
}

// Parameters for one generated track: the segment count, the trigger codes per segment, whether it
// has decor, and the option flag set before its load.
struct RandomTrackCase {
    int segments;
    int triggers;
    bool decor;
    bool optionFlag;
};

TEST_F(RaceDataTest, RandomTracksLoadAsTheirModels) {
    // The cases run from a single segment without triggers up to 2000 segments, mixing decor and
    // the option flag.
    const RandomTrackCase cases[] = {{1, 0, false, false},
                                     {7, 3, true, true},
                                     {300, 8, true, false},
                                     {2000, 2, false, true},
                                     {2000, 0, true, true}};
    // A fixed seed keeps the generated models the same on every run.
    std::mt19937 rng(29);
    std::vector<datakit::TrackEntry> models;
    std::vector<Bytes> entries;
    for (const RandomTrackCase& c : cases) {
        models.push_back(randomTrack(rng, c.segments, c.triggers, c.decor));
        entries.push_back(datakit::writeTrack(models.back()));
    }
    // All cases share one pack, so track i is entry i.
    putPacks({{"tracks.pak", entries}});
    for (std::size_t i = 0; i < models.size(); ++i) {
        const RandomTrackCase& c = cases[i];
        const datakit::TrackEntry& model = models[i];
        SCOPED_TRACE(testing::Message() << "N " << c.segments << " K " << c.triggers);
        // The flag must be set before the load, because it decides whether the triples are kept.
        game::trackStatics().s_raceOptionFlag = c.optionFlag;
        // Clears triples left over from the previous case, so that the null expectation for a
        // clear flag can fail if the load stores them.
        game::trackStatics().s_optionTriples = nullptr;
        // Seeding the shared generator before the load lets the load's draws be replayed below
        // from the same seed.
        lib::java_util_Random::seedSharedRandom(5);
        game::loadTrack(static_cast<std::int32_t>(i));
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
        expectTrack(model, c.optionFlag);
        // The draws, replayed from the same seed.
        lib::java_util_Random::seedSharedRandom(5);
        // The replay draws in the same order as the load: the ambience value from the model's
        // range, two discarded draws, then the weather strength from 50 to 150. A change to the
        // load's draw order breaks these two checks.
        std::int32_t value = game::getRandom(model.ambience[3], model.ambience[4]);
        (void)game::getRandom(2, 5);
        (void)game::getRandom(0, 100);
        EXPECT_EQ(game::trackStatics().s_ambienceValue, value);
        EXPECT_EQ(game::trackStatics().s_weatherStrength, game::getRandom(50, 150));
    }
}

// The load summarizes each segment's trigger codes: a bit for each kind it
// holds (code 0 is kind 0) and one for each variant of its dynamic codes, so
// that the triggers can pass a segment without reading its codes. The next
// track's load summarizes its own codes.
TEST_F(RaceDataTest, TheLoadSummarizesEachSegmentsTriggerCodes) {
    using datakit::TriggerKind;
    // A kind bit is 1 shifted left by the code's trigger kind taken down by 12 bits.
    auto kind = [](std::int32_t code) { return 1 << (game::triggerKind(code) >> 12); };
    // Variant bits start at kSummaryVariantBit, one for each variant number.
    auto variant = [](std::int32_t v) { return 1 << (game::kSummaryVariantBit + v); };
    const std::int16_t boost = datakit::laneTrigger(TriggerKind::Boost, 2);
    const std::int16_t hazard = datakit::laneTrigger(TriggerKind::Hazard, 9);
    const std::int16_t gate = datakit::boxTrigger(6, true);
    const std::int16_t mine = datakit::dynamicTrigger(4, 3);
    // A dynamic code with another first argument and variant 15, so that variants of different
    // dynamic codes are seen to combine.
    const std::int16_t theirs = datakit::dynamicTrigger(200, 15);
    struct Case {
        std::vector<std::int16_t> codes;
        std::int32_t summary;
    };
    // A code repeated in one segment sets its bits once, as in the mine, theirs, mine case.
    const Case cases[] = {
        {{0, 0, 0}, kind(0)},
        {{boost, 0, 0}, kind(boost) | kind(0)},
        {{boost, hazard, gate}, kind(boost) | kind(hazard) | kind(gate)},
        {{mine, theirs, mine}, kind(mine) | variant(3) | variant(15)},
        {{0, 0, theirs}, kind(0) | kind(theirs) | variant(15)},
    };
    const auto segments = static_cast<std::int32_t>(std::size(cases));
    std::mt19937 rng(11);
    datakit::TrackEntry first = randomTrack(rng, segments, 3, false);
    // The second track carries the same codes in reverse segment order, so a summary kept over
    // from the first load would fail the second loop.
    datakit::TrackEntry second = first;
    for (std::int32_t i = 0; i < segments; ++i) {
        first.segments[static_cast<std::size_t>(i)].triggers = cases[i].codes;
        second.segments[static_cast<std::size_t>(i)].triggers = cases[segments - 1 - i].codes;
    }
    putPacks({{"tracks.pak", {datakit::writeTrack(first), datakit::writeTrack(second)}}});
    game::loadTrack(0);
    for (std::int32_t i = 0; i < segments; ++i)
        EXPECT_EQ(game::triggerSummaryOf(i), cases[i].summary) << "segment " << i;
    // Segments outside 0 to count - 1 read -1.
    EXPECT_EQ(game::triggerSummaryOf(-1), -1);
    EXPECT_EQ(game::triggerSummaryOf(segments), -1);
    game::loadTrack(1);
    for (std::int32_t i = 0; i < segments; ++i)
        EXPECT_EQ(game::triggerSummaryOf(i), cases[segments - 1 - i].summary)
            << "second track, segment " << i;
}

// One small track whose fields the edge cases change.
datakit::TrackEntry smallTrack() {
    // A fixed seed gives every edge-case test the same four-segment track, with one trigger per
    // segment and decor.
    std::mt19937 rng(7);
    datakit::TrackEntry model = randomTrack(rng, 4, 1, true);
    return model;
}

// The colours of a track entry read one by one from the open track pack
// come out as the loader took them: the entry's first seven colours, in the
// entry's order. Without a stream each byte reads 0: opaque black.
TEST_F(RaceDataTest, ColoursReadFromTheStreamAreTheLoadersColours) {
    const datakit::TrackEntry model = smallTrack();
    putPacks({{"tracks.pak", {datakit::writeTrack(model)}}});
    game::loadTrack(0);
    const game::TrackStatics& t = game::trackStatics();
    ASSERT_EQ(t.s_trackLoaded, 1);
    const auto style = [&](std::int32_t slot) { return rt::IntArray::get(t.s_trackStyle, slot); };
    // The loader reads the colours in this order: style 5, style 6, colour A, then style 7 to 10.
    const std::pair<const char*, std::int32_t> colours[] = {
        {"style 5", style(5)}, {"style 6", style(6)}, {"colour A", t.s_trackColourA}, {"style 7", style(7)},
        {"style 8", style(8)}, {"style 9", style(9)}, {"style 10", style(10)}};
    game::packOpen(rt::getStaticClass().getConstantString(rt::constants::kTrackPack));
    // The seek to entry 0 must report more than the wire model's bytes, and the colours are read
    // after skipping that block.
    ASSERT_GT(game::packSeek(0), game::kWireModelBytes);
    game::packSkip(game::kWireModelBytes);
    for (const auto& [what, colour] : colours)
        EXPECT_EQ(game::readColor(), colour) << what;
    game::closeStream();
    // With the stream closed, every byte reads 0, so the colour comes out as opaque black.
    EXPECT_EQ(game::readColor(), static_cast<std::int32_t>(0xFF000000u));
}

TEST_F(RaceDataTest, TrackEdgeValues) {
    datakit::TrackEntry model = smallTrack();
    // The high nibble 4 with a half width of 200 gives 4 lanes of 100. The -150 checked below
    // equals -200 + 100 / 2.
    model.laneByte = 0x40;
    model.roadHalfWidth = 200;
    // 0xF0 is -16 as a signed byte, which scales to -91.
    model.segments[0].curve = static_cast<std::int8_t>(0xF0);
    model.segments[1].slope = -1; // bits 7..11 = 31
    model.targetSeconds = {60, 90, 120};
    // Five all-ones triples, which the load must skip when the option flag is clear.
    model.optionTriples.assign(5, {0xFFFF, 0xFF, 0xFF});
    model.objects[0].shapes = {{4, {}}, {0, {1, 2, 3}}};
    model.backdropBase = -1234;
    // Six identical entries, so tracks 0 to 5 exist for the forced-ambience loop. Entry 6, added
    // below, has no triples.
    std::vector<Bytes> entries(6, datakit::writeTrack(model));
    datakit::TrackEntry withoutTriples = model;
    withoutTriples.optionTriples.clear();
    entries.push_back(datakit::writeTrack(withoutTriples));
    putPacks({{"tracks.pak", entries}});
    game::trackStatics().s_raceOptionFlag = 0;
    // Track 2 is not one of the tracks whose ambience is forced.
    game::loadTrack(2);
    const game::TrackStatics& t = game::trackStatics();
    ASSERT_EQ(t.s_trackLoaded, 1);
    EXPECT_EQ(t.s_laneCount, 4);
    EXPECT_EQ(t.s_laneWidth, 100);
    EXPECT_EQ(t.s_firstLaneX, -150);
    EXPECT_EQ(rt::IntArray::get(t.s_segmentCurve, 0), -91);
    EXPECT_EQ(rt::IntArray::get(t.s_segmentHeight, 1), -5);
    EXPECT_EQ(ints(t.s_targetTimes), (std::vector<std::int32_t>{245760, 368640, 491520}));
    // Five triples with the flag clear are skipped as 20 bytes: what follows reads right.
    EXPECT_EQ(t.s_optionTriples, nullptr);
    EXPECT_EQ(t.s_backdropBase, -1234);
    // A shape of type 4 takes its type byte alone and leaves its slot null.
    auto* shapes = static_cast<rt::ObjectArray*>(rt::ObjectArray::get(t.s_objectShapes, 0));
    EXPECT_EQ(rt::ObjectArray::get(shapes, 0), nullptr);
    EXPECT_EQ(shorts(static_cast<rt::ShortArray*>(rt::ObjectArray::get(shapes, 1))),
              (std::vector<std::int32_t>{0, 1, 2, 3}));
    // Tracks 0, 3 and 5 force their ambience whatever the draw.
    for (auto [track, ambience] : {std::pair{0, 1}, std::pair{3, 0}, std::pair{5, 0}}) {
        for (std::int64_t seed : {1, 2, 3, 4}) {
            lib::java_util_Random::seedSharedRandom(seed);
            game::loadTrack(track);
            EXPECT_EQ(t.s_trackAmbience, ambience) << "track " << track;
            EXPECT_EQ(t.s_trackModeValue, track == 0 ? 23 : -1);
        }
    }
    // A track without triples clears the option flag.
    game::trackStatics().s_raceOptionFlag = 1;
    game::loadTrack(6);
    EXPECT_EQ(t.s_raceOptionFlag, 0);
}

// The ambience range is drawn from as it stands: one that does not rise
// keeps its low end as the value and leaves the shared generator where a
// rising one would, so the draws after the load do not depend on it.
TEST_F(RaceDataTest, AnAmbienceRangeThatDoesNotRiseKeepsTheDrawsInStep) {
    std::vector<Bytes> entries;
    // The same small track twice, once with a rising ambience range (20 to 60) and once with a
    // falling one (60 to 20).
    for (auto [low, high] : {std::pair{20, 60}, std::pair{60, 20}}) {
        datakit::TrackEntry model = smallTrack();
        model.ambience = {15, 70, 10, static_cast<std::uint8_t>(low), static_cast<std::uint8_t>(high)};
        entries.push_back(datakit::writeTrack(model));
    }
    putPacks({{"tracks.pak", entries}});
    std::vector<std::int64_t> after;
    for (std::int32_t track = 0; track < 2; ++track) {
        // Both loads start from the same seed, so the generator states recorded after them must
        // match.
        lib::java_util_Random::seedSharedRandom(9);
        game::loadTrack(track);
        after.push_back(lib::java_util_Random::shared()->state());
    }
    EXPECT_EQ(after[0], after[1]);
    // The value kept from the last load is the falling range's low end, 60.
    EXPECT_EQ(game::trackStatics().s_ambienceValue, 60);
}

TEST_F(RaceDataTest, EveryPrefixOfATrackStopsInsideIt) {
    datakit::TrackEntry model = smallTrack();
    Bytes entry = datakit::writeTrack(model);
    // Lengths start at the wire model's size because the reader skips that block first. Every
    // shorter length must fail, leave the track unloaded and stop within the bytes it was given.
    for (std::size_t length = game::kWireModelBytes; length <= entry.size(); ++length) {
        game::EntryReader reader(
            std::vector<std::uint8_t>(entry.begin(), entry.begin() + static_cast<long>(length)),
            "track pack");
        reader.skip(game::kWireModelBytes);
        bool loaded = game::loadTrackEntry(reader, 1);
        ASSERT_EQ(loaded, length == entry.size()) << "prefix of " << length << " bytes";
        EXPECT_EQ(game::trackStatics().s_trackLoaded, loaded ? 1 : 0);
        EXPECT_LE(reader.position(), reader.size());
    }
    // Through the pack: a cut entry stays not loaded.
    entry.resize(entry.size() - 3);
    putPacks({{"tracks.pak", {entry}}});
    game::loadTrack(0);
    EXPECT_EQ(game::trackStatics().s_trackLoaded, 0);
    EXPECT_TRUE(log.contains("track 0 is not loaded"));
}

TEST_F(RaceDataTest, BrokenTrackValuesAreLoggedAndSurvived) {
    datakit::TrackEntry model = smallTrack();
    // A lane nibble of 0 takes one lane.
    model.laneByte = 0x07;
    model.roadHalfWidth = 300;
    // A type-6 shape naming flag entry 200 is skipped.
    model.objects[0].shapes = {{6, {200, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}}};
    Bytes entry = datakit::writeTrack(model);
    // A segment count whose bytes do not fit stops the load, naming pack and
    // field: find the count by writing one more segment and comparing.
    Bytes lying = entry;
    datakit::TrackEntry longer = model;
    longer.segments.push_back(model.segments[0]);
    Bytes other = datakit::writeTrack(longer);
    // The scan stops at the first byte where the encodings of 4 and 5 segments differ, which the
    // test takes as the start of the count. The two bytes from there become 0xFF 0xFF and read as
    // 65535.
    std::size_t countAt = 0;
    while (countAt < entry.size() && entry[countAt] == other[countAt])
        ++countAt;
    // Both count bytes must lie inside the entry before they are overwritten.
    ASSERT_LT(countAt + 1, entry.size());
    lying[countAt] = 0xFF;
    lying[countAt + 1] = 0xFF;
    // A ring of no segments: the race indexes the segment every position wraps to.
    Bytes empty = entry;
    empty[countAt] = 0;
    empty[countAt + 1] = 0;
    putPacks({{"tracks.pak", {entry, lying, empty}}});
    // Entry 0 still loads; its broken lane and shape values are only logged.
    game::loadTrack(0);
    const game::TrackStatics& t = game::trackStatics();
    EXPECT_EQ(t.s_trackLoaded, 1);
    EXPECT_EQ(t.s_laneCount, 1);
    EXPECT_EQ(t.s_laneWidth, 600);
    EXPECT_TRUE(log.contains("lane count of 0"));
    EXPECT_TRUE(log.contains("object flag entry 200"));

    game::loadTrack(1);
    EXPECT_EQ(t.s_trackLoaded, 0);
    EXPECT_TRUE(log.contains("track pack: segments: a count of 65535"));

    game::loadTrack(2);
    EXPECT_EQ(t.s_trackLoaded, 0);
    EXPECT_TRUE(log.contains("track pack: segments: the ring has none"));
}

TEST_F(RaceDataTest, WireModelsAreScaledIntoTheirSlots) {
    datakit::TrackEntry model = smallTrack();
    model.wireModel[0] = {1000, -3, 5};
    model.wireModel[35] = {65535, 127, -128};
    putPacks({{"tracks.pak", std::vector<Bytes>(6, datakit::writeTrack(model))}});
    game::TrackStatics& t = game::trackStatics();
    t.s_wireModelSize = 3;
    // The loader reads these two statics when it scales the wire models.
    t.s_wireModelUnit = 2; // S = 6144
    // Track 4 fills wire model slot 4. Track 6 lies outside the six slots and is only logged.
    game::loadTrackArrays(4);
    game::loadTrackArrays(6);
    EXPECT_TRUE(log.contains("wire model of track 6 is outside 0..5"));
    auto* slot = static_cast<rt::ObjectArray*>(rt::ObjectArray::get(t.s_wireModels, 4));
    auto part = [&](int i) { return static_cast<rt::IntArray*>(rt::ObjectArray::get(slot, i)); };
    // The first part of each point is stored as it stands, while the second and third are
    // multiplied by 6144, so -128 becomes -786432.
    EXPECT_EQ(rt::IntArray::get(part(0), 0), 1000);
    EXPECT_EQ(rt::IntArray::get(part(1), 0), -3 * 6144);
    EXPECT_EQ(rt::IntArray::get(part(2), 0), 5 * 6144);
    EXPECT_EQ(rt::IntArray::get(part(0), 35), 65535);
    EXPECT_EQ(rt::IntArray::get(part(2), 35), -128 * 6144);
    // Slot 3 was never loaded, so its first entry stays null.
    EXPECT_EQ(rt::ObjectArray::get(static_cast<rt::ObjectArray*>(rt::ObjectArray::get(t.s_wireModels, 3)), 0),
              nullptr);
}

} // namespace

} // namespace track_data_test
