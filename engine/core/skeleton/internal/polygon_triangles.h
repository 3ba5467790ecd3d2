#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// Cuts a simple polygon (`count` points as x, y pairs, either winding) into triangles by ear
// clipping: three point indices each. A polygon that crosses itself runs out of ears; what was
// cut by then is kept. At most `count` squared corner tests, done once per skeleton.
std::vector<uint16_t> cutIntoTriangles(const float* xy, int count);

}  // namespace engine
