#pragma once

#include "engine/core/scene/node.h"
#include "game/scenes/rooms/room_frame.h"

// The kitchen: the most waste, a praise voice for every object binned, and a water stage whose
// sounds play on until the finger lifts.
class Kitchen_Clean : public Room_Clean {
  public:
    Kitchen_Clean();
    static engine::Scene* createScene();
};
