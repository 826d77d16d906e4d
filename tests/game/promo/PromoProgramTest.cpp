// More Games as a player meets it: the real program on the demo set, from
// the main menu into the promotion screen, every page reached by tapping the
// right page arrow where the frame drew it, and out by the drawn back key; a
// page's link chosen and the Internet question answered yes, then no, each
// time back on the page, which still answers, played by `vorlax` from a
// script.

#include "game/promo/PromoScreenStatics.h"
#include "game/promo/PromoStatics.h"
#include "host/headless/HeadlessScript.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/DemoSet.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/mkdata/DemoSet.h"
#include "tools/tour/Tour.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using game::State;
using namespace tour::steps;

// The promotion screen's own images: the right page arrow (lit, unlit) and
// the back key's frame (unpressed, pressed).
constexpr std::int32_t kRightArrowImages[] = {6, 7};
constexpr std::int32_t kBackKeyImages[] = {12, 13};

std::function<bool(const tour::Frame&, tour::Player&, std::string&)>
tapImage(std::span<const std::int32_t> images, const char* name) {
    return tapPromoImage(std::vector<std::int32_t>(images.begin(), images.end()), name);
}

bool browsing(const tour::Frame& frame) {
    return frame.state == State::Promotion && frame.stateTime > 1500 &&
           game::promoScreenStatics().s_state.load() == static_cast<std::int32_t>(game::PromoState::Browsing);
}

TEST(PromoProgram, EveryPageIsReachedByTheDrawnArrowAndTheDrawnBackKeyLeaves) {
    testing_support::TemporaryFolder root("vorlax-promo-program");
    const std::filesystem::path demo = root.path() / "demo";
    ASSERT_TRUE(mkdata::writeProgramFolder(testing_support::demoSet(), demo).ok());
    std::vector<std::int32_t> pages;
    std::int32_t available = -1;
    std::vector<tour::Step> steps = {
        step("the sound question", inState(State::SoundQuestion), press(tour::SoftKey::Left)),
        step("the title", inState(State::Title), tapAt(320, 240)),
        step("the main menu", showing(State::MainMenu, u"More Games", 900), tapText(u"More Games")),
        step("the notice", inState(State::PromotionNotice), tapAt(320, 240)),
    };
    // One step per page and one more, which finds the first page again.
    const std::size_t kMostPages = 12;
    for (std::size_t i = 0; i <= kMostPages; ++i)
        steps.push_back(step("a page and its right arrow", browsing,
                             [&](const tour::Frame& frame, tour::Player& player, std::string& problem) {
                                 available = game::promoStatics().s_availablePageCount;
                                 pages.push_back(game::promoScreenStatics().s_page);
                                 if (pages.size() > static_cast<std::size_t>(available))
                                     return true;
                                 return tapImage(kRightArrowImages, "right page arrow")(frame, player,
                                                                                        problem);
                             }));
    steps.push_back(step("the first page again", browsing, tapImage(kBackKeyImages, "back key")));
    steps.push_back(step("the main menu again", inState(State::MainMenu), nothing()));
    const tour::TourResult result = tour::runTour(demo, steps);
    EXPECT_TRUE(result.finished) << result.problem;
    ASSERT_GE(available, 2);
    ASSERT_GT(pages.size(), static_cast<std::size_t>(available));
    // Each tap showed a page not seen yet, until the arrow came round to the
    // first.
    const std::vector<std::int32_t> round(pages.begin(), pages.begin() + available);
    EXPECT_EQ(std::set<std::int32_t>(round.begin(), round.end()).size(), round.size());
    EXPECT_EQ(pages[static_cast<std::size_t>(available)], pages.front());
}

// The steps from the start to the first page of More Games.
std::vector<tour::Step> toMoreGames() {
    return {
        step("the sound question", inState(State::SoundQuestion), press(tour::SoftKey::Left)),
        step("the title", inState(State::Title), tapAt(320, 240)),
        step("the main menu", showing(State::MainMenu, u"More Games", 900), tapText(u"More Games")),
        step("the notice", inState(State::PromotionNotice), tapAt(320, 240)),
    };
}

// The walk written as the script `vorlax --headless --script` plays: each
// input 1 ms after the present it followed, as the run command's demo is
// written, with `answers` for the questions.
std::string scriptOf(const tour::TourResult& walk, const std::string& answers) {
    std::string text = "seed 1\n" + answers + "0 activate\n0 focus-gained\n";
    for (const tour::GivenInput& input : walk.inputs) {
        auto event = host::formatEvent(input.event);
        if (event)
            text += std::to_string(input.time + 1) + ' ' + event.value() + '\n';
    }
    return text;
}

// A page's link chosen twice: the question comes each time, the player
// answers yes (the browser gets the page's address) and then no, and each
// time the game comes back to the page, where the link answers again and the
// drawn back key leaves for the main menu; the run ends normally. Walked by
// what the screen shows, then played from its script by the program itself.
TEST(PromoProgram, AChosenLinkAnsweredYesThenNoComesBackToThePageAndBackLeaves) {
    testing_support::TemporaryFolder root("vorlax-promo-link");
    const std::filesystem::path demo = root.path() / "demo";
    ASSERT_TRUE(mkdata::writeProgramFolder(testing_support::demoSet(), demo).ok());
    bool chosen = false;
    // The page again once the link was chosen and the question answered.
    auto backOnThePage = [&chosen](const tour::Frame& frame) {
        chosen = chosen || game::promoScreenStatics().s_state.load() ==
                               static_cast<std::int32_t>(game::PromoState::Choosing);
        return chosen && browsing(frame);
    };
    auto chooseTheLink = [&chosen](const tour::Frame& frame, tour::Player& player, std::string& problem) {
        chosen = false;
        return tapText(u"GET IT")(frame, player, problem);
    };
    std::vector<tour::Step> steps = toMoreGames();
    steps.push_back(step("the first page's link", showing(State::Promotion, u"GET IT", 1500), chooseTheLink));
    steps.push_back(step("the page after the first answer", backOnThePage, chooseTheLink));
    steps.push_back(
        step("the page after the second answer", backOnThePage, tapImage(kBackKeyImages, "back key")));
    steps.push_back(step("the main menu again", inState(State::MainMenu), nothing()));
    const tour::TourResult walk = tour::runTour(demo, steps);
    ASSERT_TRUE(walk.finished) << walk.problem;

    const std::filesystem::path script = root.path() / "link.script";
    const std::filesystem::path log = root.path() / "link.log";
    std::ofstream(script) << scriptOf(walk, "answer yes\nanswer no\n");
    const std::string command = std::string("'") + VORLAX_PROGRAM + "' --headless --script '" +
                                script.string() + "' --log '" + log.string() + "' '" + demo.string() + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    std::ifstream lines(log);
    std::vector<std::string> answers;
    std::vector<std::string> opened;
    std::vector<State> states;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("host: asked "))
            answers.push_back(line.substr(line.rfind(' ') + 1));
        if (line.starts_with("host: the browser is given "))
            opened.push_back(line.substr(line.rfind(' ') + 1));
        const std::size_t arrow = line.find(" -> ");
        if (line.starts_with("state ") && arrow != std::string::npos)
            states.push_back(game::stateFromNumber(std::stoi(line.substr(arrow + 4))));
    }
    EXPECT_EQ(answers, (std::vector<std::string>{"yes", "no"}));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].starts_with("https://offers.vorlax.example/dune-rally")) << opened[0];
    ASSERT_GE(states.size(), 2u);
    EXPECT_EQ(states[states.size() - 2], State::Promotion);
    EXPECT_EQ(states.back(), State::MainMenu);
}

} // namespace
