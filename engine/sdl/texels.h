#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// A picture's texels in memory: straight alpha, one word per texel, 0xAARRGGBB, rows top down.
// `premultiplied`: the same texels with colour weighted by alpha as blending weights them
// (empty when every texel is opaque, where the two are the same), so that a blended copy
// at full colour and opacity blends them as they are. `solidRows`: for each row,
// (width + 63) / 64 words with bit x % 64 of word x / 64 set where texel x is opaque, and
// `shownRows` likewise where it is not clear (both made with `premultiplied`; empty: not
// known), so the filler knows which pixels a blended copy replaces, and which it changes.
// `clearBlocks` (see clear_blocks.h): for each small block of texels, how far the nearest block
// with a texel that shows lies, so that blending can pass over wholly clear stretches without
// reading them; empty when the picture is not worth it.
struct Texels {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
    std::vector<uint32_t> premultiplied;
    std::vector<uint64_t> solidRows, shownRows;
    std::vector<int8_t> clearBlocks;
    int clearBlocksAcross = 0;
};

}  // namespace engine
