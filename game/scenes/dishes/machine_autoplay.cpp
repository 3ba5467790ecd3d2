#include "game/scenes/dishes/machine_autoplay.h"

#include <functional>

#include "game/scenes/dishes/Machine_Dishwash.h"
#include "game/scenes/opacity.h"
#include "game/shared/globals.h"
#include "game/shared/screen_layer.h"

using engine::Sprite;
using engine::Vec2;

namespace {
constexpr int kGlideMoves = 8;
constexpr double kInputTimeout = 2;
// The 0.5 s wait and the 2.2 s wobble, with room to spare.
constexpr double kWashTimeout = 5;

Machine_Dishwash* runningMachine() {
    return runningScreen<Machine_Dishwash>();
}

// The window point (design points) where a point of the layer is drawn: the same under the
// exact fit, lower under a banner's squeeze.
Vec2 onScreen(const Machine_Dishwash& scene, Vec2 layerPoint) {
    return scene.convertToWorldSpace(layerPoint);
}

// Where item i's source is drawn, in the layer's coordinates.
Vec2 sourceAt(const Machine_Dishwash& scene, int i) {
    if (!scene.unloading()) return scene.basketItem(i)->getPosition();
    return scene.machineToLayer(scene.machineItem(i)->getPosition());
}

const Sprite* source(const Machine_Dishwash& scene, int i) {
    return scene.unloading() ? scene.machineItem(i) : scene.basketItem(i);
}

// Takes whatever item lies under the finger at each waiting source and drops it on the
// target, until no source of the phase (loading or unloading) can be taken.
void moveAll(DemoFinger& finger, bool unloading,
             const std::function<Vec2(const Machine_Dishwash&)>& target) {
    constexpr int kAttempts = 3 * machine::kItemCount;
    for (int attempt = 0; attempt < kAttempts && !finger.overTime(); ++attempt) {
        Machine_Dishwash* scene = runningMachine();
        if (!scene || scene->unloading() != unloading) return;
        int next = -1;
        for (int i = 0; i < machine::kItemCount && next < 0; ++i)
            if (isActive(source(*scene, i))) next = i;
        if (next < 0) return;
        if (!finger.waitFor(inputReachesScene, kInputTimeout)) return;
        const Vec2 from = onScreen(*scene, sourceAt(*scene, next));
        const Vec2 to = onScreen(*scene, target(*scene));
        finger.down(from);
        if (!scene->holding()) {
            finger.up(from);
            finger.wait(0.1);
            continue;
        }
        finger.glide(from, to, kGlideMoves);
        finger.up(to);
    }
}

bool tapDoorWhen(DemoFinger& finger, uint8_t opacity, double timeout) {
    const bool ready = finger.waitFor(
        [opacity] {
            Machine_Dishwash* s = runningMachine();
            return s && s->doorSprite()->getOpacity() == opacity && inputReachesScene();
        },
        timeout);
    if (!ready) return false;
    const Machine_Dishwash& scene = *runningMachine();
    finger.tap(onScreen(scene, scene.machineToLayer(scene.doorSprite()->getPosition())));
    return true;
}
}  // namespace

bool playRunningMachine(DemoFinger& finger) {
    Machine_Dishwash* scene = runningMachine();
    if (!scene) return false;
    // From wherever the scene stands: loading, ready to close, washing, ready to open.
    if (!scene->unloading()) {
        moveAll(finger, false,
                [](const Machine_Dishwash& s) { return s.loadZoneSprite()->getPosition(); });
        if (!finger.waitFor(inputReachesScene, kInputTimeout)) return false;
        scene = runningMachine();
        if (!scene) return false;
        if (scene->doorSprite()->getOpacity() == kActive)
            tapDoorWhen(finger, kActive, kInputTimeout);
        if (!tapDoorWhen(finger, kWashed, kWashTimeout)) return false;
    }
    moveAll(finger, true,
            [](const Machine_Dishwash& s) { return s.basketSprite()->getBoundingBox().centre(); });
    return finger.waitFor([] { return isLevel_Done[kLevelDishWashing]; }, kInputTimeout);
}
