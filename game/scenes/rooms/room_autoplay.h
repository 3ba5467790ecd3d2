#pragma once

#include "game/shared/demo_finger.h"

// Plays the running scene on the room frame (bathroom, bedroom, kitchen or dining hall) to its
// end: every object into its own container, the bedroom's toys to their places, each tool in
// turn worked over each of its items until it is done with them, the bedroom's frame and lamp
// tapped. Returns whether the level was marked done.
bool playRunningRoom(DemoFinger& finger);
