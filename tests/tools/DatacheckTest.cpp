// datacheck on the demo set and on sets broken through datakit, one broken
// invariant of each group the game's loaders rely on: each is refused,
// naming the resource and the rule.

#include "tools/datacheck/DataCheck.h"
#include "game/framework/RaceSceneFrames.h"
#include "game/framework/SpriteSlots.h"
#include "runtime/constantStrings.h"
#include "tests/support/AllowedDataSets.h"
#include "tests/support/DemoSet.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/datakit/Midi.h"
#include "tools/datakit/PackWriter.h"
#include "tools/datakit/PngWriter.h"
#include "tools/datakit/SoundPack.h"
#include "tools/datakit/SpriteWriter.h"
#include "tools/datakit/TextTable.h"
#include "tools/mkdata/DemoSet.h"
#include "tools/mkdata/DemoSound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using mkdata::ProgramFolder;

// Puts `entries` in place of the pack `file` (every part of it).
void replacePack(ProgramFolder& folder, std::u16string_view file,
                 const std::vector<datakit::Bytes>& entries) {
    // The pack may lie in several archive entries: one under its bare name and others whose names
    // begin with the name and the separator, as packArchiveEntries names them ("x.pak", then
    // "x.pak_1" with "_"). Both forms are erased first, so no part of the old pack survives beside
    // the new one, even when the old pack had more parts than the new.
    std::u16string partPrefix = std::u16string(file) + std::u16string(mkdata::kPackPartSeparatorText);
    std::erase_if(folder.archive, [&](const datakit::ArchiveEntry& entry) {
        return entry.name == file || entry.name.starts_with(partPrefix);
    });
    // The new parts are appended at the archive's end, not where the old entries stood, and
    // writePack is given no list of part starts here.
    for (datakit::ArchiveEntry& part :
         datakit::packArchiveEntries(file, mkdata::kPackPartSeparatorText, datakit::writePack(entries)))
        folder.archive.push_back(std::move(part));
}

// Overwrites the bytes of the entry named `name`. When no entry bears that name, the folder is
// left as it was and the edit changes nothing, so the finding the mutation expects would not
// appear.
void replaceEntry(ProgramFolder& folder, std::u16string_view name, datakit::Bytes bytes) {
    for (datakit::ArchiveEntry& entry : folder.archive)
        if (entry.name == name)
            entry.bytes = std::move(bytes);
}

// Every track of the demo set, with `edit` made to track 2.
void editTrack(ProgramFolder& folder, const std::function<void(datakit::TrackEntry&)>& edit) {
    // Every track is written again from the demo models, so the pack keeps kDemoTrackCount entries
    // in their order and only entry 2 differs. The findings expected on "tracks.pak entry 2" rest
    // on this.
    std::vector<datakit::Bytes> tracks;
    for (int track = 0; track < mkdata::kDemoTrackCount; ++track) {
        datakit::TrackEntry model = mkdata::demoTrack(track);
        if (track == 2)
            edit(model);
        // packEntry puts its first argument as one byte ahead of the data; the pack layout test
        // shows packEntry(7, {1, 2}) as 7, 1, 2. Here that byte is 0.
        tracks.push_back(datakit::packEntry(0, datakit::writeTrack(model)));
    }
    replacePack(folder, mkdata::kTrackPackFile, tracks);
}

void editConstant(ProgramFolder& folder, std::int32_t number, std::u16string text) {
    // Starts from the demo texts on each call, so one call changes only `number`. A number the
    // demo list lacks leaves the table as the demo writes it.
    std::vector<datakit::ConstantText> texts = mkdata::demoConstantTexts();
    for (datakit::ConstantText& entry : texts)
        if (entry.number == number)
            entry.text = text;
    replaceEntry(folder, u"constants.bin", datakit::writeConstantTable(texts));
}

