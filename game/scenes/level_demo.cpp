#include "game/scenes/level_demo.h"

#include <optional>

#include "engine/core/scene/director.h"
#include "game/scenes/level_scene.h"
#include "game/services/setting_panel.h"

using engine::Vec2;

namespace {
constexpr double kPanelUnfolds = 1.0;
// The back key answers 2.0 s after a screen is built; pressed this often until it does.
constexpr double kBackKeyEvery = 0.5;
constexpr double kWayBackTimeout = 30;

double now() {
    return engine::Director::instance().time();
}

bool mapTakesTouches() {
    engine::Scene* s = engine::Director::instance().getRunningScene();
    return s && s->getName() == "Level_Screen" && inputReachesScene();
}

// The running level's panel's level-map button once the level-complete panel has unfolded
// (each level lays its panel out its own way), where the player sees it.
std::optional<Vec2> levelMapButton() {
    const LevelScene* scene = runningScreen<LevelScene>();
    if (!scene) return std::nullopt;
    return scene->convertToWorldSpace(scene->panel()->buttonPos[1]);
}
}  // namespace

bool returnToLevelMap(DemoFinger& finger, bool completed) {
    if (mapTakesTouches()) return true;
    if (completed) {
        finger.wait(kPanelUnfolds);
        if (auto button = levelMapButton()) finger.tap(*button);
    }
    const double until = now() + kWayBackTimeout;
    while (!finger.waitFor(mapTakesTouches, kBackKeyEvery)) {
        if (now() >= until || finger.overTime()) return false;
        finger.backKey();
    }
    return true;
}
