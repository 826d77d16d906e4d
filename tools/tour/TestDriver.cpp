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
#include "game/race/state/TrackQueries.h"
#include "game/race/state/cEntity.h"
#include "game/race/view/ViewPass.h"
#include "game/sprite/ZoomPlayers.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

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

// The lateral edges of the obstacle box that `code` names, the nearer to
// the road's left first (mirrored for a box on the far side), as the race
// reads them; false where the track has no such box.
bool boxEdges(std::int32_t code, std::int32_t& a, std::int32_t& b) {
    const game::TrackStatics& t = game::trackStatics();
    const std::int32_t box = game::triggerNumber(code);
    if (box >= t.s_objectCount || !t.s_objectPoints || box >= t.s_objectPoints->length())
        return false;
    auto* points = static_cast<rt::ShortArray*>(rt::ObjectArray::get(t.s_objectPoints, box));
    if (!points || points->length() < 2)
        return false;
    a = rt::ShortArray::get(points, 0);
    b = rt::ShortArray::get(points, 1);
    if (code & game::kTriggerFarSide) {
        const std::int32_t mirrored = -a;
        a = -b;
        b = mirrored;
    }
    if (a > b)
        std::swap(a, b);
    return true;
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

// How far ahead the driver looks for the hazard strips and the obstacle
// boxes on the road, in segments, and the room it leaves beside one; and
// how far inside a free stretch it keeps, for the weave of a thumb that
// steers in steps.
constexpr std::int32_t kObstacleLookAhead = 6;
constexpr std::int32_t kObstacleClearance = 60;
constexpr std::int32_t kWeave = 350;

// `aim` moved clear of the hazard strips and the obstacle boxes up to
// `kObstacleLookAhead` segments ahead: inside the road a box leaves free,
// and off a strip's lane to the strip's nearer side that stays inside.
std::int32_t clearOfObstacles(const game::cEntity* car, std::int32_t aim) {
    const game::TrackStatics& t = game::trackStatics();
    const std::int32_t left = game::leftExtent(car) + kObstacleClearance;
    const std::int32_t right = game::rightExtent(car) + kObstacleClearance;
    std::int32_t lo = -t.s_roadHalfWidth;
    std::int32_t hi = t.s_roadHalfWidth;
    std::vector<std::pair<std::int32_t, std::int32_t>> strips;
    for (std::int32_t k = 0; k <= kObstacleLookAhead; ++k) {
        const std::int32_t segment = game::wrapSegment(car->m_segment + k);
        for (std::int32_t j = 0; j < t.s_triggersPerSegment; ++j) {
            std::int32_t c = game::triggerCodeAt(segment, j);
            std::int32_t lane = game::triggerLane(c);
            bool strip = game::triggerKind(c) == game::kTriggerHazard;
            bool box = game::triggerKind(c) == game::kTriggerBox && game::triggerNumber(c) >= 3;
            // A dynamic code stands for the event's entry, on the lap the
            // entry names: a hazard strip on its lane or an obstacle box.
            std::int32_t entry = 0;
            if (game::triggerKind(c) == game::kTriggerDynamic && game::isCodeForVariant(c) &&
                game::getCodeLap(c) == car->m_lap && game::findDynamicTrigger(c, entry)) {
                strip = game::isActionEntry(entry) && game::entryType(entry) == game::kActionHazard;
                box = !game::isActionEntry(entry);
                lane = game::entryLane(entry);
                c = entry;
            }
            if (strip) {
                const std::int32_t from = t.s_laneWidth * lane - t.s_roadHalfWidth;
                strips.emplace_back(from - right, from + t.s_laneWidth + left);
            } else if (box) {
                std::int32_t a = 0, b = 0;
                if (!boxEdges(c, a, b))
                    continue;
                if (b < 0 && b + left > lo)
                    lo = b + left;
                else if (a > 0 && a - right < hi)
                    hi = a - right;
            }
        }
    }
    // The small things the race left lying on the road (the effect
    // records of kinds 0 and 1, four ints each: the segment in the head's
    // low half, the kind in its top byte, then the lateral) are strips too;
    // the wide ones (2, 3) take the whole road and the passing ones (4, 5)
    // strike nothing.
    if (const rt::IntArray* list = game::zoomPoolStatics().s_poolRecordList) {
        const std::int32_t segments = t.s_segmentCount;
        for (std::int32_t i = 0; segments > 0 && i + 1 < list->length(); i += 4) {
            const std::int32_t head = rt::IntArray::get(list, i);
            const std::int32_t ahead = (((head & 0xFFFF) - car->m_segment) % segments + segments) % segments;
            if ((head >> 24 & 0xFF) > 1 || ahead > kObstacleLookAhead)
                continue;
            const std::int32_t lateral = rt::IntArray::get(list, i + 1);
            strips.emplace_back(lateral - 128 - right, lateral + 128 + left);
        }
    }
    // The free stretches across the road between the strips; the driver
    // takes the one nearest its aim and keeps well inside it, the room a
    // thumb's weave takes, where the stretch has it.
    std::sort(strips.begin(), strips.end());
    std::int32_t best = aim < lo ? lo : (aim > hi ? hi : aim);
    std::int32_t bestMiss = -1;
    std::int32_t from = lo;
    for (std::size_t i = 0; i <= strips.size(); ++i) {
        const std::int32_t to = i < strips.size() ? (strips[i].first < hi ? strips[i].first : hi) : hi;
        if (to > from) {
            const std::int32_t margin = (to - from) / 2 < kWeave ? (to - from) / 2 : kWeave;
            const std::int32_t a =
                aim < from + margin ? from + margin : (aim > to - margin ? to - margin : aim);
            const std::int32_t miss = a > aim ? a - aim : aim - a;
            if (bestMiss < 0 || miss < bestMiss) {
                best = a;
                bestMiss = miss;
            }
        }
        if (i < strips.size() && strips[i].second > from)
            from = strips[i].second;
    }
    return best;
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
// across the road and the bends ahead: towards `aim` over about three
// segments (a heading h moves the car about 3h units across a segment),
// leaning into the bends against the drift that carries a car outward,
// from where the car will be once `lead` more units have carried it
// across. Bounded to 15 degrees, below the 20 at which the steering
// slow-down starts.
std::int32_t wantedHeading(const game::cEntity* car, std::int32_t aim, std::int32_t lead) {
    std::int32_t ahead = 0;
    for (std::int32_t k = 0; k < 3; ++k)
        ahead += game::segmentCurveAt(car->m_segment + k);
    std::int32_t want = (aim - car->m_lateral - lead) / 10 - ahead;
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

// A thumb on the arrows turns the car in steps: a look's press turns it
// by about 50, and the wheel, let go, still carries it on (about a 150th
// of the steering left, 4096 at full lock). The thumb presses only where
// the heading it wants lies more than half a step beyond the heading the
// car is coming to, and aims from where the car is drifting to (three
// units across for each of that heading's), not from where it is: a thumb
// that steered by the heading alone swung the car from side to side across
// the road, into the cars beside it and over the strips it meant to miss.
constexpr std::int32_t kArrowDeadBand = 25;
constexpr std::int32_t kSteerCarry = 150;
constexpr std::int32_t kDriftLead = 3;

// How far, in heading, the thumb on the arrows wants to turn the car:
// towards beside the gate or a car in its way, clear of the obstacles.
std::int32_t arrowTurn(const game::cEntity* car) {
    const std::int32_t heading = car->m_heading + car->m_steerAmount / kSteerCarry;
    const std::int32_t aim = clearOfObstacles(car, wantedLateral(car, Cars::KeptClearOf));
    return wantedHeading(car, aim, kDriftLead * heading) - heading;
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

std::function<void(const Frame&, Player&)> driveToCentre(Lights lights) {
    return [lights](const Frame& frame, Player& player) {
        const game::cEntity* car = game::racerStatics().s_playerCar;
        if (frame.state != game::State::Race || !car || game::raceStatics().s_raceFinished ||
            game::startSequenceStatics().s_startPhaseTimer > 0) {
            player.letGo();
            return;
        }
        // At a stop-and-go light that says slow or stop the thumb goes to
        // the brake key and stays there until the light says go: a car
        // still moving when the light turns to stop pays a penalty.
        if (const std::int32_t light = lightShown(frame);
            lights == Lights::Obeyed && (light == kSlowLight || light == kStopLight)) {
            if (const game::DrawRecord* brake = brakeKeyShown(frame)) {
                player.hold(brake->box[0] + brake->box[2] / 2, brake->box[1] + brake->box[3] / 2);
                return;
            }
        }
        const std::int32_t width = game::config().s_screenWidth;
        const std::int32_t height = game::config().s_screenHeight;
        const std::int32_t turn = wantedHeading(car, wantedLateral(car, Cars::Ignored), 0) - car->m_heading;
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
        const std::int32_t turn = arrowTurn(car);
        const game::DrawRecord* arrow =
            turn < -kArrowDeadBand ? left : (turn > kArrowDeadBand ? right : nullptr);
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