void editPromo(ProgramFolder& folder, const std::function<void(datakit::PromoModel&)>& edit) {
    // Painted once: its pictures take seconds under the sanitizers, and
    // seven mutations edit it.
    static const datakit::PromoModel s_demo = mkdata::demoPromoModel();
    // A copy of the shared model: each mutation edits its own copy, so no edit carries over into
    // the next mutation.
    datakit::PromoModel model = s_demo;
    edit(model);
    replaceEntry(folder, mkdata::kPromoFile, datakit::writePromo(model));
}

// The demo set's text tables with text `id` of table `entry` set to `text`.
void editText(ProgramFolder& folder, int entry, std::size_t id, std::u16string text) {
    std::vector<datakit::Bytes> tables;
    for (int table = 0; table < mkdata::kTextEntryCount; ++table) {
        std::vector<std::u16string> texts = mkdata::demoTexts(table);
        if (table == entry) {
            // The table grows to hold `id` and never shrinks. A table of 250 texts edited at id
            // 300 becomes 301 texts, with ids 250 to 299 empty; a table already longer than id + 1
            // keeps its length.
            texts.resize(std::max(texts.size(), id + 1));
            texts[id] = std::move(text);
        }
        tables.push_back(datakit::packEntry(0, datakit::writeTextTable(texts)));
    }
    replacePack(folder, mkdata::kTextPackFile, tables);
}

std::vector<datacheck::Finding> check(const ProgramFolder& folder) {
    testing_support::TemporaryFolder root("vorlax-datacheck");
    // A failed write is recorded as a test failure, but the check still runs on whatever was
    // written.
    EXPECT_TRUE(mkdata::writeProgramFolder(folder, root.path() / "set").ok());
    return datacheck::checkDataSet(root.path() / "set");
}

// Joins the findings' descriptions, one per line, for the failure messages below.
std::string lines(const std::vector<datacheck::Finding>& findings) {
    std::string out;
    for (const datacheck::Finding& finding : findings)
        out += datacheck::describe(finding) + "\n";
    return out;
}

// The game's own progress lines, the sound load's among them, pass; a line
// that tells of something skipped or replaced does not.
TEST(Datacheck, TellsTheGamesProgressLinesFromWarnings) {
    // A line, paired with whether isProgressLine must take it as progress (true) or as a warning
    // (false).
    struct Row {
        const char* line;
        bool progress;
    };
    // Lines that share a start are told apart by their ending: "sounds 0 to 2" passes while
    // "sounds 0 to 2 not loaded" does not, and the race summary with its times counts as progress.
    for (const Row& row :
         {Row{"state 4 -> 5", true}, Row{"text pack /texts.pak: entry 2 loaded", true},
          Row{"sounds 0 to 2", true}, Row{"sounds 18 to 23", true}, Row{"all sounds loaded", true},
          Row{"sound engine: all 24 sounds stopped", true}, Row{"sounds 0 to 2 not loaded", false},
          Row{"sound 3: no such entry", false}, Row{"sound engine: fault in sound 3", false},
          Row{"race over: place 2 of 6, time 3:31.642, laps 3, best lap 1:07.413, winner 3:20.925", true}})
        EXPECT_EQ(datacheck::isProgressLine(row.line), row.progress) << row.line;
}

TEST(Datacheck, TheDemoSetIsSound) {
    // The mutation tests accept extra findings beside the one they expect, so this empty baseline
    // is what ties each expected finding to its edit.
    std::vector<datacheck::Finding> findings = check(testing_support::demoSet());
    EXPECT_TRUE(findings.empty()) << lines(findings);
}

// One broken data set. `edit` is a plain function pointer, so every lambda in kMutations must
// capture nothing. `rule` must equal the finding's rule exactly, while `resource` and `detail`
// need only appear inside the finding's text.
struct Mutation {
    const char* name;
    void (*edit)(ProgramFolder&);
    const char* resource; // a part of the finding's resource
    const char* rule;
    const char* detail = nullptr; // a part of the finding's detail, when set
};

