#include "game/scenes/aquarium/aquarium_autoplay.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/scene/director.h"
#include "game/scenes/aquarium/Aquarium_Clean.h"
#include "game/scenes/aquarium/aquarium_tables.h"
#include "game/scenes/opacity.h"
#include "game/services/Hand_Indication.h"
#include "game/shared/globals.h"
#include "game/shared/scale_rule.h"
#include "game/shared/screen_layer.h"

using namespace aquarium;
using engine::Node;
using engine::Vec2;

namespace {
constexpr double kAfterRelease = 0.25;  // touches are off for 0.2 s after a put-down
constexpr double kStepTimeout = 10;     // the longest the water runs is 4.64 s
constexpr float kReach = 30;            // the longest stroke of one move, design points
constexpr int kChaseLimit = 900;        // moves after one fish before giving it up
constexpr int kRubLimit = 120;          // moves on one patch (it needs 49)

Aquarium_Clean* runningTank() {
    return runningScreen<Aquarium_Clean>();
}

// Where the player sees a point of the layer (the layer may be squeezed by a banner).
Vec2 onScreen(Vec2 inLayer) {
    Aquarium_Clean* a = runningTank();
    return a ? a->convertToWorldSpace(inLayer) : inLayer;
}
// The centre of a node's box, as the player sees it.
Vec2 centreOf(const Node* n) {
    return n->getParent()->convertToWorldSpace(n->getBoundingBox().centre());
}

// The finger that puts a tool's working end on `target` (on screen).
Vec2 fingerFor(Vec2 target, Vec2 tipOffset) {
    Aquarium_Clean* a = runningTank();
    if (!a) return target;
    return onScreen(a->convertToNodeSpace(target) - scaled(tipOffset));
}

bool ready(
    DemoFinger& finger, const std::function<bool()>& also = [] { return true; }) {
    return finger.waitFor([&] { return runningTank() && inputReachesScene() && also(); },
                          kStepTimeout);
}

// Moves the held finger towards `target`, a stroke of at most kReach per move.
Vec2 strokeTowards(DemoFinger& finger, Vec2 at, Vec2 target) {
    const Vec2 d = target - at;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    const Vec2 next = length <= kReach ? target : at + d * (kReach / length);
    finger.move(next);
    return next;
}

bool tapNode(DemoFinger& finger, const Node* n) {
    if (!ready(finger)) return false;
    finger.tap(centreOf(n));
    return true;
}

// Waits until `tool` can be taken, then puts the finger down on it: the finger's point, or
// nothing when the tool never became ready.
std::optional<Vec2> pickUp(DemoFinger& finger, int tool) {
    if (!ready(finger, [tool] { return runningTank()->tools[tool]->getOpacity() == kActive; }))
        return std::nullopt;
    const Vec2 at = centreOf(runningTank()->tools[tool]);
    finger.down(at);
    return at;
}

// Strokes the held tool's working end towards `target()` (a node that may move) until `done()`
// or the chase limit; the finger's last point.
template <class Target, class Done>
Vec2 chase(DemoFinger& finger, Vec2 at, Vec2 tip, Target target, Done done) {
    for (int n = 0; n < kChaseLimit && runningTank() && !done(); ++n)
        at = strokeTowards(finger, at, fingerFor(centreOf(target()), tip));
    return at;
}

// The water buttons: press, the tap, wait for the water, press again.
bool runWater(DemoFinger& finger, const WaterSide& side) {
    Aquarium_Clean* a = runningTank();
    if (!tapNode(finger, a->*side.button) || !tapNode(finger, a->*side.tap)) return false;
    return ready(finger) && tapNode(finger, runningTank()->*side.button);
}

// Net: chase each fish until caught, then put the catch on the arrow.
bool netFishIntoBowl(DemoFinger& finger) {
    const Vec2 tip = kHeldTools[Aquarium_Clean::kNet].tipOffset;
    const std::optional<Vec2> held = pickUp(finger, Aquarium_Clean::kNet);
    if (!held) return false;
    Vec2 at = *held;
    for (int i = 0; i < Aquarium_Clean::kFishCount; ++i) {
        at = chase(
            finger, at, tip, [i] { return runningTank()->bigFish[i]; },
            [i] { return !runningTank()->bigFish[i]->isVisible(); });
    }
    at = chase(
        finger, at, tip, [] { return hnd_AquariumClean[0]->arrow; },
        [] { return runningTank()->netStage >= kNetInBowl; });
    finger.up(at);
    return runningTank() && runningTank()->netStage == kNetInBowl;
}

bool netFishBackIntoTank(DemoFinger& finger) {
    const Vec2 tip = kHeldTools[Aquarium_Clean::kNet].tipOffset;
    const std::optional<Vec2> held = pickUp(finger, Aquarium_Clean::kNet);
    if (!held) return false;
    Vec2 at = chase(
        finger, *held, tip, [] { return runningTank()->tools[Aquarium_Clean::kBowl]; },
        [] { return runningTank()->netStage >= kNetFromBowl; });
    at = chase(
        finger, at, tip, [] { return hnd_AquariumClean[0]->arrow; },
        [] { return runningTank()->netStage >= kNetBackInTank; });
    finger.up(at);
    return runningTank() && runningTank()->netStage == kNetBackInTank;
}

bool binTheLump(DemoFinger& finger) {
    if (!ready(finger, [] { return runningTank()->bigDirt->getOpacity() == kActive; }))
        return false;
    const Vec2 from = centreOf(runningTank()->bigDirt);
    const Vec2 to = centreOf(runningTank()->bin);
    finger.down(from);
    finger.glide(from, to, 8);
    finger.up(to);
    finger.wait(kAfterRelease);
    return runningTank() && runningTank()->bigDirt->getOpacity() == kGone;
}

bool sprayTheGlass(DemoFinger& finger) {
    const std::optional<Vec2> held = pickUp(finger, Aquarium_Clean::kSpray);
    if (!held) return false;
    const Vec2 tip = kHeldTools[Aquarium_Clean::kSpray].tipOffset;
    Vec2 at = *held;
    for (int i = 0; i < Aquarium_Clean::kBubbleCount && runningTank() && runningTank()->isDragging;
         ++i) {
        const Vec2 target = fingerFor(centreOf(runningTank()->bubbles[i]), tip);
        for (int n = 0; n < kChaseLimit && runningTank()->isDragging &&
                        runningTank()->bubbles[i]->getOpacity() == kActive;
             ++n)
            at = strokeTowards(finger, at, target);
    }
    finger.up(at);
    return runningTank() && runningTank()->sprayedCount == Aquarium_Clean::kBubbleCount;
}

bool scrubThePatches(DemoFinger& finger) {
    const std::optional<Vec2> held = pickUp(finger, Aquarium_Clean::kSponge);
    if (!held) return false;
    Vec2 at = *held;
    for (int i = 0; i < Aquarium_Clean::kPatchCount && runningTank() && runningTank()->isDragging;
         ++i) {
        const engine::Sprite* patch = runningTank()->smallDirt[i];
        const Vec2 target = centreOf(patch);
        for (int n = 0; n < kChaseLimit && !(at == target); ++n)
            at = strokeTowards(finger, at, target);
        for (int n = 0; n < kRubLimit && runningTank()->isDragging && patch->getOpacity() != kGone;
             ++n)
            finger.move(target + Vec2{n % 2 ? 1.0f : -1.0f, 0});
    }
    finger.up(at);
    return runningTank() && runningTank()->cleanedCount == Aquarium_Clean::kPatchCount;
}

// Each popup once, one thumbnail in each: a new lid, a sand item, a sea animal.
void decorate(DemoFinger& finger) {
    const int picks[3] = {1, 0, 1};
    for (int b = 0; b < 3 && runningTank(); ++b) {
        const engine::Sprite* button = runningTank()->decoButtons[b];
        if (!ready(finger, [button] { return button->getNumberOfRunningActions() == 0; })) return;
        finger.tap(centreOf(button));
        const engine::Sprite* popups[3] = {runningTank()->capPopup, runningTank()->sandPopup,
                                           runningTank()->seaPopup};
        const engine::Sprite* popup = popups[b];
        if (!finger.waitFor([popup] { return popup->getNumberOfRunningActions() == 0; }, 2)) return;
        const engine::Sprite* thumbs[3] = {runningTank()->capThumbs[picks[0]],
                                           runningTank()->sandThumbs[picks[1]],
                                           runningTank()->seaThumbs[picks[2]]};
        finger.tap(centreOf(thumbs[b]));
    }
}
}  // namespace

bool playRunningAquarium(DemoFinger& finger) {
    if (!runningTank() || !tapNode(finger, runningTank()->cap)) return false;
    const bool cleaned = netFishIntoBowl(finger) && runWater(finger, kEmptyWater) &&
                         binTheLump(finger) && sprayTheGlass(finger) && scrubThePatches(finger) &&
                         runWater(finger, kFillWater) && netFishBackIntoTank(finger);
    if (!cleaned) return false;
    if (!finger.waitFor([] { return isLevel_Done[kLevelAquarium]; }, 2)) return false;
    decorate(finger);
    return isLevel_Done[kLevelAquarium];
}
