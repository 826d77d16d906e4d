// The help as a player reads it: the real program on the demo set, its play
// and challenge menus looked at for the modes they offer, then every page of
// the main menu's Help turned by its drawn arrow. The help names each mode
// the menus offer and sends the player to no key: the phone's keys beyond
// the two soft keys never reach the game, every control is on the screen.
// The About screen's footer carries none of the main menu's help lines.

#include "game/framework/MenuFrames.h"
#include "game/framework/SpriteSlots.h"
#include "game/frontend/ListScreens.h"
#include "tests/support/DemoSet.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/mkdata/DemoSet.h"
#include "tools/tour/Tour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

namespace {

using game::State;
using namespace tour::steps;

using Texts = std::set<std::u16string>;

// Acts: keeps every text drawn in the state so far in `into`, then `act`.
std::function<bool(const tour::Frame&, tour::Player&, std::string&)>
keepTexts(std::shared_ptr<Texts> into,
          std::function<bool(const tour::Frame&, tour::Player&, std::string&)> act) {
    return [into, act](const tour::Frame& frame, tour::Player& player, std::string& problem) {
        for (const game::DrawRecord& draw : frame.draws)
            if (draw.call == game::DrawCall::DrawText && !draw.text.empty())
                into->insert(draw.text);
        return act(frame, player, problem);
    };
}

std::string narrow(std::u16string_view text) {
    return std::string(text.begin(), text.end());
}

std::u16string lower(std::u16string text) {
    for (char16_t& c : text)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return text;
}

TEST(HelpProgram, TheHelpNamesEveryModeTheMenusOfferAndSendsThePlayerToNoKey) {
    testing_support::TemporaryFolder folder("vorlax-help");
    ASSERT_TRUE(mkdata::writeProgramFolder(testing_support::demoSet(), folder).ok());
    auto playMenu = std::make_shared<Texts>();
    auto challenges = std::make_shared<Texts>();
    auto help = std::make_shared<Texts>();

    std::vector<tour::Step> steps = {
        step("the sound question", inState(State::SoundQuestion), press(tour::SoftKey::Left)),
        step("the title", inState(State::Title), tapAt(320, 240)),
        step("the main menu", inState(State::MainMenu), tapText(u"Play")),
        step("new here?", inState(State::StartQuestion, 600), tapText(u"No")),
        step("the play menu", inState(State::RaceMenu), keepTexts(playMenu, tapText(u"Challenges"))),
        step("the challenges", inState(State::ModeMenu), keepTexts(challenges, press(tour::SoftKey::Right))),
        step("the play menu again", inState(State::RaceMenu), press(tour::SoftKey::Right)),
        step("the main menu again", inState(State::MainMenu), tapText(u"Help")),
    };
    for (std::int32_t page = 0; page < game::kReferenceEntryCount; ++page)
        steps.push_back(
            step("help page " + std::to_string(page + 1), inState(State::ReferenceList, 300),
                 keepTexts(help, tour::steps::tapFrame(game::kMenuArrowSprite, game::kRightArrowFrame))));
    const tour::TourResult run = tour::runTour(folder, steps);
    ASSERT_TRUE(run.finished) << run.problem;

    std::u16string all;
    for (const std::u16string& text : *help)
        all += text + u" ";
    // The modes: the play menu's items but the one that opens the
    // challenges, and the challenges' items.
    for (const char16_t* mode : {u"Career", u"Single Race", u"Time Trial", u"Driving School", u"Coin Rush",
                                 u"Side Swipe", u"Stop and Go", u"Hold the Lead"}) {
        EXPECT_TRUE(playMenu->count(mode) || challenges->count(mode))
            << narrow(mode) << " is not among the menus' items";
        EXPECT_NE(all.find(mode), std::u16string::npos) << "the help never names " << narrow(mode);
    }
    EXPECT_EQ(lower(all).find(u"key"), std::u16string::npos) << "the help names a key: " << narrow(all);
}

TEST(HelpProgram, TheAboutScreensFooterShowsNoLineOfTheMainMenu) {
    testing_support::TemporaryFolder folder("vorlax-about");
    ASSERT_TRUE(mkdata::writeProgramFolder(testing_support::demoSet(), folder).ok());
    // The main menu's help line: the long texts drawn in its footer bar, as
    // many as the items it was seen on.
    constexpr std::int32_t kFooterTop = 440, kLineWidth = 150;
    auto mainLines = std::make_shared<Texts>();
    auto about = std::make_shared<Texts>();
    const auto footerLines = [mainLines](const tour::Frame& frame, tour::Player&, std::string&) {
        for (const game::DrawRecord& draw : frame.draws)
            if (draw.call == game::DrawCall::DrawText && draw.box[1] >= kFooterTop &&
                draw.box[2] > kLineWidth)
                mainLines->insert(draw.text);
        return true;
    };
    std::vector<tour::Step> steps = {
        step("the sound question", inState(State::SoundQuestion), press(tour::SoftKey::Left)),
        step("the title", inState(State::Title), tapAt(320, 240)),
        step("the main menu's line", inState(State::MainMenu, 3000), footerLines),
        step("the main menu: About", inState(State::MainMenu), tapText(u"About")),
        step("the About screen", inState(State::TextScreen, 3000), press(tour::SoftKey::Right)),
        step("the main menu again", inState(State::MainMenu, 3000), footerLines),
    };
    // What the About screen shows: each of its frames but the one it is
    // entered in, where the menu's last paint comes before the page's, which
    // covers the whole screen.
    steps[4].during = [about](const tour::Frame& frame, tour::Player&) {
        if (frame.state != State::TextScreen || frame.stateTime == 0)
            return;
        for (const game::DrawRecord& draw : frame.frameDraws)
            if (draw.call == game::DrawCall::DrawText && !draw.text.empty())
                about->insert(draw.text);
    };
    const tour::TourResult run = tour::runTour(folder, steps);
    ASSERT_TRUE(run.finished) << run.problem;
    ASSERT_FALSE(mainLines->empty()) << "the main menu shows its help line";
    for (const std::u16string& line : *mainLines)
        EXPECT_EQ(about->count(line), 0u) << "the About screen shows \"" << narrow(line) << "\"";
}

} // namespace
