/*
 * Plays the aquarium level through touches alone, so that tests can start from any of its steps.
 * Node positions are turned into finger positions, drags are built from short strokes that go on
 * until the game reports the wanted state, and each step of the level is one method made of these.
 * The steps rely on the state left by those before them, so they must run in order. A drag or wait
 * that misses its goal fails with an ASSERT, which leaves only the method it is in.
 */
#include "tests/game/aquarium_fixture.h"

#include <cmath>

#include "engine/core/particles/particle.h"
#include "engine/core/scene/director.h"
#include "game/scenes/aquarium/aquarium_tables.h"
#include "game/services/Hand_Indication.h"
#include "game/services/setting_panel.h"
#include "game/shared/globals.h"
#include "game/shared/scale_rule.h"
#include "tests/game/support/shell_probe.h"

using namespace aquarium;
using engine::Node;
using engine::Vec2;

void AquariumTest::openAquarium() {
    startApp();
    engine::Director::instance().replaceScene(Aquarium_Clean::createScene());
    host().frame();
    wait(1.05);
    ASSERT_EQ(runningSceneName(), "Aquarium_Clean");
}

// Looked up anew on each call; the aquarium must be the running screen.
Aquarium_Clean& AquariumTest::tank() const {
    return *runningScreen<Aquarium_Clean>();
}
Hand_Indication& AquariumTest::hint0() const {
    return *hnd_AquariumClean[0];
}
setting_panel& AquariumTest::panel() const {
    return *stn_AquariumClean;
}

Vec2 AquariumTest::onScreen(const Node* n) const {
    // The bounding box is in the parent's coordinates, so the parent converts it, and the node
    // must have one. The box's centre is used so that the anchor point doesn't matter.
    return n->getParent()->convertToWorldSpace(n->getBoundingBox().centre());
}

// The tip of a held tool lies away from the finger, so the finger must stop short by that offset.
// The subtraction is done in the layer's space so that a squeezed layer squeezes the offset too:
// at a vertical scale of 0.875, 80 points become 70 on screen.
Vec2 AquariumTest::fingerToReach(const Node* target, Vec2 tipOffset) const {
    const Vec2 inLayer = tank().convertToNodeSpace(onScreen(target));
    return tank().convertToWorldSpace(inLayer - scaled(tipOffset));
}

void AquariumTest::tapOn(const Node* n) {
    tap(onScreen(n));
}

// Asks for the target again before every stroke, since it may move, and tests the goal first, so a
// goal already met costs no stroke. A target 100 points away takes strokes of 30, 30 and 30, then
// one onto it.
void AquariumTest::slideUntil(const std::function<Vec2()>& where, const std::function<bool()>& done,
                              int limit) {
    for (int n = 0; n < limit && !done(); ++n) {
        // Strokes of at most 30 points, as a finger moves.
        const Vec2 target = where();
        const Vec2 d = target - fingerAt();
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        // Near the target the finger lands half a point to either side by turns, so it keeps
        // moving while the game has yet to react.
        slide(length <= 30 ? target + Vec2{n % 2 ? 0.5f : -0.5f, 0}
                           : fingerAt() + d * (30 / length));
    }
    ASSERT_TRUE(done());
}

void AquariumTest::slideTo(Vec2 p) {
    for (int n = 0; n < 200 && !(fingerAt() == p); ++n) {
        const Vec2 d = p - fingerAt();
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        // The last stroke goes to p itself, so the exact comparison can end the loop.
        slide(length <= 30 ? p : fingerAt() + d * (30 / length));
    }
}

void AquariumTest::settle(double seconds) {
    wait(seconds);
}

int AquariumTest::sparkles() const {
    // Counts the systems present now, so compare it with a count taken earlier.
    return particleSystemsOn(hint0(), "toolComplete.plist");
}

// --- the steps ---

void AquariumTest::liftLid() {
    tapOn(tank().cap);
}

