#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/sdl/texels.h"

namespace engine {

// A picture is cut into blocks of 4 x 4 texels (the last ones cut short by its edges). A block
// is clear when every texel in it has alpha 0: blended or added, it changes no pixel.
constexpr int kClearBlockShift = 2;

// Gives `picture` its `clearBlocks`, one for each block, rows of blocks top down: for a clear
// block, the distance in blocks (the larger of across and down) to the nearest block that is
// not clear, at most 127; 0 for one that is not clear. Every block nearer than that is clear.
// None (empty) when the picture has no clear block, or too few texels for passing over them
// to pay. Called after `premultiply`, which finds the pictures that are opaque throughout.
void findClearBlocks(Texels& picture);

}  // namespace engine
