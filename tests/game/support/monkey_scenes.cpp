#include "tests/game/support/monkey_scenes.h"

#include "engine/core/director.h"
#include "game/scenes/rooms/room_autoplay.h"
#include "game/screens/level_scenes.h"
#include "game/shared/globals.h"

namespace {
// The aquarium's water runs out and in for 4.64 s with input off, after a transition.
constexpr double kAquariumGate = 4.64 + 1.0 + 1.0;

// What the monkey needs of each level until every level row carries it.
struct LevelFacts {
    int level;
    const char* scene;
    engine::Vec2 icon;
    bool (*demo)(DemoFinger&);
    double longestGate;
};
const LevelFacts kLevels[] = {
    {kLevelBedroom, "Bedroom_Clean", {256, 459}, playRunningRoom, 5.0},
    {kLevelAquarium, "Aquarium_Clean", {514, 419}, nullptr, kAquariumGate},
    {kLevelBathroom, "Bath_Clean", {769, 458}, playRunningRoom, 5.0},
    {kLevelDiningHall, "DinningHall_Clean", {215, 219}, nullptr, 5.0},
    {kLevelDishWashing, "Dish_Wash_Popup", {513, 224}, nullptr, 5.0},
    {kLevelKitchen, "Kitchen_Clean", {810, 219}, playRunningRoom, 5.0},
};

}  // namespace

bool monkeySceneBuilt(const MonkeyScene& scene) {
    if (scene.level < 0) return true;
    // The factory's scene is autoreleased: the frame pool frees it.
    return createLevelScene(scene.level) != nullptr;
}

std::vector<MonkeyScene> monkeyScenes() {
    std::vector<MonkeyScene> scenes(2);
    scenes[0].name = "Main_Screen";
    scenes[1].name = "Level_Screen";
    for (const LevelFacts& l : kLevels)
        scenes.push_back({l.scene, l.level, l.icon, l.demo, l.longestGate});
    return scenes;
}
