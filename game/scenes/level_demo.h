#pragma once

#include "game/shared/demo_finger.h"

// From a level's scene back to the level map: the completed level's pulsing level-map button,
// or else the back key until the map shows. Whether the map then takes touches.
bool returnToLevelMap(DemoFinger& finger, bool completed);
