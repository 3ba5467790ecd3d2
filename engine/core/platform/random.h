#pragma once

#include <cstdint>

namespace engine {

// One seedable source for every random number the game draws.
void seedRandom(uint32_t seed);
uint32_t random32();
// Uniform integer in the closed range [lo, hi].
int randomInt(int lo, int hi);

}  // namespace engine
