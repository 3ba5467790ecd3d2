#pragma once

#include "engine/core/scene/node.h"
#include "game/scenes/rooms/room_frame.h"

// The bathroom: the room frame with nothing of its own.
class Bath_Clean : public Room_Clean {
  public:
    Bath_Clean();
    static engine::Scene* createScene();
};
