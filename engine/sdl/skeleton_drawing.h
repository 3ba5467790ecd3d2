#pragma once

#include "engine/core/scene/geometry.h"
#include "engine/core/skeleton/skeleton.h"
#include "engine/sdl/node_drawing.h"

namespace engine {

// Draws the skeleton's shown attachments in draw order as textured triangles, tinted by their
// slots' colours and the node's opacity, with each slot's blending. `m` maps skeleton space to
// the target's pixels.
void drawSkeletonNode(const SkeletonAnimation* skeleton, const Affine& m, const DrawTarget& t);

}  // namespace engine
