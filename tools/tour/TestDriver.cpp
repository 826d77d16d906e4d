#include "tools/tour/TestDriver.h"

#include "game/framework/HudFrames.h"
#include "game/framework/MenuFrames.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/framework/SpriteSlots.h"
#include "game/framework/States.h"
#include "game/framework/Touch.h"
#include "game/race/data/RacerData.h"
#include "game/race/data/TrackData.h"
#include "game/race/data/TriggerCodeLayout.h"
#include "game/race/sim/RaceFrame.h"
#include "game/race/sim/StartSequence.h"
#include "game/race/sim/TrackTriggers.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/cEntity.h"
#include "game/race/view/ViewPass.h"

#include <memory>

namespace tour {

namespace {

// How far ahead the driver looks for the moving gate, in segments: far
// enough to reach the road's side before the gate at racing speed.
constexpr std::int32_t kGateLookAhead = 8;
// The room the driver leaves between its car and the gate's farthest reach.
constexpr std::int32_t kGateClearance = 100;

// Whether a gate the race still shows (not yet passed on its segment, and
// only in the lap races, as the race draws and runs it) stands on `segment`;
// its lateral position goes to `x`.
bool gateOn(std::int32_t segment, std::int32_t& x) {
    const game::TriggerStatics& gate = game::triggerStatics();
    if (gate.s_movingObjectId < 0 || game::stateStatics().s_gameMode != game::GameMode::LapRace)
        return false;
    const rt::ByteArray* done = gate.s_gateDone;
    if (done && segment < done->length() && rt::ByteArray::get(done, segment) == 1)
        return false;
    for (std::int32_t j = 0; j < game::trackStatics().s_triggersPerSegment; ++j) {
        const std::int32_t c = game::triggerCodeAt(segment, j);
        if (game::triggerKind(c) == game::kTriggerBox && game::triggerNumber(c) == gate.s_movingObjectId) {
            x = game::movingObjectX(game::movingGateKind(c));
            return true;
        }
    }
    return false;
}

// How far ahead the driver watches for a car in its way (track units), and
// the room it leaves beside one.
constexpr std::int32_t kCarLookAhead = 2048;
constexpr std::int32_t kCarClearance = 60;

// The nearest car within `kCarLookAhead` ahead that overlaps the road's
// width from `lateral`, or null.
const game::cEntity* carInTheWay(const game::cEntity* car, std::int32_t lateral) {
    const game::cEntity* nearest = nullptr;
    std::int32_t nearestGap = kCarLookAhead;
    const std::int32_t segments = game::trackStatics().s_segmentCount;
    for (std::int32_t i = 0; i < game::racerCount(); ++i) {
        const game::cEntity* other = game::racerAt(i);
        if (!other || other == car || !other->m_active || segments <= 0)
            continue;
        const std::int32_t ahead = ((other->m_segment - car->m_segment) % segments + segments) % segments;
        const std::int32_t gap = ahead * 1024 + other->m_segmentPos - car->m_segmentPos;
        const std::int32_t reach = game::leftExtent(car) + game::rightExtent(other) + kCarClearance;
        if (gap > 0 && gap < nearestGap && other->m_lateral - lateral < reach &&
            lateral - other->m_lateral < reach) {
            nearest = other;
            nearestGap = gap;
        }
    }
    return nearest;
}

// Where across the road the driver aims: the centre line, but with the
// gate ahead beside the widest the gate sweeps (it bounces off the outer
// lanes), on the side the car is already on, or away from the gate when
// the car is on the centre line; and, for a driver that keeps clear of
// cars, beside a car in its way, on the side with the more road.
enum class Cars { Ignored, KeptClearOf };
std::int32_t wantedLateral(const game::cEntity* car, Cars cars) {
    const game::TrackStatics& t = game::trackStatics();
    for (std::int32_t k = 0; k <= kGateLookAhead; ++k) {
        std::int32_t x = 0;
        if (!gateOn(game::wrapSegment(car->m_segment + k), x))
            continue;
        const std::int32_t sweep = t.s_roadHalfWidth - t.s_laneWidth + game::kGateHalfWidth;
        const std::int32_t side = car->m_lateral != 0 ? car->m_lateral : -x;
        return side < 0 ? -(sweep + game::rightExtent(car) + kGateClearance)
                        : sweep + game::leftExtent(car) + kGateClearance;
    }
    const game::cEntity* other = cars == Cars::KeptClearOf ? carInTheWay(car, 0) : nullptr;
    if (!other)
        return 0;
    const std::int32_t reach = game::leftExtent(car) + game::rightExtent(other) + kCarClearance;
    return other->m_lateral > 0 ? other->m_lateral - reach : other->m_lateral + reach;
}

// The heading (2048 to the circle) the driver wants, from the car's place
// across the road and the bends ahead: towards the lateral it aims for
// over about three segments (a heading h moves the car about 3h units
// across a segment), leaning into the bends against the drift that carries
// a car outward. Bounded to 15 degrees, below the 20 at which the steering
// slow-down starts.
std::int32_t wantedHeading(const game::cEntity* car, Cars cars) {
    std::int32_t ahead = 0;
    for (std::int32_t k = 0; k < 3; ++k)
        ahead += game::segmentCurveAt(car->m_segment + k);
    std::int32_t want = (wantedLateral(car, cars) - car->m_lateral) / 10 - ahead;
    constexpr std::int32_t kMost = 85;
    return want > kMost ? kMost : (want < -kMost ? -kMost : want);
}

// Below this difference of headings the driver lets go.
constexpr std::int32_t kDeadBand = 8;

// The stop-and-go lights' frames that ask the car to stop.
constexpr std::int32_t kSlowLight = 1;
constexpr std::int32_t kStopLight = 2;

// The stop-and-go light this frame shows (its frame of `kStopGoSprite`:
// 0 go, 1 slow, 2 stop), or -1 where the race shows none.
std::int32_t lightShown(const Frame& frame) {
    const rt::Object* lights = game::spriteAt(game::kStopGoSprite);
    for (const game::DrawRecord& draw : frame.frameDraws)
        if (lights && draw.call == game::DrawCall::PaintFrame && draw.depth == 0 && draw.subject == lights)
            return draw.args[0];
    return -1;
}

// The brake key this race frame draws (a soft key's frame at the bottom
// edge), or null.
const game::DrawRecord* brakeKeyShown(const Frame& frame) {
    const rt::Object* keys = game::spriteAt(game::kMenuItemSprite);
    for (const game::DrawRecord& draw : frame.frameDraws)
        if (keys && draw.call == game::DrawCall::PaintFrame && draw.depth == 0 && draw.subject == keys &&
            (draw.args[0] == game::kSoftKeyFrame || draw.args[0] == game::kSoftKeyFrameOff))
            return &draw;
    return nullptr;
}

} // namespace

std::string finishingOrder() {
    const std::int32_t count = game::racerCount();
    std::string order;
    for (std::int32_t place = 0; place < count; ++place)
        for (std::int32_t i = 0; i < count; ++i)
            if (const game::cEntity* car = game::racerAt(i); car && car->m_racePosition == place)
                order += (order.empty() ? "" : " ") + (car == game::racerStatics().s_playerCar
                                                           ? std::string("P")
                                                           : std::to_string(car->m_carType));
    return order;
}

std::function<void(const Frame&, Player&)> driveToCentre() {
    return [](const Frame& frame, Player& player) {
        const game::cEntity* car = game::racerStatics().s_playerCar;
        if (frame.state != game::State::Race || !car || game::raceStatics().s_raceFinished ||
            game::startSequenceStatics().s_startPhaseTimer > 0) {
            player.letGo();
            return;
        }
        // At a stop-and-go light that says slow or stop the thumb goes to
        // the brake key and stays there until the light says go: a car
        // still moving when the light turns to stop pays a penalty.
        if (const std::int32_t light = lightShown(frame); light == kSlowLight || light == kStopLight) {
            if (const game::DrawRecord* brake = brakeKeyShown(frame)) {
                player.hold(brake->box[0] + brake->box[2] / 2, brake->box[1] + brake->box[3] / 2);
                return;
            }
        }
        const std::int32_t width = game::config().s_gameScreenWidth;
        const std::int32_t height = game::config().s_gameScreenHeight;
        const std::int32_t turn = wantedHeading(car, Cars::Ignored) - car->m_heading;
        if (turn < -kDeadBand)
            player.hold(width / 4, height / 2);
        else if (turn > kDeadBand)
            player.hold(3 * width / 4, height / 2);
        else
            player.letGo();
    };
}

std::function<void(const Frame&, Player&)> steerWithArrows() {
    auto frames = std::make_shared<std::int32_t>(0);
    return [frames](const Frame& frame, Player& player) {
        const game::cEntity* car = game::racerStatics().s_playerCar;
        if (frame.state != game::State::Race || !car || game::raceStatics().s_raceFinished ||
            game::startSequenceStatics().s_startPhaseTimer > 0) {
            player.letGo();
            *frames = 0;
            return;
        }
        if ((*frames)++ % kArrowReactionFrames != 0)
            return;
        // The arrow buttons where this frame drew them.
        const rt::Object* buttons = game::spriteAt(game::kRaceTouchSprite);
        const game::DrawRecord* left = nullptr;
        const game::DrawRecord* right = nullptr;
        for (const game::DrawRecord& draw : frame.frameDraws) {
            if (draw.call != game::DrawCall::PaintFrame || draw.subject != buttons)
                continue;
            if (draw.args[0] == game::kLeftButtonFrame || draw.args[0] == game::kLeftButtonPressedFrame)
                left = &draw;
            else if (draw.args[0] == game::kRightButtonFrame ||
                     draw.args[0] == game::kRightButtonPressedFrame)
                right = &draw;
        }
        const std::int32_t turn = wantedHeading(car, Cars::KeptClearOf) - car->m_heading;
        const game::DrawRecord* arrow = turn < -kDeadBand ? left : (turn > kDeadBand ? right : nullptr);
        // The thumb rests on the lower half of the button, as a thumb that
        // comes from the screen's lower corner does.
        if (arrow)
            player.hold(arrow->box[0] + arrow->box[2] / 2, arrow->box[1] + 3 * arrow->box[3] / 4);
        else
            player.letGo();
    };
}

Step raceToFinish(std::function<void(const Frame&, Player&)> during, std::string& outcome) {
    Step step;
    step.what = "the race's finish";
    step.ready = [](const Frame& frame) {
        return (frame.state == game::State::Race || frame.state == game::State::RaceResults) &&
               game::raceStatics().s_raceFinished != 0;
    };
    step.during = std::move(during);
    step.act = [&outcome](const Frame&, Player& player, std::string&) {
        player.letGo();
        outcome = game::raceOverText() + "; order " + finishingOrder();
        return true;
    };
    // Three laps of the longest track with no hand on the wheel, with room
    // to spare.
    step.timeoutMs = 3000000;
    return step;
}

std::vector<Step> quickRaceSteps(std::function<void(const Frame&, Player&)> during, std::string& outcome) {
    std::vector<Step> race;
    // The sound question, when the program asks it, comes before the load.
    Step sound;
    sound.what = "the sound question or the start prompt";
    sound.ready = [](const Frame& frame) {
        return steps::inState(game::State::SoundQuestion)(frame) ||
               steps::showing(game::State::Loading, u"Tap the screen to start")(frame);
    };
    sound.act = [](const Frame& frame, Player& player, std::string& problem) {
        return frame.state != game::State::SoundQuestion ||
               steps::press(SoftKey::Left)(frame, player, problem);
    };
    race.push_back(sound);
    Step start;
    start.what = "the start prompt";
    start.ready = steps::showing(game::State::Loading, u"Tap the screen to start");
    start.act = steps::tapText(u"Tap the screen to start");
    race.push_back(start);
    race.push_back(raceToFinish(std::move(during), outcome));
    return race;
}

} // namespace tour
