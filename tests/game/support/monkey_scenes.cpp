#include "tests/game/support/monkey_scenes.h"

#include <map>

#include "game/app/game_links.h"
#include "game/scenes/dishes/dish_autoplay.h"
#include "game/shared/globals.h"
#include "game/shared/level_registry.h"

namespace {
// Scenes that may keep input off longer than a transition and a new screen's first second:
// the aquarium's water runs out and in for 4.64 s with input off.
const std::map<std::string, double> kLongerGates{{"Aquarium_Clean", 4.64 + 1.0 + 1.0}};
}  // namespace

std::vector<MonkeyScene> monkeyScenes() {
    // Cases are listed before any test starts the game; a test's own table stays as it is.
    if (levelRows().empty()) linkGame();
    std::vector<MonkeyScene> scenes(2);
    scenes[0].name = "Main_Screen";
    scenes[1].name = "Level_Screen";
    for (const LevelRow& row : levelRows()) {
        MonkeyScene scene;
        scene.name = row.scene;
        scene.level = row.level;
        scene.icon = row.icon;
        scene.built = row.create != nullptr;
        scene.demo = row.demo;
        if (auto longer = kLongerGates.find(scene.name); longer != kLongerGates.end())
            scene.longestGate = longer->second;
        scenes.push_back(scene);
    }
    // The washing scenes, through the chooser's pictures.
    const LevelRow& dishes = levelRow(kLevelDishWashing);
    for (const DishMode& mode : dishModes()) {
        MonkeyScene scene;
        scene.name = mode.scene;
        scene.level = dishes.level;
        scene.icon = dishes.icon;
        scene.via = dishes.scene;
        scene.viaButton = mode.button;
        scene.built = dishes.create != nullptr;
        scene.demo = mode.play;
        scenes.push_back(scene);
    }
    return scenes;
}