// Ends with the finger still down and the net in hand; netToBowl carries on from there and lifts.
void AquariumTest::catchAllFish() {
    const Vec2 tip = kHeldTools[Aquarium_Clean::kNet].tipOffset;
    pressOn(tank().tools[Aquarium_Clean::kNet]);
    for (int i = 0; i < Aquarium_Clean::kFishCount; ++i) {
        slideUntil([&, i] { return fingerToReach(tank().bigFish[i], tip); },
                   [&, i] { return !tank().bigFish[i]->isVisible(); });
    }
}

void AquariumTest::netToBowl() {
    catchAllFish();
    const Vec2 tip = kHeldTools[Aquarium_Clean::kNet].tipOffset;
    slideUntil([&] { return fingerToReach(hint0().arrow, tip); },
               [&] { return tank().netStage == kNetInBowl; });
    lift();
    settle();
}

void AquariumTest::startEmptying() {
    tapOn(tank().greenButton);
    tapOn(tank().tapLeft);
    // The next step begins with a touch, so this waits until input is on again.
    ASSERT_TRUE(waitUntil([&] { return inputOn(); }, 5));
}
void AquariumTest::pressGreenAgain() {
    tapOn(tank().greenButton);
}

void AquariumTest::binLump() {
    pressOn(tank().bigDirt);
    slide(onScreen(tank().bin));
    lift();
    settle();
}

void AquariumTest::sprayAll() {
    const Vec2 tip = kHeldTools[Aquarium_Clean::kSpray].tipOffset;
    pressOn(tank().tools[Aquarium_Clean::kSpray]);
    for (int i = 0; i < Aquarium_Clean::kBubbleCount; ++i) {
        slideUntil([&, i] { return fingerToReach(tank().bubbles[i], tip); },
                   [&, i] { return tank().bubbles[i]->getOpacity() == kLocked; });
    }
    lift();
    settle();
}

void AquariumTest::scrubAll() {
    pressOn(tank().tools[Aquarium_Clean::kSponge]);
    for (int i = 0; i < Aquarium_Clean::kPatchCount; ++i) {
        // No tip offset here: the finger itself goes to the middle of the patch.
        slideUntil([&, i] { return onScreen(tank().smallDirt[i]); },
                   [&, i] { return tank().smallDirt[i]->getOpacity() == kGone; });
    }
    lift();
    settle();
}

void AquariumTest::startFilling() {
    tapOn(tank().redButton);
    tapOn(tank().tapRight);
    ASSERT_TRUE(waitUntil([&] { return inputOn(); }, 6));
}
void AquariumTest::pressRedAgain() {
    tapOn(tank().redButton);
}

void AquariumTest::netBackToTank() {
    const Vec2 tip = kHeldTools[Aquarium_Clean::kNet].tipOffset;
    pressOn(tank().tools[Aquarium_Clean::kNet]);
    // The net passes the bowl and then the arrow in a single hold; netStage tells when each has
    // been reached.
    slideUntil([&] { return fingerToReach(tank().tools[Aquarium_Clean::kBowl], tip); },
               [&] { return tank().netStage == kNetFromBowl; });
    slideUntil([&] { return fingerToReach(hint0().arrow, tip); },
               [&] { return tank().netStage == kNetBackInTank; });
    lift();
    settle();
}

// Steps are numbered from 1 and the one named by to is not played: playSteps(1, 4) runs liftLid,
// netToBowl and startEmptying, and a to of 11 runs through all ten.
void AquariumTest::playSteps(int from, int to) {
    const std::function<void(AquariumTest&)> steps[] = {
        &AquariumTest::liftLid,         &AquariumTest::netToBowl,    &AquariumTest::startEmptying,
        &AquariumTest::pressGreenAgain, &AquariumTest::binLump,      &AquariumTest::sprayAll,
        &AquariumTest::scrubAll,        &AquariumTest::startFilling, &AquariumTest::pressRedAgain,
        &AquariumTest::netBackToTank};
    for (int i = from - 1; i < 10 && i + 1 < to; ++i) {
        steps[i](*this);
        // Stops at the first failed step, since the later ones would act on a level in the wrong
        // state.
        if (HasFatalFailure()) return;
    }
}
