#pragma once

#include <string>
#include <vector>

#include "engine/core/scene/geometry.h"
#include "tests/game/support/screen_points.h"

class DemoFinger;

// A scene the monkey plays in: the title screen, the level map, and one per level of the level
// table (the dish-wash chooser among them). A level whose scene is not built yet is listed
// and skipped, so a new scene joins the monkey by being built.
struct MonkeyScene {
    std::string name;   // the scene's name, as the trace prints it
    int level = -1;     // -1: the title screen or the level map
    engine::Vec2 icon;  // the level's icon on the map
    // A scene the level's own first screen opens (a washing scene, from the dish-wash
    // chooser): that screen's name and the picture on it that opens this scene.
    std::string via;
    engine::Vec2 viaButton;
    bool built = true;  // false: the level map cannot open it yet
    // Plays the running level scene to its end; null where there is no demo.
    bool (*demo)(DemoFinger&) = nullptr;
    // The longest time the scene itself may keep input off (a transition and a new screen's
    // first second, or the scene's own longest animation).
    double longestGate = 5.0;
};

// The title screen, the level map and every row of the level table.
std::vector<MonkeyScene> monkeyScenes();
