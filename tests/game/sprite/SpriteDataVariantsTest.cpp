// Sprite and font data that the format allows and the demo set does not
// happen to use, in a copy of the demo set raced by the real program: each
// variant loads and plays as the demo set does, frame for frame, because
// what it adds is never drawn.
//
// - Every sprite of the sprite pack carries a frame-module record and an
//   animation-frame record that no frame or animation uses, naming a module
//   and a frame the sprite does not have; every sprite of rectangles only
//   carries a pixel section without palettes.
// - Every font's character map holds a pair whose glyph is not one of the
//   font's frames, for a character no text uses: the pair is dropped (one
//   log line) and the rest of the map stays.

#include "tests/support/BuildPaths.h"
#include "tests/support/Command.h"
#include "tests/support/DemoSet.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/datacheck/DataCheck.h"
#include "tools/datakit/FontWriter.h"
#include "tools/datakit/PackWriter.h"
#include "tools/datakit/PaintedSprite.h"
#include "tools/datakit/TypedArrayWriter.h"
#include "tools/mkdata/DemoSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kVariantSpritePartBytes = 128 * 1024;
// A glyph no font has, and a character of the CJK block no demo text uses.
constexpr std::int16_t kVariantMissingGlyph = 30000;
constexpr std::int32_t kVariantUnusedCharacter = 0x4E00;

struct VariantRun {
    int status = -1;
    std::string output;
    std::string hashes;
};

// Race row 0 as DataMutants races it: the prompt tapped at 2 s, then the
// flyover, the intro, the countdown and the race's first seconds.
VariantRun raceVariantSet(const fs::path& folder, const fs::path& work) {
    const fs::path script = work / "prompt.txt";
    std::ofstream(script) << "0 activate\n0 focus-gained\n2000 stylus-down 240 320\n+40 stylus-up 240 320\n";
    const fs::path hashes = work / "hashes.txt";
    const testing_support::CommandResult ran = testing_support::runCommand(
        std::string("'") + VORLAX_PROGRAM + "' --headless --race 0 --frames 700 --script '" +
        script.string() + "' --hashes '" + hashes.string() + "' '" + folder.string() + "' 2>&1");
    std::ifstream in(hashes, std::ios::binary);
    return {ran.status, ran.output, {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}};
}

// The lines of `output` that are not progress lines.
std::vector<std::string> variantLogLines(const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (!datacheck::isProgressLine(line))
            lines.push_back(line);
    return lines;
}

void replaceVariantPack(mkdata::ProgramFolder& set, std::u16string_view file,
                        const std::vector<datakit::Bytes>& entries, const std::vector<std::uint16_t>& parts) {
    const std::u16string prefix = std::u16string(file) + std::u16string(mkdata::kPackPartSeparatorText);
    std::erase_if(set.archive, [&](const datakit::ArchiveEntry& entry) {
        return entry.name == file || entry.name.starts_with(prefix);
    });
    for (datakit::ArchiveEntry& part : datakit::packArchiveEntries(file, mkdata::kPackPartSeparatorText,
                                                                   datakit::writePack(entries, parts)))
        set.archive.push_back(std::move(part));
}

// The demo's sprite pack as mkdata writes it, each sprite's model passed
// through `edit` first.
std::vector<datakit::Bytes> variantSpriteEntries(void (*edit)(datakit::SpriteModel&)) {
    std::vector<datakit::Bytes> entries;
    for (const std::optional<datakit::PaintedSprite>& sprite : testing_support::demoSprites()) {
        if (!sprite) {
            entries.emplace_back();
            continue;
        }
        datakit::SpriteModel model = datakit::paintedSpriteModel(*sprite);
        edit(model);
        entries.push_back(datakit::packEntry(0, datakit::writeSprite(model)));
    }
    return entries;
}

// Records nothing uses, naming what the sprite lacks, and a pixel section
// without palettes for a sprite of rectangles only.
void addUnusedRecordsAndEmptyPalettes(datakit::SpriteModel& model) {
    model.fmodules.push_back({.module = 255, .x = 7, .y = -7, .flags = 3});
    model.aframes.push_back({.frame = 255, .time = 4});
    const bool onlyRectangles = std::ranges::none_of(
        model.modules, [](const datakit::SpriteModule& module) { return module.type == 0; });
    if (onlyRectangles && !model.modules.empty() && !model.pixels) {
        datakit::SpritePixels pixels;
        pixels.indexes.resize(model.modules.size());
        model.pixels = pixels;
        model.format |= game::sprite_format::kPixelSection;
    }
}

// `map` with a pair (a character of bucket b that no text uses, a glyph
// that is no frame) added to its last run, which no later run replaces; a
// map without runs gets a run of that one pair for bucket 0.
std::vector<std::int16_t> withDroppedPair(std::vector<std::int16_t> map) {
    const std::int32_t buckets = map.at(0);
    std::size_t lastRun = 0;
    for (std::size_t pos = 1 + 2 * static_cast<std::size_t>(buckets); pos + 1 < map.size();
         pos += 2 + 2 * static_cast<std::size_t>(map[pos + 1]))
        lastRun = pos;
    const std::int32_t bucket = lastRun ? map[lastRun] : 0;
    const auto character = static_cast<std::int16_t>(kVariantUnusedCharacter -
                                                     kVariantUnusedCharacter % buckets + buckets + bucket);
    if (!lastRun) {
        map.insert(map.end(), {0, 1, character, kVariantMissingGlyph});
        return map;
    }
    const std::size_t end = lastRun + 2 + 2 * static_cast<std::size_t>(map[lastRun + 1]);
    map.insert(map.begin() + static_cast<std::ptrdiff_t>(end), {character, kVariantMissingGlyph});
    ++map[lastRun + 1];
    return map;
}

