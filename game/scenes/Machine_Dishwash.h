#pragma once

#include "engine/core/node.h"

// Washing in the machine. A stand-in until the scene is built: an empty screen with the
// in-level panel, so the chooser has something to open and a player can leave it.
class Machine_Dishwash {
  public:
    static engine::Scene* createScene();
};