// Each name becomes a test name once only its letters and digits are kept, so two names that
// differ only in spaces or punctuation would clash.
const Mutation kMutations[] = {
    {"a pack name left empty", [](ProgramFolder& f) { editConstant(f, rt::constants::kZonePack, u""); },
     "constant string", "named-pack"},
    {"the text encoding renamed",
     [](ProgramFolder& f) { editConstant(f, rt::constants::kTextEncoding, u"latin1"); }, "constant string",
     "constant-value"},
    {"a track pack of five tracks",
     [](ProgramFolder& f) {
         // Five entries in place of the demo's kDemoTrackCount; each is an unedited demo track.
         std::vector<datakit::Bytes> tracks;
         for (int track = 0; track < 5; ++track)
             tracks.push_back(datakit::packEntry(0, datakit::writeTrack(mkdata::demoTrack(track))));
         replacePack(f, mkdata::kTrackPackFile, tracks);
     },
     "tracks.pak", "pack-entries"},
    {"a car with steering frames only",
     [](ProgramFolder& f) {
         auto sprites = testing_support::demoSprites();
         // Keeps the first ten frames of sprite 44 and drops the rest.
         sprites[44]->frames.resize(10);
         replacePack(f, mkdata::kSpritePackFile, datakit::spritePackEntries(sprites));
     },
     "sprite 44", "car-frames"},
    {"a gate's animation without frames",
     [](ProgramFolder& f) {
         auto sprites = testing_support::demoSprites();
         // Empties the kTimedGateAnim animation of the kTrackEffectSprite slot and leaves the
         // sprite's other animations as painted.
         sprites[game::kTrackEffectSprite]->anims[game::kTimedGateAnim].clear();
         replacePack(f, mkdata::kSpritePackFile, datakit::spritePackEntries(sprites));
     },
     "sprite 25 animation 13", "track-effects"},
    {"a text with a character no font has",
     [](ProgramFolder& f) { editText(f, mkdata::kMenuTexts, 300, u"Caf\u00e9"); }, "text table 2",
     "font-coverage"},
    {"an after-race answer left empty", [](ProgramFolder& f) { editText(f, mkdata::kRaceTexts, 93, u""); },
     "text table 3 text 93", "text-missing"},
    {"a main menu item wider than its item",
     [](ProgramFolder& f) {
         // This text is one word with no spaces. The long texts below that hold spaces are
         // expected under text-lines, while these unbroken ones are expected under text-width.
         editText(f, mkdata::kMenuTexts, 150, u"Playthechampionshipfromthestartinglineonward");
     },
     "text table 2 text 150", "text-width"},
    {"an options label wider than its item",
     [](ProgramFolder& f) { editText(f, mkdata::kMenuTexts, 302, u"Reset every cup, record and car"); },
     "text table 2 text 302", "text-lines"},
    {"a question title that fits the screen but not its box",
     [](ProgramFolder& f) {
         editText(f, mkdata::kMenuTexts, 25, u"Are you really sure you want to leave the rally right now?");
     },
     "text table 2 text 25", "text-lines"},
    {"a race help page too long for its box",
     [](ProgramFolder& f) {
         // Eight copies of a 63-character sentence make a page of 504 characters, ending in a
         // space.
         std::u16string page;
         for (int i = 0; i < 8; ++i)
             page += u"Steer with the round arrow buttons at the sides of the screen. ";
         editText(f, mkdata::kRaceTexts, 25, page);
     },
     "text table 3 text 25", "text-lines"},
    {"a one-line question title that wraps",
     [](ProgramFolder& f) {
         editText(f, mkdata::kMenuTexts, 26,
                  u"New here? The Desert Sprint is short and friendly and it teaches the bends, the boost "
                  u"pads and the item boxes before the real championship begins; try it first?");
     },
     "text table 2 text 26", "text-lines"},
    // Each screen's boxes, each named by the finding.
    {"a track name wider than its band",
     [](ProgramFolder& f) {
         // The text number is derived from kFirstTrackNameText, so the resource is matched without
         // a number and the detail names the box instead.
         editText(f, mkdata::kMenuTexts, game::kFirstTrackNameText + 2,
                  u"Kilimanjaroforestcircuitgrandloopofthenorth");
     },
     "text table 2 text", "text-width", "event screen's track band"},
    {"an event description of two lines",
     [](ProgramFolder& f) {
         editText(f, mkdata::kMenuTexts, 177, u"Race three laps against five rivals and finish in front");
     },
     "text table 2 text 177", "text-lines", "event screen's type band"},
    {"a goal label that runs into its value",
     [](ProgramFolder& f) {
         editText(f, mkdata::kMenuTexts, 174, u"Beatthetargettimeofthetrackinthisevent");
     },
     "text table 2 text 174", "text-width", "event screen's goal band"},
    {"a lock note wider than the track's picture",
     [](ProgramFolder& f) {
         editText(f, mkdata::kMenuTexts, 200, u"Lockeduntilyouwinthecupandtherallyofthecup");
     },
     "text table 2 text 200", "text-width", "event screen's lock note"},
    {"a racer name that runs into the time column",
     [](ProgramFolder& f) {
         // The same racer name at two lengths, 16 and 32 characters. The shorter is expected to
         // meet the results table's name column and the longer the car list's name plate, each
         // picked out by its detail.
         editText(f, mkdata::kMenuTexts, game::kFirstRacerNameText + 3, u"Wispwispwispwisp");
     },
     "text table 2 text", "text-width", "results table's name column"},
    {"a racer name wider than its plate",
     [](ProgramFolder& f) {
         editText(f, mkdata::kMenuTexts, game::kFirstRacerNameText + 3, u"Wispwispwispwispwispwispwispwisp");
     },
     "text table 2 text", "text-width", "car list's name plate"},
    {"a gauge label that reaches into the grid",
     [](ProgramFolder& f) { editText(f, mkdata::kMenuTexts, 286, u"Acceleration0to100"); },
     "text table 2 text 286", "text-width", "car list's gauge labels"},
    {"a car's lock note wider than the detail column",
     [](ProgramFolder& f) {
         editText(f, mkdata::kMenuTexts, 288, u"Winthecupandthenthechampionshiptounlockit");
     },
     "text table 2 text 288", "text-width", "car list's lock note"},
    {"a cup's tracks running under the arrows",
     [](ProgramFolder& f) {
         editText(f, mkdata::kMenuTexts, 69,
                  u"Dune Loop, Harbour Run, Pine Pass, Glacier Gate, Canyon Climb and Night City");
     },
     "text table 2 text 69", "text-lines", "cup screen"},
    {"a cup name wider than its picture",
     [](ProgramFolder& f) { editText(f, mkdata::kMenuTexts, 48, u"Professionalsonlyseries"); },
     "text table 2 text 48", "text-width", "career screen's picture names"},
    {"a loading prompt wider than the screen",
     [](ProgramFolder& f) {
         // A prompt with spaces, expected to be refused by its line count; the event title below,
         // one word, is expected to be refused by its width.
         editText(
             f, mkdata::kLoadingTexts, 2,
             u"Tap anywhere on the screen to start the race when you are ready for the lights to go out");
     },
     "text table 1 text 2", "text-lines", "loading screen prompt"},
    {"an event title wider than the loading screen",
     [](ProgramFolder& f) {
         editText(f, mkdata::kMenuTexts, 152,
                  u"Timetrialagainsttheclockandthemedalsofthegoldsilverandbronze");
     },
     "text table 2 text 152", "text-width", "loading screen event titles"},
    {"a sound state that pushes the sound item past its answer",
     [](ProgramFolder& f) { editText(f, mkdata::kRaceTexts, 64, u": Off for the rest of the race"); },
     "text table 3 text 59", "text-width", "pause menu's sound item"},
    {"fog that starts at the far end",
     [](ProgramFolder& f) { editTrack(f, [](datakit::TrackEntry& t) { t.headerValue = 15360; }); },
     "tracks.pak entry 2", "fog-start"},
    {"a surface beyond the surface table",
     [](ProgramFolder& f) { editTrack(f, [](datakit::TrackEntry& t) { t.segments[40].surface = 7; }); },
     "tracks.pak entry 2", "surface-index"},
    {"a camera path of one point",
     [](ProgramFolder& f) {
         // One point of four values. The next two paths hold two points each: in one the first
         // values are equal (4 and 4), in the other the fourth values are both 0.
         editTrack(f, [](datakit::TrackEntry& t) { t.cameraPaths = {{0, 300, 90, 10}}; });
     },
     "camera path 0", "camera-path"},
    {"two camera points on one segment",
     [](ProgramFolder& f) {
         editTrack(f, [](datakit::TrackEntry& t) { t.cameraPaths = {{4, 300, 90, 10, 4, 240, 45, 12}}; });
     },
     "camera path 0", "camera-path"},
    {"two camera points of speed 0",
     [](ProgramFolder& f) {
         editTrack(f, [](datakit::TrackEntry& t) { t.cameraPaths = {{0, 300, 90, 0, 8, 240, 45, 0}}; });
     },
     "camera path 0", "camera-path"},
    {"a road picture id past the race image pack",
     [](ProgramFolder& f) { editTrack(f, [](datakit::TrackEntry& t) { t.imageIds.push_back(200); }); },
     "raceimages.pak entry 200", "road-picture"},
    {"a scenery picture past the race image pack",
     [](ProgramFolder& f) { editTrack(f, [](datakit::TrackEntry& t) { t.sceneryImage = 200; }); },
     "raceimages.pak entry 200", "scenery-picture"},
    {"a backdrop in an empty sprite slot",
     [](ProgramFolder& f) {
         // The first empty slot after slot 0. If there is none, find returns the end and the index
         // equals the vector's size.
         const auto& sprites = testing_support::demoSprites();
         const auto empty = std::find(sprites.begin() + 1, sprites.end(), std::nullopt) - sprites.begin();
         // Checked before the cast to int8_t. A failing assertion returns from this lambda only,
         // so the test goes on to check the unedited track pack with its failure already recorded.
         ASSERT_LT(empty, game::kSpriteCount);
         editTrack(f,
                   [empty](datakit::TrackEntry& t) { t.backdropSprite = static_cast<std::int8_t>(empty); });
     },
     "sprites.pak entry", "backdrop-sprite"},
    {"a track object marking a slot of the second table that has no sprite",
     [](ProgramFolder& f) {
         editTrack(f, [](datakit::TrackEntry& t) {
             // at(0) throws if track 2 has no objects. The added shape's first inner value, 50, is
             // the slot the finding is expected to name as objects.pak entry 50.
             t.objects.at(0).shapes.push_back({6, {50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}});
         });
     },
     "objects.pak entry 50", "object-sprite"},
    {"a module larger than the pixel buffer",
     [](ProgramFolder& f) {
         auto sprites = testing_support::demoSprites();
         // SIZE_MAX lifts the limit on a module's pixels, so the 300 × 300 picture (90000 pixels)
         // is kept as one module instead of being cut into bands of rows.
         sprites[14]->maxModulePixels = SIZE_MAX;
         sprites[14]->frames.push_back(
             {.fills = {},
              .images = {datakit::paintImage(0, 0, 300, 300, [](int, int) { return 1; })},
              .boxes = {}});
         replacePack(f, mkdata::kSpritePackFile, datakit::spritePackEntries(sprites));
     },
     "sprite 14 module", "module-size"},
    {"a sprite whose frame-module names a module it does not have",
     [](ProgramFolder& f) {
         // The demo entries with entry 14 replaced by a hand-built sprite. It has one 4 × 4 module
         // of type 2 and one frame whose single frame-module names module 1, one past the last,
         // which the expected detail quotes as module 1 of 1.
         std::vector<datakit::Bytes> entries = datakit::spritePackEntries(testing_support::demoSprites());
         datakit::SpriteModel model;
         model.modules.resize(1);
         model.modules[0].type = 2;
         model.modules[0].width = model.modules[0].height = 4;
         model.fmodules.resize(1);
         model.fmodules[0].module = 1;
         model.frames.resize(1);
         model.frames[0].fmoduleCount = 1;
         entries[14] = datakit::packEntry(0, datakit::writeSprite(model));
         replacePack(f, mkdata::kSpritePackFile, entries);
     },
     "sprite 14", "sprite-structure", "frame-module 0 names module 1 of 1"},
    {"a backdrop sprite whose last module's pixel data is cut short",
     [](ProgramFolder& f) {
         std::vector<datakit::Bytes> entries = datakit::spritePackEntries(testing_support::demoSprites());
         // Drops the last 100 bytes of entry 20; at() throws if the pack has 20 entries or fewer.
         entries.at(20).resize(entries.at(20).size() - 100);
         replacePack(f, mkdata::kSpritePackFile, entries);
     },
     "sprite 20", "sprite-structure", "module pixel data is cut short"},
    {"a backdrop sprite with a byte after its sections",
     [](ProgramFolder& f) {
         std::vector<datakit::Bytes> entries = datakit::spritePackEntries(testing_support::demoSprites());
         // One zero byte after the sprite's data; the expected detail is a count that does not
         // match its records.
         entries.at(20).push_back(0);
         replacePack(f, mkdata::kSpritePackFile, entries);
     },
     "sprite 20", "sprite-structure", "a count does not match its records"},
    {"a race of more racers than there are",
     [](ProgramFolder& f) {
         std::vector<datakit::Bytes> events;
         for (int track = 0; track < mkdata::kDemoTrackCount; ++track) {
             datakit::EventEntry event = mkdata::demoEvent(track);
             // Track 4's first variant gets 40 at row index 16, which the test expects to be
             // refused as more racers than there are.
             if (track == 4)
                 event.variants[0].row[16] = 40;
             events.push_back(datakit::packEntry(0, datakit::writeEventEntry(event)));
         }
         replacePack(f, mkdata::kEventPackFile, events);
     },
     "events.pak entry 4", "racer-count"},
    {"a racer's car in a slot that holds no sprite",
     [](ProgramFolder& f) {
         std::vector<datakit::RacerDefinition> racers = mkdata::demoRacers();
         // Racer 2's car is set to kFirstFreeSprite; the expected detail says that slot is empty.
         racers[2].spriteSet = game::kFirstFreeSprite;
         std::vector<datakit::Bytes> entries;
         for (const datakit::RacerDefinition& racer : racers)
             entries.push_back(datakit::packEntry(0, datakit::writeRacer(racer)));
         replacePack(f, mkdata::kRacerPackFile, entries);
     },
     "sprite 17", "car-frames", "the slot is empty"},
    {"a MIDI song, typed as MIDI, where the engine plays WAVE",
     [](ProgramFolder& f) {
         std::vector<datakit::SoundEntry> sounds;
         // Every sound is first written with the demo's wave content type. Only sound 5 is then
         // replaced, with content type 2 and the menu song's MIDI bytes.
         for (datakit::Bytes& wave : mkdata::demoSoundWaves())
             sounds.push_back({mkdata::kDemoWaveContentType, std::move(wave)});
         sounds[5] = {2, mkdata::demoSongMidi(mkdata::kMenuSong)};
         replacePack(f, mkdata::kSoundPackFile, datakit::soundPackEntries(sounds));
     },
     "sound 5", "engine-content-type"},
    {"a glyph sheet without a palette",
     [](ProgramFolder& f) {
         // A 1 × 1 glyph sheet from writePng, expected to be refused for having no palette.
         editPromo(f, [](datakit::PromoModel& m) { m.font.sheet = datakit::writePng(1, 1, {0xFF000000}); });
     },
     "promotion file", "glyph-sheet-palette"},
    {"more promotion texts than text bytes",
     [](ProgramFolder& f) {
         // Three texts, all empty, for language 1.
         editPromo(f, [](datakit::PromoModel& m) { m.languages[1].texts = {"", "", ""}; });
     },
     "promotion file language 1", "text-count"},
    {"a glyph above the highest code",
     [](ProgramFolder& f) { editPromo(f, [](datakit::PromoModel& m) { m.font.highestCode = 100; }); },
     "promotion file", "glyph-code"},
    {"a space glyph 12 px high",
     [](ProgramFolder& f) {
         // Two heights, 12 here and 25 in the next mutation, are each expected to be refused for
         // the space glyph.
         editPromo(f, [](datakit::PromoModel& m) {
             for (datakit::PromoGlyph& glyph : m.font.glyphs)
                 if (glyph.code == ' ')
                     glyph.height = 12;
         });
     },
     "promotion file", "space-glyph"},
    {"a space glyph 25 px high",
     [](ProgramFolder& f) {
         editPromo(f, [](datakit::PromoModel& m) {
             for (datakit::PromoGlyph& glyph : m.font.glyphs)
                 if (glyph.code == ' ')
                     glyph.height = 25;
         });
     },
     "promotion file", "space-glyph"},
    {"a promotion text of ten line ends",
     [](ProgramFolder& f) {
         // Ten line ends, so eleven lines of one letter each.
         editPromo(
             f, [](datakit::PromoModel& m) { m.languages[0].texts[0] = "a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk"; });
     },
     "promotion file language 0 text 0", "text-lines"},
};

