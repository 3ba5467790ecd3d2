#pragma once

#include "game/shared/demo_finger.h"

// Plays dish washing from its chooser twice, in the machine and by hand, back to the level map
// and through its icon to the chooser again in between; each mode is a pass of its own.
// Returns whether both modes completed.
bool playDishWashing(DemoFinger& finger);
