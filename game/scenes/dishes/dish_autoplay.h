#pragma once

#include <span>

#include "engine/core/scene/geometry.h"
#include "game/shared/demo_finger.h"

// The chooser's two pictures and what each opens, in the order the demo plays them.
struct DishMode {
    const char* name;
    engine::Vec2 button;  // the chooser's picture, design points
    const char* scene;
    bool (*play)(DemoFinger&);  // plays the running washing scene to its end
};
std::span<const DishMode> dishModes();

// Plays dish washing from its chooser twice, in the machine and by hand, back to the level map
// and through its icon to the chooser again in between; each mode is a pass of its own.
// Returns whether both modes completed.
bool playDishWashing(DemoFinger& finger);
