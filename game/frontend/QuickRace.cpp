#include "game/frontend/QuickRace.h"

#include "game/data/SoundData.h"
#include "game/data/TextPacks.h"
#include "game/framework/MissingData.h"
#include "game/framework/StartupLoad.h"
#include "game/framework/States.h"
#include "game/framework/Streams.h"
#include "game/framework/Texts.h"
#include "game/frontend/Loading.h"
#include "game/race/data/RaceTables.h"
#include "game/race/data/TrackData.h"
#include "game/race/sim/RaceRelease.h"
#include "host/Log.h"
#include "runtime/StaticClass.h"
#include "runtime/constantStrings.h"

#include <string>

namespace game {

namespace {

// The race table cannot give the race asked for: the run ends, naming it.
bool refuse(const std::string& problem) {
    host::logf(host::LogCategory::Game, "quick race: %s", problem.c_str());
    rt::String* tables = rt::getStaticClass().getConstantString(rt::constants::kGameTablesPack);
    endRunWithBrokenData(tables ? tables->toUtf8() : std::string("(no pack)"), problem);
    return false;
}

} // namespace

bool startQuickRace(std::int32_t row) {
    if (row < 0 || row >= kTrackCount || row >= raceRowCount())
        return refuse("race row " + std::to_string(row) + " is not in the race table");
    // The event slots take the row as the race's track, whichever track the
    // row names for the menus: the events' load checks that the row's own
    // events are there.
    // The event's title, type and tip come from the menus' texts, as they
    // do when the front end chooses the event.
    unloadAllTexts();
    if (!loadTextPack(startupStatics().s_textPackName, kMenuTextEntry)) {
        rt::String* pack = startupStatics().s_textPackName;
        endRunWithBrokenData((pack ? pack->toUtf8() : std::string("(no pack)")) + " entry " +
                                 std::to_string(kMenuTextEntry),
                             "the text table cannot be loaded");
        return false;
    }
    // The sounds, as the front end's load reads them: a pack that cannot be
    // read ends the run here as it ends the front end's start-up.
    for (std::int32_t batch = 0; batch < kSoundBatches; ++batch) {
        if (const std::int32_t entry = loadSounds(batch); entry >= 0) {
            endRunWithBrokenData(packEntryName(rt::constants::kSoundPack, entry), "the sound cannot be read");
            return false;
        }
    }
    closeStream();
    // A race entered without the front end has no menus to fall back on.
    loadingStatics().s_raceFailureEndsRun = 1;
    setupEventSlots(row, false);
    startLoading(kLoadRace, firstRaceState(stateStatics().s_gameMode));
    return true;
}

} // namespace game
