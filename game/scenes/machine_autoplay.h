#pragma once

#include "game/shared/demo_finger.h"

// Plays the running machine-washing scene to its end; whether the level was marked done.
bool playRunningMachine(DemoFinger& finger);