// The part files of pack `file` in `set`, by name.
std::vector<datakit::ArchiveEntry> variantPackParts(const mkdata::ProgramFolder& set,
                                                    std::u16string_view file) {
    const std::u16string prefix = std::u16string(file) + std::u16string(mkdata::kPackPartSeparatorText);
    std::vector<datakit::ArchiveEntry> parts;
    for (const datakit::ArchiveEntry& entry : set.archive)
        if (entry.name == file || entry.name.starts_with(prefix))
            parts.push_back(entry);
    std::ranges::sort(parts, {}, &datakit::ArchiveEntry::name);
    return parts;
}

bool sameVariantPack(const mkdata::ProgramFolder& a, const mkdata::ProgramFolder& b,
                     std::u16string_view file) {
    const std::vector<datakit::ArchiveEntry> left = variantPackParts(a, file),
                                             right = variantPackParts(b, file);
    return !left.empty() && std::ranges::equal(left, right, [](const auto& x, const auto& y) {
        return x.name == y.name && x.bytes == y.bytes;
    });
}

std::vector<datakit::Bytes> variantFontEntries(bool withBadPairs) {
    std::vector<datakit::Bytes> sprites;
    std::vector<datakit::Bytes> maps;
    for (const mkdata::DemoFont& demo : mkdata::demoFonts()) {
        datakit::FontData font = datakit::buildFont(demo.glyphs, demo.style);
        sprites.push_back(datakit::packEntry(0, datakit::writeSprite(font.sprite)));
        const std::vector<std::int16_t> map = withBadPairs ? withDroppedPair(font.charMap) : font.charMap;
        maps.push_back(datakit::packEntry(0, datakit::writeTypedArray(datakit::shortArray(map))));
    }
    sprites.insert(sprites.end(), maps.begin(), maps.end());
    return sprites;
}

class SpriteDataVariants : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_root = new testing_support::TemporaryFolder("vorlax-sprite-variants");
        const fs::path work = s_root->path() / "sound";
        fs::create_directories(work);
        ASSERT_TRUE(mkdata::writeProgramFolder(testing_support::demoSet(), work / "set").ok());
        s_sound = raceVariantSet(work / "set", work);
    }
    static void TearDownTestSuite() {
        delete s_root;
        s_root = nullptr;
    }

    static VariantRun raceVariant(const char* name, const mkdata::ProgramFolder& set) {
        const fs::path work = s_root->path() / name;
        fs::create_directories(work);
        EXPECT_TRUE(mkdata::writeProgramFolder(set, work / "set").ok());
        return raceVariantSet(work / "set", work);
    }

    static testing_support::TemporaryFolder* s_root;
    static VariantRun s_sound;
};

testing_support::TemporaryFolder* SpriteDataVariants::s_root = nullptr;
VariantRun SpriteDataVariants::s_sound;

TEST_F(SpriteDataVariants, UnusedRecordsAndSpritesWithoutPalettesPlayAsTheDemoSet) {
    ASSERT_EQ(s_sound.status, 0) << s_sound.output;
    // The pack rebuilt without a change is the demo's own: the edit below is
    // all that differs.
    const std::vector<datakit::Bytes> plain = variantSpriteEntries([](datakit::SpriteModel&) {});
    const std::vector<std::uint16_t> parts = datakit::partsOfAtMost(plain, kVariantSpritePartBytes);
    mkdata::ProgramFolder rebuilt = testing_support::demoSet();
    replaceVariantPack(rebuilt, mkdata::kSpritePackFile, plain, parts);
    ASSERT_TRUE(sameVariantPack(rebuilt, testing_support::demoSet(), mkdata::kSpritePackFile));

    const std::vector<datakit::Bytes> edited = variantSpriteEntries(addUnusedRecordsAndEmptyPalettes);
    mkdata::ProgramFolder set = testing_support::demoSet();
    replaceVariantPack(set, mkdata::kSpritePackFile, edited,
                       datakit::partsOfAtMost(edited, kVariantSpritePartBytes));
    const VariantRun run = raceVariant("records", set);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(variantLogLines(run.output), std::vector<std::string>{})
        << "nothing refused, reported or logged";
    EXPECT_EQ(run.hashes, s_sound.hashes) << "the same frames as the demo set";
    EXPECT_FALSE(run.hashes.empty());
    std::string findings;
    for (const datacheck::Finding& finding : datacheck::checkDataSet(s_root->path() / "records" / "set"))
        findings += datacheck::describe(finding) + "\n";
    EXPECT_EQ(findings, "") << "datacheck finds the variant sound too";
}

TEST_F(SpriteDataVariants, AMapPairNamingNoGlyphIsDroppedAloneAndTheTextsDrawAsBefore) {
    ASSERT_EQ(s_sound.status, 0) << s_sound.output;
    mkdata::ProgramFolder rebuilt = testing_support::demoSet();
    replaceVariantPack(rebuilt, mkdata::kFontPackFile, variantFontEntries(false), {0});
    ASSERT_TRUE(sameVariantPack(rebuilt, testing_support::demoSet(), mkdata::kFontPackFile));

    mkdata::ProgramFolder set = testing_support::demoSet();
    replaceVariantPack(set, mkdata::kFontPackFile, variantFontEntries(true), {0});
    const VariantRun run = raceVariant("maps", set);
    EXPECT_EQ(run.status, 0) << run.output;
    const std::vector<std::string> logged = variantLogLines(run.output);
    EXPECT_FALSE(logged.empty());
    for (const std::string& line : logged)
        EXPECT_NE(line.find("the pair is dropped"), std::string::npos) << line;
    EXPECT_EQ(run.hashes, s_sound.hashes) << "every text draws as with the demo's maps";
}

} // namespace