// Each parameter is an allowed data set: a name and an edit that the formats accept.
class DatacheckAllowed : public testing::TestWithParam<testing_support::AllowedDataSet> {};

// What the formats allow and the game plays, datacheck finds sound.
TEST_P(DatacheckAllowed, FindsTheSetSound) {
    // Edited as a mutation would be, but here the expected result is no finding at all rather than
    // one named finding.
    ProgramFolder folder = testing_support::demoSet();
    GetParam().edit(folder);
    std::vector<datacheck::Finding> findings = check(folder);
    EXPECT_TRUE(findings.empty()) << GetParam().name << "\n" << lines(findings);
}

INSTANTIATE_TEST_SUITE_P(Variants, DatacheckAllowed, testing::ValuesIn(testing_support::allowedDataSets()),
                         [](const testing::TestParamInfo<testing_support::AllowedDataSet>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

class DatacheckMutation : public testing::TestWithParam<Mutation> {};

TEST_P(DatacheckMutation, IsRefusedNamingTheResourceAndTheRule) {
    ProgramFolder folder = testing_support::copyOf(testing_support::demoSet());
    GetParam().edit(folder);
    std::vector<datacheck::Finding> findings = check(folder);
    // Passes when any single finding has the rule and contains the resource, and the detail too
    // when one is set. Other findings beside it are allowed. A rule matching on one finding and a
    // resource matching on another does not count.
    bool named = false;
    for (const datacheck::Finding& finding : findings)
        named |= finding.rule == GetParam().rule &&
                 finding.resource.find(GetParam().resource) != std::string::npos &&
                 (!GetParam().detail || finding.detail.find(GetParam().detail) != std::string::npos);
    EXPECT_TRUE(named) << GetParam().name << "\n" << lines(findings);
}

INSTANTIATE_TEST_SUITE_P(OnePerInvariant, DatacheckMutation, testing::ValuesIn(kMutations),
                         [](const testing::TestParamInfo<Mutation>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

} // namespace
