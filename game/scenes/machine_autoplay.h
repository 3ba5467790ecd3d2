#pragma once

#include "game/scenes/rooms/room_autoplay.h"

// Plays the running machine-washing scene to its end; whether the level was marked done.
bool playRunningMachine(DemoFinger& finger);
