#pragma once

#include "game/shared/demo_finger.h"

// Plays the running machine-washing scene to its end by touches: every item into the machine,
// the door closed, the wash waited out, the door opened, every item back into the basket.
// Returns whether the level was marked done.
bool playRunningMachine(DemoFinger& finger);
