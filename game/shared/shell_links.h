#pragma once

#include "engine/core/scene/node.h"

// What the lower layers (shared, services) reach above them without including it: the level
// map, where the in-level panel's level-map button and the back key inside a level lead, and
// the banner rule that squeezes every screen layer. The app links them at start-up.
struct ShellLinks {
    engine::Scene* (*levelMap)() = nullptr;
    float (*viewScale)() = nullptr;
};
void linkShell(const ShellLinks& links);

// A new level map scene; null while nothing is linked.
engine::Scene* createLevelMapScene();
// The vertical factor of every screen layer; 1.0 (the full height) while nothing is linked.
float shellViewScale();
