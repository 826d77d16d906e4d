#pragma once

// The game's texts by id: every text the game, tools/mkdata (which writes
// the text pack) and tools/datacheck (which measures it) ask for, named once
// by what it says.
//
// The text pack holds four tables (game/data/TextPacks.h): the start-up
// table, read before anything else, the loading screen's, the front end's
// and the race's. The front end and the race never have their tables in at
// the same time, so an id means a text of the table that is loaded: the same
// number has a name in each table it is used in, declared in that table's
// section. The soft-key labels and the question answers sit at the same ids
// in every table that shows them.
//
// A run of texts read by position (the first id plus an index) is named by
// its first id and the length of the run where the game needs it.
//
// A plain enum with a fixed type, as the sprite slots are: ids are
// `int32_t` throughout, kept in int arrays (menus, questions) and offset by
// data (a racer's or a track's name, an event type).

#include <cstdint>

namespace game {

enum TextId : std::int32_t {
    // Every table the soft keys are drawn from: their labels, in the order
    // the soft-key label indices give them (1, 0, 2, 5).
    kSelectKeyText = 0,
    kContinueKeyText = 1,
    kBackKeyText = 2,
    kRestartKeyText = 5,
    // Every table with questions (the front end's and the race's).
    kYesText = 11,
    kNoText = 12,

    // The start-up table: the fourth soft key there skips the flyover and
    // leaves the guided race; the splash's two lines.
    kSkipKeyText = 5,
    kSplashFirstText = 9,
    kSplashSecondText = 10,

    // The loading screen's table: its title, the tip under the bar and the
    // prompt once a race is loaded.
    kLoadingTitleText = 0,
    kLoadingTipText = 1,
    kLoadingPromptText = 2,

    // The front end's table.
    // The sound question at the start and the prompt of the title and the
    // notices.
    kSoundQuestionText = 9,
    kPromptText = 22,
    // Screen titles and questions. `kAreYouSureText` titles both the reset
    // and the exit question; the reset question's header says what is lost.
    kOptionsTitleText = 16,
    kExitPageText = 24,
    kAreYouSureText = 25,
    kFirstRaceQuestionText = 26,
    kMainMenuTitleText = 27,
    kEventChoiceTitleText = 31,
    kCarChoiceTitleText = 32,
    kCareerTitleText = 46,
    kResetHeaderText = 270,
    // The one-off guided event's title on its loading screen.
    kGuidedEventTitleText = 59,
    // The championship's title, also a custom event's.
    kChampionshipText = 199,
    // The main menu's items and the line under each.
    kPlayItemText = 150,
    kMoreGamesItemText = 35,
    kOptionsItemText = 33,
    kHelpItemText = 34,
    kAboutItemText = 82,
    kExitItemText = 41,
    kPlayLineText = 158,
    kMoreGamesLineText = 160,
    kOptionsLineText = 268,
    kHelpLineText = 162,
    kAboutLineText = 163,
    kExitLineText = 164,
    // The challenges' menu, in the order of their game modes, and the line
    // under each.
    kCoinRushItemText = 194,
    kSideSwipeItemText = 195,
    kStopAndGoItemText = 196,
    kHoldTheLeadItemText = 198,
    kCoinRushLineText = 170,
    kSideSwipeLineText = 171,
    kStopAndGoLineText = 172,
    kHoldTheLeadLineText = 173,
    // The race menu: the career's cups, a single race, a time trial, the
    // challenges and the guided race, and the line under each.
    kCareerItemText = 197,
    kSingleRaceItemText = 30,
    kTimeTrialItemText = 193,
    kChallengesItemText = 192,
    kGuidedRaceItemText = 157,
    kCareerLineText = 166,
    kSingleRaceLineText = 165,
    kTimeTrialLineText = 167,
    kChallengesLineText = 168,
    kGuidedRaceLineText = 169,
    // The career's cups by number (the fourth is reached from the
    // championship screen) and the tracks each runs.
    kFirstCupNameText = 47,
    kFirstCupTracksText = 68,
    // The event types' names (`kGuidedRaceItemText` is the guided race's) and
    // what each asks of the player, by event type.
    kFirstEventTypeNameText = 151,
    kFirstEventTypeDescriptionText = 177,
    // The race goals: the target time, the points to reach and the
    // thousands separator of that number; the first is also the label the
    // loading screen draws over a race's goal.
    kTargetTimeText = 174,
    kPointsGoalText = 175,
    kThousandsSeparatorText = 176,
    // The word for a locked event.
    kLockedText = 200,
    // The cup's end: its heading and the line for first, second, third and
    // any other place.
    kRewardHeadText = 204,
    kFirstRewardText = 205,
    // What a reward unlocked: a new car's name stands between the first
    // two; the third says cups or events were opened.
    kNewCarText = 42,
    kNewCarTailText = 43,
    kNewlyOpenText = 44,
    // The championship screen's goal, instruction and the line on a cup
    // still locked.
    kCupGoalText = 209,
    kCupInstructionText = 210,
    kCupLockedText = 211,
    // The notice before the promotion screen and after a race that could
    // not be loaded.
    kPromotionNoticeText = 186,
    kRaceLoadFailedText = 305,
    // The options screen: the sound item in its two states, the reset item,
    // and the line under each.
    kSoundOnText = 300,
    kSoundOffText = 301,
    kResetText = 302,
    kSoundHelpText = 303,
    kResetHelpText = 304,
    // The event screen's label of a single race's laps.
    kLapsLabelText = 306,
    // The reference list: a title and the text after it, per entry.
    kFirstReferenceText = 104,
    // The text screen's lines, scrolling from the one after
    // `kTextPageStartText` up to the one before `kTextPageEndText`; the
    // tracks' names are lines of it too.
    kTextPageStartText = 215,
    kTextPageEndText = 260,
    kFirstTrackNameText = 239,
    // The comments on the player's choice of car, the first
    // `kTipTextCount` also the loading screen's tips.
    kFirstCommentText = 261,
    // The racers' names by racer id: the player's eight cars, then the six
    // computer drivers.
    kFirstRacerNameText = 271,
    // The racer list's gauge labels and its note on a locked car.
    kFirstGaugeLabelText = 285,
    kLockedRacerText = 288,
    // The promotion screen's line while it loads.
    kPromotionLoadingText = 149,

