#include "game/scenes/dishes/hand_dish_autoplay.h"

#include "game/scenes/dishes/Hand_Dishwash.h"
#include "game/scenes/opacity.h"
#include "game/shared/globals.h"
#include "game/shared/screen_layer.h"

using engine::Sprite;
using engine::Vec2;

namespace {
constexpr double kAfterRelease = 0.25;  // the scene ignores touches for 0.2 s after a release
constexpr double kSourceTimeout = 5;    // longer than any pour, flight home or water
constexpr int kGlideMoves = 8;
constexpr int kScrubLimit = 150;  // moves before the sponge is given up
constexpr int kStepLimit = 12 * Hand_Dishwash::kPlateCount;
// The bottle is dropped a little above the plate, as a child pours.
constexpr Vec2 kPourAbove{0, 60};

Hand_Dishwash* scene() {
    return runningScreen<Hand_Dishwash>();
}

Vec2 centreOf(const Sprite* s) {
    return s->getBoundingBox().centre();
}

// Waits until the scene takes touches and `source` can be taken.
bool ready(DemoFinger& finger, const Sprite* source) {
    return finger.waitFor([source] { return inputReachesScene() && isActive(source); },
                          kSourceTimeout);
}

void carry(DemoFinger& finger, Vec2 from, Vec2 to) {
    finger.down(from);
    finger.glide(from, to, kGlideMoves);
    finger.up(to);
    finger.wait(kAfterRelease);
}

void scrub(DemoFinger& finger, const Hand_Dishwash& s) {
    const Vec2 from = s.spongeRack()->getPosition();
    const Vec2 plate = s.washingPlate()->getPosition();
    finger.down(from);
    finger.glide(from, plate, kGlideMoves);
    // Small strokes back and forth until the plate is clean.
    for (int n = 0; n < kScrubLimit && s.step() == 3 && !finger.overTime(); ++n)
        finger.move(plate + Vec2{n % 2 ? 2.0f : -2.0f, 0});
    finger.up(plate);
    finger.wait(kAfterRelease);
}

// One step of the current plate; false when it could not be done.
bool playStep(DemoFinger& finger, Hand_Dishwash& s) {
    const int plate = s.platesWashed();
    switch (s.step()) {
        case 1:
            if (!ready(finger, s.dirtyPlate(plate))) return false;
            carry(finger, s.dirtyPlate(plate)->getPosition(), s.washingPlate()->getPosition());
            return true;
        case 2:
            if (!ready(finger, s.bottle())) return false;
            carry(finger, s.bottle()->getPosition(), s.washingPlate()->getPosition() + kPourAbove);
            return finger.waitFor([&s] { return s.step() != 2; }, kSourceTimeout);
        case 3:
            if (!ready(finger, s.spongeRack())) return false;
            scrub(finger, s);
            return true;
        case 4:
            if (!ready(finger, s.blueHandle())) return false;
            finger.tap(centreOf(s.blueHandle()));
            return finger.waitFor([&s] { return s.step() != 4; }, kSourceTimeout);
        case 5:
            if (!ready(finger, s.redHandle())) return false;
            finger.tap(centreOf(s.redHandle()));
            return true;
        case 6:
            if (!finger.waitFor(inputReachesScene, kSourceTimeout)) return false;
            carry(finger, s.washingPlate()->getPosition(), s.basketPlate(plate)->getPosition());
            return true;
        default:
            return false;
    }
}
}  // namespace

bool playRunningHandDish(DemoFinger& finger) {
    for (int n = 0; n < kStepLimit && !finger.overTime(); ++n) {
        Hand_Dishwash* s = scene();
        if (!s || s->levelComplete() || !playStep(finger, *s)) break;
    }
    const Hand_Dishwash* s = scene();
    return s && s->levelComplete() &&
           finger.waitFor([] { return isLevel_Done[kLevelDishWashing]; }, 2);
}
