#include "tools/tour/Walks.h"

#include "game/framework/HudFrames.h"
#include "game/framework/MenuFrames.h"
#include "game/framework/RaceIconFrames.h"
#include "game/framework/SpriteSlots.h"
#include "game/framework/Touch.h"
#include "game/race/data/RacerData.h"
#include "game/race/sim/EventGoals.h"
#include "game/race/sim/HudState.h"
#include "game/race/sim/RaceEntity.h"
#include "game/race/sim/RaceGuide.h"
#include "game/race/sim/RaceResults.h"
#include "game/race/sim/StartSequence.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/cEntity.h"
#include "platform/shell/Program.h"
#include "tools/tour/TestDriver.h"

namespace tour {

using game::State;
using namespace steps;

namespace {

using Act = std::function<bool(const Frame&, Player&, std::string&)>;

// A screen seen for the first time: its picture is taken, then `act`.
Step shotOf(std::string name, State state, Act act, std::int32_t settleMs = 900) {
    Step step;
    step.what = "the " + name + " screen";
    step.ready = inState(state, settleMs);
    step.shot = std::move(name);
    step.act = std::move(act);
    return step;
}

// A screen seen before: no picture.
Step back(State state, Act act) {
    Step step;
    step.what = "state " + std::to_string(game::stateNumber(state)) + " again";
    step.ready = inState(state, 900);
    step.act = std::move(act);
    return step;
}

enum class Row { Top, Bottom };

// Taps the drawn arrow of `frame` in the top or the bottom row of arrows
// (on the event screen: the track's, the laps'), `times` times over as many steps.
std::vector<Step> arrowTaps(State state, std::int32_t frame, Row row, int times) {
    std::vector<Step> taps;
    for (int i = 0; i < times; ++i) {
        Step step;
        step.what = std::string(row == Row::Top ? "the upper " : "the lower ") +
                    (frame == game::kLeftArrowFrame ? "left arrow" : "right arrow");
        step.ready = inState(state, 600);
        step.act = [frame, row](const Frame& shown, Player& player, std::string& problem) {
            const game::DrawRecord* found = nullptr;
            for (const game::DrawRecord& draw : shown.draws)
                if (draw.call == game::DrawCall::PaintFrame && draw.depth == 0 &&
                    draw.subject == game::spriteAt(game::kMenuArrowSprite) && draw.args[0] == frame &&
                    (!found ||
                     (row == Row::Bottom ? draw.box[1] >= found->box[1] : draw.box[1] <= found->box[1])))
                    found = &draw;
            if (!found) {
                problem = "no such arrow is drawn";
                return false;
            }
            player.tap(found->box[0] + found->box[2] / 2, found->box[1] + found->box[3] / 2);
            return true;
        };
        taps.push_back(step);
    }
    return taps;
}

std::vector<Step> lowerLeftArrow(State state, int times) {
    return arrowTaps(state, game::kLeftArrowFrame, Row::Bottom, times);
}

// The track the demo races, as so many tracks on from the event screen's
// first: the shortest lap a newcomer may race.
constexpr int kDemoTrack = 1;

// The coins the demo's driver collects before it fires them as nitro.
constexpr std::int32_t kNitroCoins = 1;

// The demo's hands in the race: steers as the test driver does, and once
// the player's car holds `kNitroCoins` coins lets go and presses the coin
// plate, where the head-up display draws it.
std::function<void(const Frame&, Player&)> driveWithNitro() {
    return [drive = driveToCentre()](const Frame& frame, Player& player) {
        const game::cEntity* car = game::racerStatics().s_playerCar;
        if (frame.state == State::Race && car && !game::raceStatics().s_raceFinished &&
            game::startSequenceStatics().s_startPhaseTimer <= 0 && car->m_collected >= kNitroCoins) {
            player.letGo();
            std::string problem;
            if (holdFrame(game::kCoinSprite, game::kCoinPlateFrame, 2)(frame, player, problem))
                return;
        }
        drive(frame, player);
    };
}

// The race time, in the race's 4096 a second, after which a race is
// pictured: well past the start, the field strung out along the road.
constexpr std::int32_t kRacePictureTime = 20 * 4096;

// Whether the guided race waits at its step `step` for the control it shows.
bool guideWaitsAt(const Frame& frame, std::int32_t step) {
    const game::EventGoalStatics& goals = game::eventGoalStatics();
    return frame.state == State::Race && frame.stateTime > 300 && goals.s_guideStep == step &&
           goals.s_guideTimer == 0;
}

// The guided race from its braking step on, each step done by the control
// it shows and the road between them driven by the test driver: the brake
// held, the star button, an item box, the item fired at the guide car from
// the item slot and aimed back at it, the coins and the jump that catches
// the ten-coin. Each of these lessons is pictured as it waits for the
// player, its line saying what it asks; the coins once a few are taken.
// The race is won on the last step, and its finish tapped away leads back
// to the main menu.
std::vector<Step> guidedRaceToItsEnd() {
    const auto at = [](std::int32_t n) { return [n](const Frame& frame) { return guideWaitsAt(frame, n); }; };
    const auto driveUntil = [](std::string what, std::function<bool(const Frame&)> done) {
        Step driven = step(std::move(what), std::move(done), [](const Frame&, Player& player, std::string&) {
            player.letGo();
            return true;
        });
        driven.during = driveToCentre();
        driven.timeoutMs = 300000;
        return driven;
    };
    const auto pictured = [](Step lesson, std::string name) {
        lesson.shot = std::move(name);
        return lesson;
    };
    std::vector<Step> guided;
    guided.push_back(step(
        "the guide's brake",
        [](const Frame& frame) { return guideWaitsAt(frame, 2) && frame.findText(u"Brake"); },
        holdText(u"Brake", 400)));
    guided.push_back(pictured(
        step("the guide's star button", at(3), tapFrame(game::kRaceTouchSprite, game::kActionButtonFrame)),
        "guide-star-button"));
    guided.push_back(pictured(driveUntil("the guide's item box", at(4)), "guide-item-box"));
    guided.push_back(driveUntil("the item box driven through", at(5)));
    // The item is fired once the box's draw has ended on it.
    guided.push_back(pictured(step(
                                  "the guide's item fired",
                                  [at](const Frame& frame) {
                                      const game::cEntity* car = game::racerStatics().s_playerCar;
                                      return at(5)(frame) && car && car->m_itemTimer < 1;
                                  },
                                  tapFrame(game::kRaceIconSprite, game::kItemSlotFrame)),
                              "guide-fire-at-the-guide-car"));
    guided.push_back(driveUntil("the item's hit", at(6)));
    guided.push_back(pictured(
        step("the guide's aim back", at(6), holdFrame(game::kRaceIconSprite, game::kItemSlotFrame, 40)),
        "guide-aim-back"));
    guided.push_back(driveUntil("the aimed item's hit", at(7)));
    guided.push_back(
        pictured(driveUntil("the guide's first coins",
                            [at](const Frame& frame) {
                                const game::cEntity* car = game::racerStatics().s_playerCar;
                                return at(game::kGuideCollectStep)(frame) && car &&
                                       car->m_collected - game::raceGuideStatics().s_guideCollectedBase >= 3;
                            }),
                 "guide-coins"));
    guided.push_back(pictured(driveUntil("the guide's ramp", at(game::kGuideJumpStep)), "guide-ten-coin"));
    // The stylus is lifted once the ten-coin is caught: a thumb left down as
    // the race ends would tap its finish away.
    guided.push_back(driveUntil("the ten-coin in the air", [](const Frame& frame) {
        const game::EventGoalStatics& goals = game::eventGoalStatics();
        return frame.state != State::Race || goals.s_guideStep == game::kGuideSteps ||
               (goals.s_guideStep == game::kGuideJumpStep && goals.s_guideTimer > 0);
    }));
    Step finish = shotOf("guide-finish", State::Race, tapText(u"Tap to continue"), 300);
    finish.ready = showing(State::Race, u"Tap to continue");
    guided.push_back(finish);
    return guided;
}

// The hands in a race: the flyover and the racers' show tapped away where
// the mode has them, the race driven by the test driver.
std::function<void(const Frame&, Player&)> racingHands() {
    return [drive = driveToCentre()](const Frame& frame, Player& player) {
        if (frame.state == State::TrackFlyover || frame.state == State::RacerIntro) {
            if (frame.stateTime >= 300 && frame.stateTime < 340)
                player.tap(320, 400);
            return;
        }
        drive(frame, player);
    };
}

// A race raced by `hands` to its finish: a race won goes on to the results
// by itself; otherwise the finish waits for a tap, which the stylus lifted
// gives.
Step toTheFinish(std::string what, std::function<void(const Frame&, Player&)> hands) {
    Step finish = step(
        std::move(what),
        [](const Frame& frame) {
            return frame.state == State::RaceResults || showing(State::Race, u"Tap to continue", 1000)(frame);
        },
        [](const Frame& frame, Player& player, std::string& problem) {
            player.letGo();
            return frame.state == State::RaceResults || tapText(u"Tap to continue")(frame, player, problem);
        });
    finish.during = std::move(hands);
    finish.timeoutMs = 900000;
    return finish;
}

// How a mode's race ends in the tour: driven to its finish with or without
// a results panel after it.
enum class ResultsPanel { Shown, None };

// A race of a mode, from its loaded race's start prompt: the flyover and the
// racers' show tapped away where the mode has them, the race pictured once
// it has run `kRacePictureTime`, driven by the test driver to its finish, pictured and tapped away where
// the race waits for it, and the mode's results pictured once they wait for
// the player and tapped away. The pictures are named after `name`.
std::vector<Step> drivenRace(const std::string& name, ResultsPanel panel) {
    std::vector<Step> race;
    Step loaded = back(State::Loading, tapText(u"Tap the screen to start"));
    loaded.what = "the " + name + " race's start prompt";
    loaded.ready = showing(State::Loading, u"Tap the screen to start");
    race.push_back(loaded);
    const auto driving = racingHands();
    Step running;
    running.what = "the " + name + " race under way";
    running.ready = [](const Frame& frame) {
        return frame.state == State::Race && game::raceEntityStatics().s_raceTime >= kRacePictureTime;
    };
    running.shot = name + "-race";
    running.act = nothing();
    running.during = driving;
    running.timeoutMs = 120000;
    race.push_back(running);
    Step finish = toTheFinish("the " + name + " race's finish", driving);
    finish.shot = name + "-finish";
    race.push_back(finish);
    if (panel == ResultsPanel::None)
        return race;
    // The results are pictured once their rows have come in and they wait
    // for the player.
    Step results = shotOf(name + "-results", State::RaceResults, tapText(u"Tap to continue"));
    results.ready = [](const Frame& frame) {
        return showing(State::RaceResults, u"Tap to continue")(frame) &&
               game::raceResultsStatics().s_resultsReady != 0;
    };
    race.push_back(results);
    return race;
}

// A championship's next race from its start prompt, driven by the test
// driver to its finish, and its rows, points and standings each tapped away
// once they wait for the player; no pictures.
std::vector<Step> cupRaceToItsStandings(const std::string& name) {
    std::vector<Step> race;
    race.push_back(step(name + "'s start prompt", showing(State::Loading, u"Tap the screen to start"),
                        tapText(u"Tap the screen to start")));
    race.push_back(toTheFinish(name + "'s finish", racingHands()));
    for (std::int32_t phase : {0, 3, 4})
        race.push_back(step(
            name + "'s results, phase " + std::to_string(phase),
            [phase](const Frame& frame) {
                const game::RaceResultsStatics& results = game::raceResultsStatics();
                return showing(State::RaceResults, u"Tap to continue")(frame) &&
                       results.s_resultsPhase == phase && results.s_resultsReady;
            },
            tapText(u"Tap to continue")));
    return race;
}

} // namespace

std::vector<Step> demoWalk() {
    // A step named as a player would say it, done once the screen has
    // settled and then been in one of the run's pictures (one every
    // `kShotPeriod` of game time), so that the pictures show every screen.
    auto pictured = [](State state, std::string what, Act act, std::int32_t settleMs = 600) {
        return step(
            std::move(what),
            [state, settleMs](const Frame& frame) {
                const std::uint64_t settled = frame.now - static_cast<std::uint64_t>(frame.stateTime) +
                                              static_cast<std::uint64_t>(settleMs);
                const std::uint64_t shot =
                    (settled + platform::kShotPeriod - 1) / platform::kShotPeriod * platform::kShotPeriod;
                return frame.state == state && frame.now >= shot;
            },
            std::move(act));
    };
    // A step the pictures need not show.
    auto on = [](State state, std::string what, Act act, std::int32_t settleMs = 900) {
        return step(std::move(what), inState(state, settleMs), std::move(act));
    };
    std::vector<Step> walk;
    walk.push_back(
        on(State::SoundQuestion, "the sound question: yes, the left soft key", press(SoftKey::Left)));
    walk.push_back(pictured(State::Title, "the title: a tap on its picture", tapAt(320, 240), 100));
    walk.push_back(pictured(State::MainMenu, "the main menu: Play", tapText(u"Play")));
    walk.push_back(on(State::StartQuestion, "new here? No", tapText(u"No"), 600));
    walk.push_back(pictured(State::RaceMenu, "the race menu: Single Race", tapText(u"Single Race")));
    walk.push_back(pictured(State::RacerList, "the first car, the left soft key", press(SoftKey::Left)));
    for (Step tap : arrowTaps(State::PreRaceSelect, game::kRightArrowFrame, Row::Top, kDemoTrack)) {
        tap.what = "the event: the next track, its upper right arrow";
        walk.push_back(tap);
    }
    for (Step tap : lowerLeftArrow(State::PreRaceSelect, 2)) {
        tap.what = "the event: a lap fewer, its lower left arrow";
        walk.push_back(tap);
    }
    walk.push_back(pictured(State::PreRaceSelect, "the event: Select", tapText(u"Select"), 0));
    Step loaded =
        pictured(State::Loading, "the loaded race: the prompt", tapText(u"Tap the screen to start"));
    loaded.ready = [pictured = loaded.ready](const Frame& frame) {
        return pictured(frame) && showing(State::Loading, u"Tap the screen to start")(frame);
    };
    walk.push_back(loaded);
    walk.push_back(pictured(State::TrackFlyover, "the flyover: a tap on the road ends it", tapAt(320, 400)));
    walk.push_back(on(State::RacerIntro, "the racers: a tap ends their show", tapAt(320, 400), 300));
    Step race = toTheFinish("the race: steering, the coins fired as nitro from the coin plate, the finish",
                            driveWithNitro());
    race.timeoutMs = 300000;
    walk.push_back(race);
    Step results = pictured(State::RaceResults, "the results: their prompt", tapText(u"Tap to continue"));
    results.ready = [pictured = results.ready](const Frame& frame) {
        return pictured(frame) && showing(State::RaceResults, u"Tap to continue", 1500)(frame);
    };
    walk.push_back(results);
    walk.push_back(pictured(State::RaceEndMenu, "the after-race menu: Leave", tapText(u"Leave")));
    walk.push_back(pictured(State::RaceMenu, "the race menu again", nothing()));
    return walk;
}

std::vector<Step> wholeTour() {
    std::vector<Step> tour;
    // Start-up: the splash, its text, the sound question, the title.
    tour.push_back(shotOf("splash", State::Splash, nothing(), 1500));
    tour.push_back(shotOf("splash-text", State::Splash, nothing(), 6800));
    tour.push_back(shotOf("sound-question", State::SoundQuestion, press(SoftKey::Left)));
    tour.push_back(shotOf("title", State::Title, tapAt(320, 240)));
    // Play, the first-time question, the race menu and each play mode up to
    // its event: the career's cups, car and championship; the time trial's
    // event; a challenge's event.
    tour.push_back(shotOf("main-menu", State::MainMenu, tapText(u"Play")));
    tour.push_back(shotOf("new-here-question", State::StartQuestion, tapText(u"No")));
    tour.push_back(shotOf("race-menu", State::RaceMenu, tapText(u"Career")));
    tour.push_back(shotOf("career", State::BonusMenu, tapFrame(game::kBonusPictureSprite, 0)));
    tour.push_back(back(State::RacerList, press(SoftKey::Left)));
    tour.push_back(shotOf("championship", State::CupSelect, press(SoftKey::Right)));
    tour.push_back(back(State::RacerList, press(SoftKey::Right)));
    tour.push_back(back(State::BonusMenu, press(SoftKey::Right)));
    tour.push_back(back(State::RaceMenu, tapText(u"Time Trial")));
    tour.push_back(back(State::RacerList, press(SoftKey::Left)));
    tour.push_back(shotOf("time-trial-event", State::PreRaceSelect, press(SoftKey::Right)));
    tour.push_back(back(State::RacerList, press(SoftKey::Right)));
    tour.push_back(back(State::RaceMenu, tapText(u"Challenges")));
    tour.push_back(shotOf("challenges", State::ModeMenu, tapText(u"Coin Rush")));
    tour.push_back(back(State::RacerList, press(SoftKey::Left)));
    tour.push_back(shotOf("coin-rush-event", State::PreRaceSelect, press(SoftKey::Right)));
    tour.push_back(back(State::RacerList, press(SoftKey::Right)));
    tour.push_back(back(State::ModeMenu, press(SoftKey::Right)));
    // A single race: the car, the event, loading, the flyover, the racer
    // intro, the countdown, the race, its pause menu and help, its finish,
    // the results and the after-race menu.
    tour.push_back(back(State::RaceMenu, tapText(u"Single Race")));
    tour.push_back(shotOf("choose-your-car", State::RacerList, press(SoftKey::Left)));
    tour.push_back(shotOf("choose-your-event", State::PreRaceSelect, nothing()));
    // One lap: the laps' arrow, from three down to one.
    for (const Step& tap : lowerLeftArrow(State::PreRaceSelect, 2))
        tour.push_back(tap);
    tour.push_back(shotOf("choose-your-event-one-lap", State::PreRaceSelect, tapText(u"Select"), 600));
    tour.push_back(shotOf("loading", State::Loading, nothing(), 100));
    Step loadingDone = shotOf("loading-done", State::Loading, tapText(u"Tap the screen to start"));
    loadingDone.ready = showing(State::Loading, u"Tap the screen to start");
    tour.push_back(loadingDone);
    tour.push_back(shotOf("flyover", State::TrackFlyover, nothing(), 1500));
    tour.push_back(shotOf("racer-intro", State::RacerIntro, nothing(), 1500));
    tour.push_back(shotOf("countdown", State::RaceCountdown, nothing(), 1200));
    tour.push_back(shotOf("race", State::Race, tapFrame(game::kMenuItemSprite, game::kPauseFrameOff), 5000));
    tour.push_back(shotOf("pause-menu", State::PauseMenu, tapText(u"Help")));
    tour.push_back(shotOf("in-race-help", State::RaceHelp, tapText(u"Back")));
    tour.push_back(back(State::PauseMenu, tapText(u"Sound")));
    Step soundOn = shotOf("pause-menu-sound-on", State::PauseMenu, tapText(u"Restart"));
    soundOn.ready = showing(State::PauseMenu, u": On");
    tour.push_back(soundOn);
    tour.push_back(shotOf("restart-question", State::RestartQuestion, tapText(u"No")));
    tour.push_back(back(State::PauseMenu, tapText(u"Exit Game")));
    tour.push_back(shotOf("exit-question-over-race", State::ExitQuestion, tapText(u"No")));
    tour.push_back(back(State::PauseMenu, tapText(u"Continue")));
    Step finish;
    finish.what = "the race's finish";
    finish.ready = showing(State::Race, u"Tap to continue", 1000);
    finish.shot = "race-finish";
    finish.act = tapText(u"Tap to continue");
    finish.timeoutMs = 900000;
    tour.push_back(finish);
    tour.push_back(shotOf("results", State::RaceResults, tapAt(320, 240), 3000));
    tour.push_back(shotOf("after-race-menu", State::RaceEndMenu, tapText(u"Leave")));
    // A race of every other mode the menus offer, each left by the way the
    // mode offers: the time trial, the career's first cup race and each
    // challenge.
    tour.push_back(back(State::RaceMenu, tapText(u"Time Trial")));
    tour.push_back(back(State::RacerList, press(SoftKey::Left)));
    tour.push_back(back(State::PreRaceSelect, tapText(u"Select")));
    for (const Step& step : drivenRace("time-trial", ResultsPanel::Shown))
        tour.push_back(step);
    tour.push_back(shotOf("time-trial-after-race-menu", State::RaceEndMenu, tapText(u"Leave")));
    tour.push_back(back(State::RaceMenu, tapText(u"Career")));
    tour.push_back(back(State::BonusMenu, tapFrame(game::kBonusPictureSprite, 0)));
    tour.push_back(back(State::RacerList, press(SoftKey::Left)));
    tour.push_back(back(State::CupSelect, tapText(u"Rookie Cup")));
    for (const Step& step : drivenRace("career", ResultsPanel::Shown))
        tour.push_back(step);
    // The cup's points counted up, then its standings; the next race of
    // the cup loads, and is left from its pause menu.
    Step points = shotOf("career-points", State::RaceResults, tapText(u"Tap to continue"));
    points.ready = [](const Frame& frame) {
        return showing(State::RaceResults, u"Tap to continue")(frame) &&
               game::raceResultsStatics().s_resultsPhase == 3 && game::raceResultsStatics().s_resultsReady;
    };
    tour.push_back(points);
    Step standings = shotOf("career-standings", State::RaceResults, tapText(u"Tap to continue"));
    standings.ready = [](const Frame& frame) {
        return showing(State::RaceResults, u"Tap to continue")(frame) &&
               game::raceResultsStatics().s_resultsPhase == 4;
    };
    tour.push_back(standings);
    // The cup's next two races, driven to their standings, and the cup's
    // end with its final standings, which leaves for the race menu.
    for (int race = 2; race <= game::kCupRaces; ++race)
        for (Step& step : cupRaceToItsStandings("cup race " + std::to_string(race)))
            tour.push_back(std::move(step));
    tour.push_back(
        shotOf("career-cup-over", State::RewardScreen, tapText(u"Tap the screen to continue"), 300));
    tour.push_back(back(State::RaceMenu, tapText(u"Challenges")));
    // Coin Rush and Side Swipe end on the race's own finish, Hold the Lead
    // and Stop and Go show a results panel too, where the test driver, who
    // brakes at Stop and Go's lights as they turn to slow and stop, has
    // stood still at its lights. Each after-race menu is pictured over the
    // race it ends, and left for the challenges' menu.
    struct Challenge {
        const char16_t* label;
        const char* name;
        ResultsPanel panel;
    };
    for (const auto& [label, name, panel] :
         {Challenge{u"Coin Rush", "coin-rush", ResultsPanel::None},
          Challenge{u"Side Swipe", "side-swipe", ResultsPanel::None},
          Challenge{u"Hold the Lead", "hold-the-lead", ResultsPanel::Shown},
          Challenge{u"Stop and Go", "stop-and-go", ResultsPanel::Shown}}) {
        tour.push_back(back(State::ModeMenu, tapText(label)));
        tour.push_back(back(State::RacerList, press(SoftKey::Left)));
        tour.push_back(back(State::PreRaceSelect, tapText(u"Select")));
        for (const Step& step : drivenRace(name, panel))
            tour.push_back(step);
        tour.push_back(shotOf(std::string(name) + "-after-race-menu", State::RaceEndMenu, tapText(u"Leave")));
    }
    tour.push_back(back(State::ModeMenu, press(SoftKey::Right)));
    // The Driving School (the guided race): the guide's explanation over the
    // countdown, its first steps, each done by the control it shows, the
    // pause menu's quit question answered No, and the rest of its steps to
    // the finish, which goes back to the main menu.
    tour.push_back(back(State::RaceMenu, tapText(u"Driving School")));
    Step loaded = back(State::Loading, tapText(u"Tap the screen to start"));
    loaded.ready = showing(State::Loading, u"Tap the screen to start");
    tour.push_back(loaded);
    tour.push_back(shotOf("guide-explanation", State::RaceCountdown, tapText(u"Tap to continue"), 1200));
    tour.push_back(shotOf("guide-steer-left", State::Race, tapFrame(game::kRaceTouchSprite, 0), 1500));
    tour.push_back(shotOf("guide-well-done", State::Race, nothing(), 300));
    // Each of the next steps is pictured once the guide waits for it.
    Step steerRight = shotOf("guide-steer-right", State::Race, tapFrame(game::kRaceTouchSprite, 2));
    steerRight.ready = [](const Frame& frame) { return guideWaitsAt(frame, 1); };
    tour.push_back(steerRight);
    Step stop = shotOf("guide-stop", State::Race, tapFrame(game::kMenuItemSprite, game::kPauseFrameOff));
    stop.ready = [](const Frame& frame) { return guideWaitsAt(frame, 2) && frame.findText(u"Brake"); };
    tour.push_back(stop);
    tour.push_back(back(State::PauseMenu, tapText(u"Quit Race")));
    tour.push_back(shotOf("quit-race-question", State::QuitRaceQuestion, tapText(u"No")));
    tour.push_back(back(State::PauseMenu, tapText(u"Continue")));
    for (const Step& step : guidedRaceToItsEnd())
        tour.push_back(step);
    // The main menu's other items and the exit question.
    tour.push_back(back(State::MainMenu, tapText(u"Options")));
    tour.push_back(shotOf("options", State::Options, press(SoftKey::Right)));
    tour.push_back(back(State::MainMenu, tapText(u"Help")));
    tour.push_back(
        shotOf("help", State::ReferenceList, tapFrame(game::kMenuArrowSprite, game::kRightArrowFrame)));
    tour.push_back(shotOf("help-page-2", State::ReferenceList,
                          tapFrame(game::kMenuArrowSprite, game::kRightArrowFrame), 300));
    tour.push_back(shotOf("help-page-3", State::ReferenceList, press(SoftKey::Right), 300));
    tour.push_back(back(State::MainMenu, tapText(u"About")));
    tour.push_back(shotOf("about", State::TextScreen, press(SoftKey::Right)));
    tour.push_back(back(State::MainMenu, tapText(u"More Games")));
    tour.push_back(shotOf("more-games-notice", State::PromotionNotice, tapAt(320, 240)));
    // The More Games pages, each reached by its drawn right arrow; the drawn
    // back key leaves.
    constexpr int kPromoPages = 6;
    for (int page = 1; page <= kPromoPages; ++page) {
        const bool last = page == kPromoPages;
        Step shot =
            shotOf("more-games-page-" + std::to_string(page), State::Promotion,
                   last ? tapPromoImage({12, 13}, "back key") : tapPromoImage({6, 7}, "right page arrow"),
                   page == 1 ? 2000 : 300);
        tour.push_back(shot);
    }
    tour.push_back(back(State::MainMenu, tapText(u"Exit")));
    tour.push_back(shotOf("exit-question", State::ExitQuestion, tapText(u"No")));
    // Last, More Games once more to the page that offers its game, where
    // "Get it" asks the player whether to connect to the Internet (the
    // host's question, outside the game's picture, answered No, so that the
    // game stays on the page; a yes would hand the address to the browser
    // and end the game).
    tour.push_back(back(State::MainMenu, tapText(u"More Games")));
    tour.push_back(back(State::PromotionNotice, tapAt(320, 240)));
    Step firstPage = back(State::Promotion, tapPromoImage({6, 7}, "right page arrow"));
    firstPage.ready = inState(State::Promotion, 2000);
    tour.push_back(firstPage);
    tour.push_back(shotOf("more-games-get-it", State::Promotion, tapGetIt(), 300));
    Step asked;
    asked.what = "the Internet question";
    asked.ready = internetQuestionAsked();
    asked.act = nothing();
    tour.push_back(asked);
    // The tour ends as a player leaves the game: the drawn back key to the
    // main menu, its Exit, and Yes to the question, which ends the game.
    Step leavePage = back(State::Promotion, tapPromoImage({12, 13}, "back key"));
    leavePage.ready = inState(State::Promotion, 300);
    tour.push_back(leavePage);
    tour.push_back(back(State::MainMenu, tapText(u"Exit")));
    tour.push_back(back(State::ExitQuestion, tapText(u"Yes")));
    return tour;
}

} // namespace tour