    // The race's table.
    // The pause menu: its title (at the left soft key's id: the race draws
    // that label only in the guided race), the options' title, help, quit
    // and exit items, the sound and vibration options and what the sound
    // item adds to its label, on and off.
    kPauseTitleText = 0,
    kRaceOptionsTitleText = 2,
    kRaceHelpItemText = 3,
    kQuitRaceItemText = 6,
    kExitGameText = 8,
    kSoundOptionText = 59,
    kVibrationOptionText = 60,
    kSoundOnSuffixText = 63,
    kSoundOffSuffixText = 64,
    // Questions over the race: quitting (title and line), leaving the game,
    // racing again; the help's title and text.
    kQuitRaceTitleText = 7,
    kRaceAreYouSureText = 14,
    kRetryTitleText = 15,
    kRaceHelpTitleText = 62,
    kRaceHelpText = 25,
    // The head-up display and the results.
    kLapText = 30,
    kCollectedText = 45,
    kBestTimeText = 46,
    kClockText = 47,
    kNumberText = 48,
    kScoreText = 49,
    kContinueText = 50,
    // Stop-and-go's results: the line of the penalties its clock holds.
    kPenaltiesText = 51,
    kResultsTitleText = 54,
    // The guided race: its explanation before the start, its praise for a
    // step done, its brake hint and the separator of its counts; from
    // `kFirstGuideStepText` by step, what each step that waits for the
    // player asks of them.
    kGuideBrakeText = 77,
    kGuideText = 79,
    kGuideRunningText = 80,
    kSeparatorText = 81,
    kFirstGuideStepText = 95,
    // The items' names by item number.
    kFirstItemNameText = 82,
    // The after-race menu: its title and answers.
    kNextRaceTitleText = 91,
    kNextRaceText = 92,
    kRetryText = 93,
    kLeaveText = 94,
};

// The lengths of the runs above that are read by position.
inline constexpr std::int32_t kEventTypeTextCount = 7;
inline constexpr std::int32_t kReferenceEntryCount = 21;
inline constexpr std::int32_t kCommentTextCount = 8;
inline constexpr std::int32_t kTipTextCount = 7;
inline constexpr std::int32_t kItemNameCount = 9;
inline constexpr std::int32_t kGuideStepTextCount = 9;

} // namespace game
