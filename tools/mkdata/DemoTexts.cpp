// The demo set's text pack: the game's texts in English, one table per entry
// the game loads. Ids the game does not ask for stay empty (an empty text
// reads as null, as in any table).

#include "game/frontend/MenuScreens.h"
#include "game/frontend/PreRaceSelection.h"
#include "tools/datakit/PackWriter.h"
#include "tools/datakit/TextTable.h"
#include "tools/mkdata/DemoSet.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>

namespace mkdata {

namespace {

using Text = std::pair<int, std::u16string_view>;

// The soft-key labels, in every table that the front end or the race reads
// them from; the race's table gives the first one's id its pause menu's
// title instead. The restart label is also the pause menu's restart item.
constexpr Text kSoftKeys[] = {
    {game::kSelectKeyText, u"Select"},
    {game::kContinueKeyText, u"Continue"},
    {game::kBackKeyText, u"Back"},
    {game::kRestartKeyText, u"Restart"},
};

// The labels are made once, from the first table: there the fourth one is
// the key that skips the flyover and leaves the guided race.
constexpr Text kFirstTableLabels[] = {
    {game::kSkipKeyText, u"Skip"},
};

// What the splash shows once the front end's first table is in.
constexpr Text kStart[] = {
    {game::kSplashFirstText, u"Brivanta presents"},
    {game::kSplashSecondText, u"Vorlax Rally: race the dunes of Vorlax"},
};

// The loading screen keeps three texts of its own table: its title, the
// tip under the bar while it fills and the prompt once a race is loaded.
constexpr Text kLoading[] = {
    {game::kLoadingTitleText, u"Loading"},
    {game::kLoadingTipText, u"Tip: boost out of a bend, never into it"},
    {game::kLoadingPromptText, u"Tap the screen to start"},
};

// The answers of every question, in the front end and in the race.
constexpr Text kAnswers[] = {
    {game::kYesText, u"Yes"},
    {game::kNoText, u"No"},
};

// The menus, the sound question and the race goals.
constexpr Text kMenus[] = {
    // The sound question and the title's prompt.
    {game::kSoundQuestionText, u"Switch the sound on?"},
    {game::kPromptText, u"Tap the screen to continue"},
    // Screen titles, the reset and exit questions and the first race
    // question. `kAreYouSureText` is the title of both the reset and the exit
    // question, so it names neither; the reset question's header says what
    // is lost.
    {game::kMainMenuTitleText, u"Main Menu"},
    {game::kCareerTitleText, u"Career"},
    {game::kOptionsTitleText, u"Options"},
    {game::kAreYouSureText, u"Are you sure?"},
    {game::kResetHeaderText, u"Reset: cups, records and cars are lost"},
    // The one-off event's title on its loading screen, the championship's
    // title (also a custom event's), the event and car choices' titles.
    {game::kGuidedEventTitleText, u"Desert Sprint"},
    {game::kChampionshipText, u"Championship"},
    {game::kEventChoiceTitleText, u"Choose Your Event"},
    {game::kCarChoiceTitleText, u"Choose Your Car"},
    // The cup's end: its heading and the words for first, second, third
    // and any other place.
    {game::kRewardHeadText, u"Cup over"},
    {game::kFirstRewardText, u"Gold! The cup is yours."},
    {game::kFirstRewardText + 1, u"Silver! Second overall."},
    {game::kFirstRewardText + 2, u"Bronze! On the podium."},
    // What the reward unlocked, after the place's line.
    {game::kNewCarText, u"A new car, "},
    {game::kNewCarTailText, u", waits in the garage."},
    {game::kNewlyOpenText, u"New cups and events are open."},
    {game::kFirstRewardText + 3, u"Off the podium this time. Try the cup again."},
    {game::kFirstRaceQuestionText, u"New here? Take the Driving School first?"},
    // The notice before the promotion screen.
    {game::kPromotionNoticeText,
     u"More games from Brivanta open in a new screen. Come back to Vorlax any time."},
    // The notice after a race that could not be loaded.
    {game::kRaceLoadFailedText,
     u"This race could not be loaded: some of its files are damaged. Choose another race, or install "
     u"the game again to repair them."},
    // Main menu, with a line on each item.
    {game::kPlayItemText, u"Play"},
    {game::kMoreGamesItemText, u"More Games"},
    {game::kOptionsItemText, u"Options"},
    {game::kHelpItemText, u"Help"},
    {game::kAboutItemText, u"About"},
    {game::kExitItemText, u"Exit"},
    {game::kPlayLineText, u"Start your rally career"},
    {game::kMoreGamesLineText, u"Find more games from Brivanta"},
    {game::kOptionsLineText, u"Sound, vibration and saved progress"},
    {game::kHelpLineText, u"How to steer, boost and win"},
    {game::kAboutLineText, u"Who made Vorlax Rally"},
    {game::kExitLineText, u"Leave the game"},
    // Challenge modes, in the order of their game modes.
    {game::kCoinRushItemText, u"Coin Rush"},
    {game::kSideSwipeItemText, u"Side Swipe"},
    {game::kStopAndGoItemText, u"Stop and Go"},
    {game::kHoldTheLeadItemText, u"Hold the Lead"},
    {game::kCoinRushLineText, u"Collect coins and boxes before the flag"},
    {game::kSideSwipeLineText, u"Score while you rub a rival's side"},
    {game::kStopAndGoLineText, u"Stop and go when told, against the clock"},
    {game::kHoldTheLeadLineText, u"Points every second for the place you hold"},
    // Play menu: the career's cups, a race over laps, a lap against the
    // clock, the challenge modes and the guided race, which teaches every
    // control on the Desert Sprint.
    {game::kCareerItemText, u"Career"},
    {game::kSingleRaceItemText, u"Single Race"},
    {game::kTimeTrialItemText, u"Time Trial"},
    {game::kChallengesItemText, u"Challenges"},
    {game::kGuidedRaceItemText, u"Driving School"},
    {game::kCareerLineText, u"Climb from rookie to dune legend"},
    {game::kSingleRaceLineText, u"Any track, any car, up to five laps"},
    {game::kTimeTrialLineText, u"One lap alone against the clock"},
    {game::kChallengesLineText, u"A special goal on every track"},
    {game::kGuidedRaceLineText, u"Learn every control in nine lessons"},
    // The career's cups (the fourth is reached from the championship
    // screen), what each one runs, and the championship screen's goal,
    // instruction and the word for a cup still locked.
    {game::kFirstCupNameText, u"Rookie Cup"},
    {game::kFirstCupNameText + 1, u"Pro Cup"},
    {game::kFirstCupNameText + 2, u"Legend Cup"},
    {game::kFirstCupNameText + 3, u"Master Cup"},
    {game::kFirstCupTracksText, u"Dune Loop, Oasis Ridge, Crater Rim"},
    {game::kFirstCupTracksText + 1, u"Glass Canyon, Salt Flats, Storm Mesa"},
    {game::kFirstCupTracksText + 2, u"Salt Flats, Dune Loop, Glass Canyon"},
    {game::kFirstCupTracksText + 3, u"Oasis Ridge, Storm Mesa, Crater Rim"},
    {game::kCupGoalText, u"Win the most points over three races"},
    {game::kCupInstructionText, u"Tap the cup to start, the arrows to change cup"},
    {game::kCupLockedText, u"Win the cup before it to open this one"},
    {game::kLockedText, u"Locked"},
    // Race types by number (the guided race's is its menu item above) and
    // what each asks of the player.
    {game::kFirstEventTypeNameText, u"Rally"},
    {game::kFirstEventTypeNameText + 1, u"Time Trial"},
    {game::kFirstEventTypeNameText + 2, u"Coin Rush"},
    {game::kFirstEventTypeNameText + 3, u"Side Swipe"},
    {game::kFirstEventTypeNameText + 4, u"Stop and Go"},
    {game::kFirstEventTypeNameText + 5, u"Hold the Lead"},
    {game::kFirstEventTypeDescriptionText, u"Finish in the top three"},
    {game::kFirstEventTypeDescriptionText + 1, u"Beat the target time"},
    {game::kFirstEventTypeDescriptionText + 2, u"Collect the coins asked for"},
    {game::kFirstEventTypeDescriptionText + 3, u"Rub the rivals' sides to score"},
    {game::kFirstEventTypeDescriptionText + 4, u"Stop and go when told, in time"},
    {game::kFirstEventTypeDescriptionText + 5, u"Hold a high place to score"},
    {game::kFirstEventTypeDescriptionText + 6, u"Follow the guide car"},
    // Race goals: the target time, the points to reach, and the
    // thousands separator of that number.
    {game::kTargetTimeText, u"Target time"},
    {game::kPointsGoalText, u"Points to beat"},
    {game::kThousandsSeparatorText, u","},
    // The event screen's label of the laps of a single race.
    {game::kLapsLabelText, u"Laps"},
};

// The options screen: the sound item in its two states, the reset item,
// and the line under each.
constexpr Text kOptions[] = {
    {game::kSoundOnText, u"Sound: On"},
    {game::kSoundOffText, u"Sound: Off"},
    {game::kResetText, u"Reset Progress"},
    {game::kSoundHelpText, u"Tap to switch music and sound effects"},
    {game::kResetHelpText, u"Start over: every cup, record and car is lost"},
};

// The reference list: a title (even id) and a text (the odd id after it)
// per entry.
constexpr Text kReference[] = {
    {game::kFirstReferenceText, u"Steering"},
    {game::kFirstReferenceText + 1,
     u"Touch the round arrow buttons at the left and right of the screen to steer. Hold one longer "
     u"for a sharper turn."},
    {game::kFirstReferenceText + 2, u"Braking"},
    {game::kFirstReferenceText + 3,
     u"Touch the middle of the screen's bottom edge to brake. Brake before a bend, not in it."},
    {game::kFirstReferenceText + 4, u"Star button"},
    {game::kFirstReferenceText + 5,
     u"The red star button at the bottom left makes the car hop. Gears change by themselves; a hop "
     u"at speed also shifts up early."},
    {game::kFirstReferenceText + 6, u"Nitro"},
    {game::kFirstReferenceText + 7,
     u"Every coin you drive over adds to the counter at the top left. Touch the counter to burn "
     u"them all as nitro; keep it for the straights."},
    {game::kFirstReferenceText + 8, u"Boost pads"},
    {game::kFirstReferenceText + 9, u"Drive over a glowing pad for a short burst of speed."},
    {game::kFirstReferenceText + 10, u"Item boxes"},
    {game::kFirstReferenceText + 11,
     u"Crash through a box to take an item. It shows at the bottom right: touch it there to use "
     u"it."},
    {game::kFirstReferenceText + 12, u"Shield"},
    {game::kFirstReferenceText + 13, u"A shield keeps off one hit from a rival or an obstacle."},
    {game::kFirstReferenceText + 14, u"Mine"},
    {game::kFirstReferenceText + 15,
     u"Drop a mine behind you; a rival who runs into it is thrown into the air."},
    {game::kFirstReferenceText + 16, u"Rocket"},
    {game::kFirstReferenceText + 17, u"A rocket chases the car ahead and throws it into the air."},
    {game::kFirstReferenceText + 18, u"Shockwave"},
    {game::kFirstReferenceText + 19, u"A shockwave slows the rivals and jumbles their steering."},
    {game::kFirstReferenceText + 20, u"Walls and banks"},
    {game::kFirstReferenceText + 21, u"Touching a wall costs speed. Banks hold you in a fast bend."},
    {game::kFirstReferenceText + 22, u"Laps"},
    {game::kFirstReferenceText + 23, u"The counter shows your lap and the laps of the race."},
    {game::kFirstReferenceText + 24, u"Position"},
    {game::kFirstReferenceText + 25, u"Your place in the field shows beside the lap counter."},
    {game::kFirstReferenceText + 26, u"Single Race"},
    {game::kFirstReferenceText + 27,
     u"Any track and any car you have, one to five laps against five rivals. Finish in the top "
     u"three to win. New to racing? Driving School teaches every control in nine short lessons."},
    {game::kFirstReferenceText + 28, u"Time Trial"},
    {game::kFirstReferenceText + 29,
     u"One lap alone against the clock. Beat the target time the event screen shows."},
    {game::kFirstReferenceText + 30, u"Coin Rush and Side Swipe"},
    {game::kFirstReferenceText + 31,
     u"Two challenges: collect the coins and boxes asked for before the flag, or score while you "
     u"rub a rival's side."},
    {game::kFirstReferenceText + 32, u"Stop and Go, Hold the Lead"},
    {game::kFirstReferenceText + 33,
     u"Two more challenges: stop and go when told, against the clock, or score points every second "
     u"for the place you hold."},
    {game::kFirstReferenceText + 34, u"Career"},
    {game::kFirstReferenceText + 35,
     u"Race the three tracks of a cup. Points from each race decide the winner; a place on the "
     u"podium opens the next cup."},
    {game::kFirstReferenceText + 36, u"Unlocking cars"},
    {game::kFirstReferenceText + 37, u"Win a cup to unlock a new car in the garage."},
    {game::kFirstReferenceText + 38, u"Pausing"},
    {game::kFirstReferenceText + 39,
     u"Touch the pause button at the top right to stop the race and see the pause menu."},
    {game::kFirstReferenceText + 40, u"Saving"},
    {game::kFirstReferenceText + 41, u"Your cups, records and cars are saved after every race."},
};

// The text screen's lines, one a line.
constexpr Text kPages[] = {
    {game::kTextPageStartText + 1, u"Vorlax Rally"},
    {game::kTextPageStartText + 2, u" "},
    {game::kTextPageStartText + 3, u"Six tracks across the planet Vorlax:"},
    {game::kTextPageStartText + 4, u"dunes, salt flats, canyons and craters."},
    {game::kTextPageStartText + 5, u" "},
    {game::kTextPageStartText + 6, u"Game design"},
    {game::kTextPageStartText + 7, u"The Brivanta racing team"},
    {game::kTextPageStartText + 8, u" "},
    {game::kTextPageStartText + 9, u"Programming"},
    {game::kTextPageStartText + 10, u"The Brivanta engine crew"},
    {game::kTextPageStartText + 11, u" "},
    {game::kTextPageStartText + 12, u"Cars and tracks"},
    {game::kTextPageStartText + 13, u"The Brivanta art desk"},
    {game::kTextPageStartText + 14, u" "},
    {game::kTextPageStartText + 15, u"Music and sound"},
    {game::kTextPageStartText + 16, u"The Brivanta sound garage"},
    {game::kTextPageStartText + 17, u" "},
    {game::kTextPageStartText + 18, u"Testing"},
    {game::kTextPageStartText + 19, u"Every driver who ever"},
    {game::kTextPageStartText + 20, u"took a dune too fast"},
    {game::kTextPageStartText + 21, u" "},
    {game::kTextPageStartText + 22, u"Thanks for racing!"},
    {game::kTextPageStartText + 23, u"The tracks"},
    {game::kFirstTrackNameText, u"Dune Loop"},
    {game::kFirstTrackNameText + 1, u"Glass Canyon"},
    {game::kFirstTrackNameText + 2, u"Salt Flats"},
    {game::kFirstTrackNameText + 3, u"Oasis Ridge"},
    {game::kFirstTrackNameText + 4, u"Storm Mesa"},
    {game::kFirstTrackNameText + 5, u"Crater Rim"},
    {game::kTextPageStartText + 30, u" "},
    {game::kTextPageStartText + 31, u"The racing rules"},
    {game::kTextPageStartText + 32, u" "},
    {game::kTextPageStartText + 33, u"Stay on the road,"},
    {game::kTextPageStartText + 34, u"take every box you can,"},
    {game::kTextPageStartText + 35, u"keep the nitro for the straights"},
    {game::kTextPageStartText + 36, u" "},
    {game::kTextPageStartText + 37, u"and never lift in the last bend."},
    {game::kTextPageStartText + 38, u" "},
    {game::kTextPageStartText + 39, u"Vorlax Rally is a work of fiction."},
    {game::kTextPageStartText + 40, u" "},
    {game::kTextPageStartText + 41, u"Brivanta"},
    {game::kTextPageStartText + 42, u" "},
    {game::kTextPageStartText + 43, u"Touch the screen to go back."},
    {game::kTextPageStartText + 44, u" "},
    // The racer list's gauges and its note on a locked car.
    {game::kFirstGaugeLabelText, u"Top Speed"},
    {game::kFirstGaugeLabelText + 1, u"Acceleration"},
    {game::kFirstGaugeLabelText + 2, u"Handling"},
    {game::kLockedRacerText, u"Locked: win races to unlock"},
};

// Comments on the player's choice of car, and the loading screen's tips.
constexpr Text kComments[] = {
    {game::kFirstCommentText, u"Good choice: that one corners like it is on rails."},
    {game::kFirstCommentText + 1, u"Fast on the straights; mind the bends."},
    {game::kFirstCommentText + 2, u"Heavy, but nothing pushes it around."},
    {game::kFirstCommentText + 3, u"Light and quick off the line."},
    {game::kFirstCommentText + 4, u"Keep your nitro for the last straight."},
    {game::kFirstCommentText + 5, u"Item boxes sit on the racing line."},
    {game::kFirstCommentText + 6, u"A clean lap beats a fast crash."},
};

// The racers' names (text kFirstRacerNameText + racer id: the player's eight cars, then the
// six computer drivers), read while the race's cars are made.
constexpr Text kRacers[] = {
    {game::kFirstRacerNameText + 0, u"Sandpiper"},  {game::kFirstRacerNameText + 1, u"Kestrel"},
    {game::kFirstRacerNameText + 2, u"Ironback"},   {game::kFirstRacerNameText + 3, u"Wisp"},
    {game::kFirstRacerNameText + 4, u"Goliath"},    {game::kFirstRacerNameText + 5, u"Marauder"},
    {game::kFirstRacerNameText + 6, u"Scarab"},     {game::kFirstRacerNameText + 7, u"Tempest"},
    {game::kFirstRacerNameText + 8, u"Rook Hale"},  {game::kFirstRacerNameText + 9, u"Mira Sol"},
    {game::kFirstRacerNameText + 10, u"Dax Verro"}, {game::kFirstRacerNameText + 11, u"Nell Ashby"},
    {game::kFirstRacerNameText + 12, u"Ty Corran"}, {game::kFirstRacerNameText + 13, u"Juno Pike"},
};

// What the race draws once its own table is in: the pause menu and its
// questions, help and options, the head-up display, the item names, the
// results and the after-race menu.
constexpr Text kRace[] = {
    // Pause menu. Its title has the id of the left soft key's label; the
    // race draws that label only in the guided race, the title in every
    // race.
    {game::kPauseTitleText, u"Paused"},
    {game::kRaceHelpItemText, u"Help"},
    {game::kQuitRaceItemText, u"Quit Race"},
    {game::kExitGameText, u"Exit Game"},
    {game::kSoundOptionText, u"Sound"},
    {game::kVibrationOptionText, u"Vibration"},
    // What the pause menu's sound item adds to its label, sound on and off.
    {game::kSoundOnSuffixText, u": On"},
    {game::kSoundOffSuffixText, u": Off"},
    // Questions over the race: quitting (a title and a line), leaving the
    // game (that line for title), restarting and retrying after a lost race.
    {game::kQuitRaceTitleText, u"Quit this race?"},
    {game::kRaceAreYouSureText, u"Are you sure?"},
    {game::kRetryTitleText, u"Race again?"},
    {game::kRaceHelpTitleText, u"How to race"},
    {game::kRaceHelpText,
     u"Steer with the round arrow buttons at the sides; touch the middle of the bottom edge to "
     u"brake. The star button makes the car hop. Touch the coin counter at the top left to burn "
     u"your coins as nitro."},
    // Head-up display and results.
    {game::kLapText, u"Lap"},
    {game::kCollectedText, u"Coins"},
    {game::kBestTimeText, u"Best"},
    {game::kClockText, u"Time"},
    {game::kNumberText, u"+"},
    {game::kScoreText, u"Score"},
    {game::kContinueText, u"Tap to continue"},
    {game::kPenaltiesText, u"Penalties"},
    {game::kResultsTitleText, u"Results"},
    // The guided race: its explanation before the start, what it says each
    // time a step is done, and what each of its nine lessons asks. The last
    // lesson also shows its number, 9, big at the top left: its line names
    // it.
    {game::kGuideText,
     u"Driving School: nine short lessons on the Desert Sprint. The line at the top says what each "
     u"one asks; do it and the next follows. The guide car joins you on the way."},
    {game::kGuideRunningText, u"Well done!"},
    {game::kFirstGuideStepText, u"Lesson 1: touch the left arrow to steer left"},
    {game::kFirstGuideStepText + 1, u"Lesson 2: touch the right arrow to steer right"},
    {game::kFirstGuideStepText + 2, u"Lesson 3: hold Brake until the car stops"},
    {game::kFirstGuideStepText + 3, u"Lesson 4: touch the star button to hop"},
    {game::kFirstGuideStepText + 4, u"Lesson 5: drive through an item box"},
    {game::kFirstGuideStepText + 5, u"Lesson 6: touch the rocket to fire it at the guide car"},
    {game::kFirstGuideStepText + 6, u"Lesson 7: hold the rocket to aim it back at the guide car"},
    {game::kFirstGuideStepText + 7, u"Lesson 8: drive over ten coins"},
    {game::kFirstGuideStepText + 8, u"Lesson 9, the last: jump the ramp, catch a ten-coin"},
    // The guided race's brake hint.
    {game::kGuideBrakeText, u"Brake"},
    {game::kSeparatorText, u","},
    // The after-race menu and its answers.
    {game::kNextRaceTitleText, u"Race over"},
    {game::kNextRaceText, u"Next Race"},
    {game::kRetryText, u"Retry"},
    {game::kLeaveText, u"Leave"},
};

// The item names by item number, from the one list the item icons are
// painted from.
constexpr auto kItemNames = [] {
    std::array<Text, kDemoItemCount> names{};
    for (int item = 0; item < kDemoItemCount; ++item)
        names[static_cast<std::size_t>(item)] = {game::kFirstItemNameText + item,
                                                 kDemoItemNames[static_cast<std::size_t>(item)]};
    return names;
}();

std::vector<std::u16string> table(std::initializer_list<std::span<const Text>> groups) {
    std::vector<std::u16string> texts;
    for (std::span<const Text> group : groups) {
        for (const auto& [id, text] : group) {
            if (static_cast<std::size_t>(id) >= texts.size())
                texts.resize(static_cast<std::size_t>(id) + 1);
            texts[static_cast<std::size_t>(id)] = text;
        }
    }
    return texts;
}

} // namespace

std::vector<std::u16string> demoTexts(int entry) {
    switch (entry) {
    case kStartTexts:
        return table({kSoftKeys, kFirstTableLabels, kStart});
    case kLoadingTexts:
        return table({kLoading});
    case kMenuTexts:
        return table({kSoftKeys, kAnswers, kMenus, kOptions, kReference, kPages, kComments, kRacers});
    case kRaceTexts:
        return table({kSoftKeys, kAnswers, kRace, kItemNames});
    default:
        return {};
    }
}

void produceTextPack(ProgramFolder& folder) {
    std::vector<datakit::Bytes> entries;
    for (int entry = 0; entry < kTextEntryCount; ++entry)
        entries.push_back(datakit::packEntry(0, datakit::writeTextTable(demoTexts(entry))));
    for (datakit::ArchiveEntry& file :
         datakit::packArchiveEntries(kTextPackFile, kPackPartSeparatorText, datakit::writePack(entries)))
        folder.archive.push_back(std::move(file));
}

} // namespace mkdata
