#pragma once

#include "engine/core/node.h"

// The scene the level map opens for a level index, or null for a level that is not built.
engine::Scene* createLevelScene(int level);
