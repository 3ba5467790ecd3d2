/*
 * Plays the dish-washing modes in the order of kModes, starting with the chooser already on
 * screen. For each one it taps the mode's picture, waits for its scene to accept touches, and
 * hands the finger to the mode's play function. Between modes it goes by the level map back to the
 * chooser, and how the last mode ended decides the way there.
 */
#include "game/scenes/dishes/dish_autoplay.h"

#include "engine/core/scene/director.h"
#include "game/scenes/dishes/hand_dish_autoplay.h"
#include "game/scenes/dishes/machine_autoplay.h"
#include "game/scenes/level_demo.h"
#include "game/shared/globals.h"
#include "game/shared/level_registry.h"

using engine::Vec2;

namespace {
constexpr double kScreenTimeout = 30;

// The machine goes first: its completion is then the first time the level is marked done.
constexpr DishMode kModes[] = {
    {"machine", {265, 501}, "Machine_Dishwash", playRunningMachine},
    {"hand", {778, 233}, "Hand_Dishwash", playRunningHandDish},
};

bool takesTouches(DemoFinger& finger, const char* sceneName) {
    return finger.waitFor(
        [sceneName] {
            // Looked up at each poll, since the running scene changes during the wait and may be
            // null.
            engine::Scene* s = engine::Director::instance().getRunningScene();
            return s && s->getName() == sceneName && inputReachesScene();
        },
        kScreenTimeout);
}
}  // namespace

std::span<const DishMode> dishModes() {
    return kModes;
}

bool playDishWashing(DemoFinger& finger) {
    bool all = true;
    bool first = true;
    bool lastDone = false;
    for (const DishMode& mode : kModes) {
        if (!first) {
            // Through the map's icon to the chooser again.
            const bool onMap = returnToLevelMap(finger, lastDone);
            if (onMap) finger.tap(levelRow(kLevelDishWashing).icon);
            if (!onMap || !takesTouches(finger, "Dish_Wash_Popup")) {
                // An unreachable chooser fails this mode only; the loop goes on, and lastDone =
                // false makes the next return rely on the back key.
                finger.endPass(mode.name, false);
                all = lastDone = false;
                continue;
            }
        }
        first = false;
        finger.tap(mode.button);
        const bool done = takesTouches(finger, mode.scene) && mode.play(finger);
        finger.endPass(mode.name, done);
        lastDone = done;
        all = all && done;
    }
    return all;
}
