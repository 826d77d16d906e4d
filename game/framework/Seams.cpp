/*
 * Holds the single Seams table of function pointers that the framework calls through, including
 * the handler slots for each state. setStateHandler and stateHandler map a state to slot
 * stateNumber + 1. For numbers outside kStateSlots, setStateHandler ignores the call and
 * stateHandler answers null. missingRegistration is meant to run after registration. It checks
 * that every state the game enters has a handler and that each listed seam is set. It returns the
 * first gap as text, or an empty string when there is none.
 */
#include "game/framework/Seams.h"

#include "game/framework/States.h"

#include <utility>

namespace game {

namespace {

// Whether the game enters `state`, so that it needs a handler: every named
// state but the quit state, which the state machine takes itself. Each
// state is a case of its own, so that a new one cannot be left out.
bool entered(State state) {
    switch (state) {
    case State::Quit:
        return false;
    case State::StartupLoad:
    case State::Splash:
    case State::SoundQuestion:
    case State::Loading:
    case State::Title:
    case State::MainMenu:
    case State::ExitQuestion:
    case State::QuitRaceQuestion:
    case State::RestartQuestion:
    case State::ResetQuestion:
    case State::PreRaceSelect:
    case State::RacerList:
    case State::ModeMenu:
    case State::CupSelect:
    case State::RaceMenu:
    case State::BonusMenu:
    case State::Options:
    case State::ReferenceList:
    case State::TextScreen:
    case State::PauseMenu:
    case State::RaceOptions:
    case State::RaceHelp:
    case State::RaceEndMenu:
    case State::PromotionNotice:
    case State::RewardScreen:
    case State::RacerIntro:
    case State::TrackFlyover:
    case State::RaceCountdown:
    case State::Race:
    case State::RaceResults:
    case State::StartQuestion:
    case State::Promotion:
        return true;
    }
    // A number between the named states.
    return false;
}

} // namespace

Seams& seams() {
    // Function pointers only: nothing here is a guest reference.
    static Seams s_seams;
    return s_seams;
}

void setStateHandler(State state, StateHandler handler) {
    // The slot is the state number plus one, so slot 0 takes number -1; a slot outside the table
    // is dropped without a write.
    const std::int32_t slot = stateNumber(state) + 1;
    if (slot >= 0 && slot < kStateSlots)
        seams().states[static_cast<std::size_t>(slot)] = handler;
}

StateHandler stateHandler(State state) {
    const std::int32_t slot = stateNumber(state) + 1;
    // An out-of-range slot answers null, the same as a state that was never registered.
    if (slot < 0 || slot >= kStateSlots)
        return nullptr;
    return seams().states[static_cast<std::size_t>(slot)];
}

std::string missingRegistration() {
    // Walks each number from the quit state's up to the last slot, numbers between named states
    // included; entered() turns those down.
    for (std::int32_t number = stateNumber(State::Quit); number < kStateSlots - 1; ++number) {
        const State state = stateFromNumber(number);
        if (entered(state) && !stateHandler(state))
            return "no handler for state " + std::to_string(number);
    }
    const Seams& s = seams();
    // The order of this list is the order of reporting, and only the first null member is named.
    const std::pair<const char*, bool> members[] = {
        {"frame.soundService", s.frame.soundService != nullptr},
        {"sound.playingMusic", s.sound.playingMusic != nullptr},
        {"sound.stopAllSounds", s.sound.stopAllSounds != nullptr},
        {"sound.stopMusic", s.sound.stopMusic != nullptr},
        {"sound.queueFreeChannel", s.sound.queueFreeChannel != nullptr},
        {"sound.playSound", s.sound.playSound != nullptr},
        {"sound.suspend", s.sound.suspend != nullptr},
        {"sound.makeSoundRunner", s.sound.makeSoundRunner != nullptr},
        {"sound.endSoundThread", s.sound.endSoundThread != nullptr},
        {"loading.loadRecord", s.loading.loadRecord != nullptr},
        {"loading.loadFixedPointTables", s.loading.loadFixedPointTables != nullptr},
        {"loading.loadStartupPack", s.loading.loadStartupPack != nullptr},
        {"loading.dropStartupPack", s.loading.dropStartupPack != nullptr},
        {"loading.loadRaceTables", s.loading.loadRaceTables != nullptr},
        {"loading.initZoomCaches", s.loading.initZoomCaches != nullptr},
        {"loading.staticInit", s.loading.staticInit != nullptr},
        {"race.dragValue", s.race.dragValue != nullptr},
        {"sprites.frameWidth", s.sprites.frameWidth != nullptr},
        {"sprites.frameHeight", s.sprites.frameHeight != nullptr},
        {"sprites.paintFrame", s.sprites.paintFrame != nullptr},
        {"sprites.selectFontPalette", s.sprites.selectFontPalette != nullptr},
        {"sprites.drawString", s.sprites.drawString != nullptr},
        {"race.raceFinished", s.race.raceFinished != nullptr},
        {"promotion.pointerPressed", s.promotion.pointerPressed != nullptr},
        {"promotion.pointerReleased", s.promotion.pointerReleased != nullptr},
        {"promotion.pointerDragged", s.promotion.pointerDragged != nullptr},
        {"promotion.available", s.promotion.available != nullptr},
        {"promotion.setup", s.promotion.setup != nullptr},
        {"promotion.stop", s.promotion.stop != nullptr},
    };
    for (const auto& [name, filled] : members)
        if (!filled)
            return name;
    // An empty string means every entered state has a handler and every listed seam is set.
    return {};
}

} // namespace game
