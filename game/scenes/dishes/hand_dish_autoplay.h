#pragma once

#include "game/shared/demo_finger.h"

// Plays the running hand-washing scene to its end: each plate through its six steps, the way
// a child does. Returns whether all eight plates reached the basket and the level was marked
// done.
bool playRunningHandDish(DemoFinger& finger);
