#include "game/scenes/machine_autoplay.h"

// Stand-in until the machine scene is built: it cannot be played yet.
bool playRunningMachine(DemoFinger&) {
    return false;
}
