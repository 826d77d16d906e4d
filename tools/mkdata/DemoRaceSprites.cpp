// What the race load reads of the demo set beyond its front end and its
// cars: the race's own sprites, a backdrop for each track, the second
// sprite table's slots that the tracks' objects mark (the sponsor boards in
// theirs), and each track's two
// road pictures, which its image ids name, after the painted race images. The race
// sprites and the marked objects come from the datakit race set, which is
// shaped to what every load step reads; the demo's own sprite in a slot
// always wins.

#include "tools/datakit/PackWriter.h"
#include "tools/datakit/PngWriter.h"
#include "tools/datakit/RacePictures.h"
#include "tools/datakit/RaceSet.h"
#include "tools/mkdata/DemoArt.h"
#include "tools/mkdata/DemoSet.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace mkdata {

namespace {

// Second-table slots the tracks' objects mark: a kind-6 shape's first
// value, and the last kind-0 shape's third value under a kind-2 banner that
// carries 0x1000.
std::set<int> markedObjectSlots() {
    std::set<int> slots;
    for (int track = 0; track < kDemoTrackCount; ++track) {
        for (const datakit::TrackObjectRecord& object : demoTrack(track).objects) {
            int lastPost = 0;
            for (const datakit::TrackShape& shape : object.shapes) {
                if (shape.type == 0 && shape.values.size() > 2)
                    lastPost = shape.values[2];
                else if (shape.type == 2 && shape.values.size() > 10 && (shape.values[10] & 0x1000))
                    slots.insert(lastPost & 255);
                else if (shape.type == 6 && !shape.values.empty())
                    slots.insert(shape.values[0] & 255);
            }
        }
    }
    return slots;
}

// Palette 0 with red and blue exchanged: the red board turns blue, its
// white, black and greys stay.
std::vector<std::uint32_t> exchangedRedAndBlue(const std::vector<std::uint32_t>& palette) {
    std::vector<std::uint32_t> out;
    for (std::uint32_t c : palette) {
        if (c == kKey) {
            out.push_back(c);
            continue;
        }
        out.push_back((c & 0xFF00FF00u) | ((c >> 16) & 0xFFu) | ((c & 0xFFu) << 16));
    }
    return out;
}

} // namespace

datakit::PaintedSprite demoSponsorBoard() {
    constexpr int kWidth = 200, kHeight = 40, kRim = 3;
    ArtCanvas board(kWidth, kHeight);
    const Coverage whole = shapeCoverage(kWidth, kHeight, [](double, double) { return true; });
    board.fill(whole, 0, 0, [](int, int y) { return mixColour(0x2A2A30, 0x101014, y / double(kHeight)); });
    const Coverage face = shapeCoverage(kWidth, kHeight, [&](double x, double y) {
        return x > kRim && x < kWidth - kRim && y > kRim && y < kHeight - kRim;
    });
    // Red, lit from above, with a pale band across its upper third.
    board.fill(face, 0, 0, [](int, int y) {
        const double t = y / double(kHeight);
        const std::uint32_t red = mixColour(0xE8342A, 0x9E1612, t);
        return t < 0.3 ? mixColour(red, 0xFFFFFF, 0.22 * (1 - t / 0.3)) : red;
    });
    // A chequered flag at the left end, waving in two folds.
    const int flagLeft = 10, flagTop = 8, square = 4;
    const Coverage flag = shapeCoverage(kWidth, kHeight, [&](double x, double y) {
        const double wave = 1.6 * std::sin((x - flagLeft) / 28.0 * kTurn);
        const double v = y - flagTop - wave;
        return x >= flagLeft && x < flagLeft + 7 * square && v >= 0 && v < 6 * square;
    });
    board.fill(flag, 0, 0, [&](int x, int y) {
        const double wave = 1.6 * std::sin((x + 0.5 - flagLeft) / 28.0 * kTurn);
        const int column = (x - flagLeft) / square;
        const int row = static_cast<int>(std::floor((y + 0.5 - flagTop - wave) / square));
        return (column + row) % 2 == 0 ? 0xF4F4F4u : 0x141418u;
    });
    // The sponsor's name in white, slanted, with a dark rim and shadow.
    const ArtCanvas name = lettering(u"VORLAX", 24, 0xFFFFFF, 0xD8DCE4, 2, 2, 0x1A0606);
    stamp(board, name, 46 + (118 - name.width()) / 2, (kHeight - name.height()) / 2);
    // Two slanted stripes at the right end, white and gold.
    for (int stripe = 0; stripe < 2; ++stripe) {
        const double left = 168 + stripe * 11;
        const Coverage band = shapeCoverage(kWidth, kHeight, [&](double x, double y) {
            const double at = x - (left + (kHeight - y) * 0.35);
            return at >= 0 && at < 7 && y > kRim && y < kHeight - kRim;
        });
        board.fill(band, 0, 0, stripe == 0 ? 0xF6F6F6u : 0xF2B81Cu);
    }
    datakit::PaintedSprite s = artSprite({{{std::move(board), 0, static_cast<std::int16_t>(-kHeight)}}});
    s.palettes[1] = exchangedRedAndBlue(s.palettes[0]);
    return s;
}

