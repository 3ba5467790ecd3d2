#pragma once

#include "engine/core/scene/node.h"
#include "game/scenes/rooms/room_frame.h"

// The dining hall on the room frame: 24 objects off the table, each into its own container
// (eleven into the basket, thirteen into the bin), then a spray that foams the ten stains and
// a towel that wipes them away; the towel's stage ends the level.
class DinningHall_Clean : public Room_Clean {
  public:
    enum Tool : int { kSpray = 1, kTowel = 2 };

    DinningHall_Clean();
    static engine::Scene* createScene();

    void WaterSpred_Check() { runDirtCheck(kSpray); }
    void Towel_Check() { runDirtCheck(kTowel); }
};
