#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// A picture's texels in memory: straight alpha, one word per texel, 0xAARRGGBB, rows top down.
struct Texels {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
};

}  // namespace engine
