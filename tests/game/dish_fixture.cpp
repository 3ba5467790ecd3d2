/*
 * Plays the hand washing scene with finger touches, so that tests can speak of plates, soap and
 * water. Places are read from the live scene at every call, and the step methods build on them:
 * press at a source, slide to a target, lift, then wait until the next touch is accepted. They
 * must run in the order washOnePlate calls them, since the scene takes each source only in its own
 * step.
 */
#include "tests/game/dish_fixture.h"

#include "engine/core/scene/director.h"
#include "game/services/Hand_Indication.h"
#include "game/services/setting_panel.h"
#include "game/shared/globals.h"

using engine::Vec2;

namespace {
// The pour, the bottle's flight home and a frame to spare.
constexpr double kPourSeconds = 1.6;
// The water washes the bubbles away 2.2 s after the blue handle.
constexpr double kWaterSeconds = 2.25;
// Each move over the plate takes 5 off a dirt of 255: after 48 moves 15 is left, and the 49th
// finishes the job.
constexpr int kScrubSteps = 49;
}  // namespace

void HandDishTest::openHandWashing() {
    if (!runningScene()) showScene(engine::Scene::create());
    engine::Director::instance().replaceScene(Hand_Dishwash::createScene());
    host().frame();
    wait(1.05);
}

Hand_Dishwash& HandDishTest::scene() const {
    return *runningScreen<Hand_Dishwash>();
}
Hand_Indication& HandDishTest::hint() const {
    return *hnd_Hand_Dishwash[0];
}
setting_panel& HandDishTest::panel() const {
    return *stn_Hand_Dishwash;
}

void HandDishTest::settle() {
    wait(0.35);
}

// Holds only while a dirty plate is left: the count of washed plates is the index of the next one,
// so after the eighth there is none.
Vec2 HandDishTest::currentPlateAt() const {
    return scene().dirtyPlate(scene().platesWashed())->getPosition();
}
Vec2 HandDishTest::washSpot() const {
    return scene().washingPlate()->getPosition();
}
Vec2 HandDishTest::bottleAt() const {
    return scene().bottle()->getPosition();
}
Vec2 HandDishTest::rackAt() const {
    return scene().spongeRack()->getPosition();
}
Vec2 HandDishTest::blueHandleAt() const {
    return scene().blueHandle()->getBoundingBox().centre();
}
Vec2 HandDishTest::redHandleAt() const {
    return scene().redHandle()->getBoundingBox().centre();
}
Vec2 HandDishTest::slotAt(int i) const {
    return scene().basketPlate(i)->getPosition();
}
Vec2 HandDishTest::besideThePlate() const {
    const engine::Rect plate = scene().washingPlate()->getBoundingBox();
    return {plate.minX() + plate.size.width / 2, plate.minY() - 60};
}

void HandDishTest::plateToSpot() {
    press(currentPlateAt());
    slide(washSpot());
    lift();
    settle();
}

void HandDishTest::pourSoap() {
    press(bottleAt());
    slide(washSpot() + Vec2{0, 60});
    lift();
    wait(kPourSeconds);
}

void HandDishTest::takeSpongeAndScrub(int steps) {
    press(rackAt());
    for (int n = 0; n < steps; ++n) slide(washSpot() + Vec2{(wiggle++ % 2) ? 1.0f : -1.0f, 0});
}

void HandDishTest::scrubClean() {
    takeSpongeAndScrub(kScrubSteps);
    lift();
    settle();
}

void HandDishTest::waterOn() {
    tap(blueHandleAt());
    wait(kWaterSeconds);
}

void HandDishTest::waterOff() {
    tap(redHandleAt());
    host().frame();
}

void HandDishTest::plateToBasket() {
    // Read before the drop, which raises the count: the first plate goes to slot 0.
    const int i = scene().platesWashed();
    press(washSpot());
    slide(slotAt(i));
    lift();
    settle();
}

void HandDishTest::washOnePlate() {
    plateToSpot();
    pourSoap();
    scrubClean();
    waterOn();
    waterOff();
    plateToBasket();
}

int HandDishTest::shownBubbles() const {
    int n = 0;
    // A bubble that is still fading has an opacity below 255 and is not counted.
    for (int i = 0; i < kBubbleCount; ++i) n += scene().bubble(i)->getOpacity() == 255 ? 1 : 0;
    return n;
}
