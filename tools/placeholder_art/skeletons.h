#pragma once

#include <string>
#include <vector>

#include "engine/core/scene/render.h"

namespace placeholder {

// A skeleton set the game loads: JSON skeleton, text atlas and its one page.
struct SkeletonSet {
    std::string name;  // files are NAME.json, NAME.atlas and NAME.png
    std::string json, atlas;
    engine::Image page;
};

// Every skeleton the game names, each a simple sea animal whose bones move in its animation
// (a beating tail, paddling legs, waving tentacles, wiggling arms), sized for the scale the
// game shows it at.
std::vector<SkeletonSet> skeletonSets();

}  // namespace placeholder