datakit::PaintedSprite demoStartLights() {
    constexpr int kWidth = 60, kHeight = 22, kLamps = 3, kRadius = 7;
    constexpr std::uint32_t kRed = 0xF02818, kGreen = 0x30E040, kDark = 0x3A1A1A;
    std::vector<std::vector<ArtPiece>> frames;
    for (int frame = 0; frame <= kLamps; ++frame) {
        ArtCanvas housing(kWidth, kHeight);
        housing.fill(shapeCoverage(kWidth, kHeight, [](double, double) { return true; }), 0, 0,
                     [](int, int y) { return mixColour(0x303036, 0x141418, y / double(kHeight)); });
        for (int lamp = 0; lamp < kLamps; ++lamp) {
            const double cx = 10 + 20 * lamp, cy = kHeight / 2.0;
            const std::uint32_t lit = frame == kLamps ? kGreen : (lamp <= frame ? kRed : kDark);
            housing.fill(
                shapeCoverage(kWidth, kHeight,
                              [&](double x, double y) {
                                  return (x - cx) * (x - cx) + (y - cy) * (y - cy) < kRadius * kRadius;
                              }),
                0, 0, [&](int, int y) { return mixColour(lit, 0x000000, 0.35 * y / double(kHeight)); });
        }
        frames.push_back({{std::move(housing), 0, static_cast<std::int16_t>(-kHeight)}});
    }
    datakit::PaintedSprite s = artSprite(frames);
    s.anims = {{0, 1, 2, 3}};
    return s;
}

datakit::PaintedSprite demoTimeDigits() {
    constexpr int kWidth = 12, kHeight = 18;
    std::vector<std::vector<ArtPiece>> frames;
    for (int frame = 0; frame <= 10; ++frame) {
        ArtCanvas cell(kWidth, kHeight);
        cell.fill(shapeCoverage(kWidth, kHeight, [](double, double) { return true; }), 0, 0, 0x101014);
        if (frame > 0) {
            const char16_t digit[] = {static_cast<char16_t>(u'0' + frame - 1), 0};
            const ArtCanvas lit = lettering(digit, 14, 0xFFD848, 0xE89420, 0, 0);
            stamp(cell, lit, (kWidth - lit.width()) / 2, (kHeight - lit.height()) / 2);
        }
        frames.push_back({{std::move(cell), 0, static_cast<std::int16_t>(-kHeight)}});
    }
    return artSprite(frames);
}

void addDemoRaceSprites(std::vector<std::optional<datakit::PaintedSprite>>& sprites) {
    const datakit::RaceSet set = datakit::makeRaceSet();
    for (std::size_t slot = 0; slot < sprites.size() && slot < set.sprites.size(); ++slot)
        if (!sprites[slot] && set.sprites[slot] && slot != datakit::kRaceSetBackdropSprite)
            sprites[slot] = set.sprites[slot];
    for (int track = 0; track < kDemoTrackCount; ++track)
        if (const auto slot = static_cast<std::size_t>(demoBackdropSlot(track)); slot < sprites.size())
            sprites[slot] = demoBackdrop(track);
}

void produceObjectSprites(ProgramFolder& folder) {
    const datakit::RaceSet set = datakit::makeRaceSet();
    const datakit::PaintedSprite& object = *set.objectSprites[datakit::kRaceSetMarkedSlots[0]];
    std::vector<std::optional<datakit::PaintedSprite>> slots(datakit::kRaceSetObjectSlots);
    for (int slot : markedObjectSlots())
        if (slot < datakit::kRaceSetObjectSlots)
            slots[static_cast<std::size_t>(slot)] = slot == kSponsorBoardSlot  ? demoSponsorBoard()
                                                    : slot == kStartLightsSlot ? demoStartLights()
                                                    : slot == kTimeDigitsSlot  ? demoTimeDigits()
                                                                               : object;
    for (datakit::ArchiveEntry& part :
         datakit::packArchiveEntries(kObjectSpritePackFile, kPackPartSeparatorText,
                                     datakit::writePack(datakit::spritePackEntries(slots))))
        folder.archive.push_back(std::move(part));
}

void produceRaceImagePack(ProgramFolder& folder) {
    std::vector<datakit::Bytes> payloads;
    for (const DemoImage& image : demoRaceImages())
        payloads.push_back(datakit::writePng(image.width, image.height, image.pixels));
    // Each track's two road pictures, in its own tarmac, kerbs and lanes.
    for (int track = 0; track < kDemoTrackCount; ++track)
        for (const datakit::Picture& road :
             datakit::kerbSurfacePictures(demoRoadLook(track), kRoadPictureWidth, kRoadPictureHeight))
            payloads.push_back(datakit::writePng(road.width, road.height, road.pixels));
    addPack(folder, kRaceImagePackFile, payloads);
}

} // namespace mkdata
