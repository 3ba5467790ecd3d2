#pragma once

#include <span>

#include "game/shared/level_registry.h"

// The game's level table, one row per level by index; the app registers it at start-up.
std::span<const LevelRow> gameLevels();
