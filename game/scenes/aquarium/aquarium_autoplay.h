#pragma once

#include "game/shared/demo_finger.h"

// Plays the running aquarium to its end through touches: the lid, the net over the four fish
// and onto the arrow by the bowl, the green button, the left tap and the button again, the
// lump into the bin, the spray over the eight bubbles, the sponge over the four patches, the
// red button, the right tap and the button again, and the net from the bowl back to the tank;
// then opens each decoration popup once and picks one thumbnail in each. Returns whether the
// level was marked done.
bool playRunningAquarium(DemoFinger& finger);
