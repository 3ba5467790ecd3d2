#pragma once

#include "game/shared/demo_finger.h"

// Plays the running room scene (bathroom, bedroom or kitchen) to its end: every waste object
// into the bin, the bedroom's toys to their places, each tool rubbed over each of its items,
// the bedroom's frame and lamp tapped. Returns whether the level was marked done.
bool playRunningRoom(DemoFinger& finger);
