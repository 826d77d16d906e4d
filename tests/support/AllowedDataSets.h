#pragma once

// Variants of the demo set that differ from it in ways its formats allow and
// that the game plays: race rows sharing a track or an entry, a zone entry
// cut inside its zones, a racer whose car is in a slot of its own, and a
// content-type table missing or cut while the sounds go to the engine. The
// program races each (tests/game) and datacheck finds each sound
// (tests/tools).

#include "game/framework/SpriteSlots.h"
#include "tests/support/DemoSet.h"
#include "tools/datakit/PackWriter.h"
#include "tools/datakit/SoundPack.h"
#include "tools/mkdata/DemoSet.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

struct AllowedDataSet {
    const char* name;
    std::function<void(mkdata::ProgramFolder&)> edit;
    // The race row that plays it.
    int row;
};

// Puts `payloads` (each behind a header byte of 0) in place of the pack
// `file`, every part of it.
inline void replaceDemoPack(mkdata::ProgramFolder& folder, std::u16string_view file,
                            const std::vector<datakit::Bytes>& payloads) {
    const std::u16string parts = std::u16string(file) + std::u16string(mkdata::kPackPartSeparatorText);
    std::erase_if(folder.archive, [&](const datakit::ArchiveEntry& entry) {
        return entry.name == file || entry.name.starts_with(parts);
    });
    mkdata::addPack(folder, file, payloads);
}

// The demo's race table with `edit` made to its rows.
inline void editRaceRows(mkdata::ProgramFolder& folder,
                         const std::function<void(std::vector<datakit::RaceRow>&)>& edit) {
    datakit::GameTables tables = mkdata::demoGameTables();
    edit(tables.races);
    replaceDemoPack(folder, mkdata::kGameTablesPackFile, {datakit::writeGameTables(tables)});
}

inline std::vector<AllowedDataSet> allowedDataSets() {
    return {
        {"a race row naming the track of another",
         [](mkdata::ProgramFolder& f) { editRaceRows(f, [](auto& rows) { rows[5].values[0] = 4; }); }, 5},
        {"a seventh race row sharing the first's event entry and track",
         [](mkdata::ProgramFolder& f) { editRaceRows(f, [](auto& rows) { rows.push_back(rows[0]); }); }, 0},
        {"a zone entry cut inside its zones",
         [](mkdata::ProgramFolder& f) {
             std::vector<datakit::Bytes> zones;
             for (int track = 0; track < mkdata::kDemoTrackCount; ++track)
                 zones.push_back(datakit::writeZones(mkdata::demoZones(track)));
             zones[2].resize(zones[2].size() - 6);
             replaceDemoPack(f, mkdata::kZonePackFile, zones);
         },
         2},
        {"the first racer's car in a slot outside the cars' slots",
         [](mkdata::ProgramFolder& f) {
             constexpr int kSlot = game::kFirstFreeSprite;
             std::vector<std::optional<datakit::PaintedSprite>> sprites = testing_support::demoSprites();
             sprites[kSlot] = sprites[game::kCarSprite0];
             std::erase_if(f.archive, [](const datakit::ArchiveEntry& entry) {
                 const std::u16string pack(mkdata::kSpritePackFile);
                 return entry.name == pack || entry.name.starts_with(pack + u".");
             });
             // In parts as the demo's, each read whole.
             const std::vector<datakit::Bytes> entries = datakit::spritePackEntries(sprites);
             for (datakit::ArchiveEntry& part : datakit::packArchiveEntries(
                      mkdata::kSpritePackFile, mkdata::kPackPartSeparatorText,
                      datakit::writePack(entries, datakit::partsOfAtMost(entries, 128 * 1024))))
                 f.archive.push_back(std::move(part));
             std::vector<datakit::RacerDefinition> racers = mkdata::demoRacers();
             racers[0].spriteSet = kSlot;
             std::vector<datakit::Bytes> payloads;
             for (const datakit::RacerDefinition& racer : racers)
                 payloads.push_back(datakit::writeRacer(racer));
             replaceDemoPack(f, mkdata::kRacerPackFile, payloads);
         },
         1},
        {"the sound content types missing",
         [](mkdata::ProgramFolder& f) {
             std::erase_if(f.archive, [](const datakit::ArchiveEntry& entry) {
                 return entry.name == mkdata::kSoundContentTypesFile;
             });
         },
         4},
        {"the sound content types cut inside an item",
         [](mkdata::ProgramFolder& f) {
             for (datakit::ArchiveEntry& entry : f.archive)
                 if (entry.name == mkdata::kSoundContentTypesFile)
                     entry.bytes.resize(5);
         },
         3},
        {"the sound content types naming other types than the sounds'",
         [](mkdata::ProgramFolder& f) {
             for (datakit::ArchiveEntry& entry : f.archive)
                 if (entry.name == mkdata::kSoundContentTypesFile)
                     entry.bytes = datakit::writeContentTypes({"audio/midi", "audio/x-wav"});
         },
         0},
    };
}

} // namespace testing_support
