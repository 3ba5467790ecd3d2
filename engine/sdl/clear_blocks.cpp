#include "engine/sdl/clear_blocks.h"

#include <algorithm>

namespace engine {
namespace {
// Pictures smaller than this many texels are drawn as they are: their blocks are few.
constexpr size_t kFewestTexels = 64 * 64;
constexpr int kFarthest = 127;
static_assert(kClearBlockShift == 2, "the scan below reads four texels a block");
}  // namespace

void findClearBlocks(Texels& picture) {
    picture.clearBlocks.clear();
    picture.clearBlocksAcross = 0;
    const int w = picture.width, h = picture.height;
    // A picture without premultiplied texels is opaque throughout (see premultiply).
    if (w <= 0 || h <= 0 || picture.argb.size() != static_cast<size_t>(w) * h ||
        picture.argb.size() < kFewestTexels || picture.premultiplied.empty())
        return;
    constexpr int side = 1 << kClearBlockShift;
    const int across = (w + side - 1) / side, down = (h + side - 1) / side;
    // One block more all round, as far as can be: the passes below then need no edge checks.
    const int pitch = across + 2;
    std::vector<int8_t> d(static_cast<size_t>(pitch) * (down + 2), kFarthest);
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = picture.argb.data() + static_cast<size_t>(y) * w;
        int8_t* blocks = d.data() + static_cast<size_t>((y >> kClearBlockShift) + 1) * pitch + 1;
        const int whole = w / side;  // blocks of the row that are not cut short
        for (int bx = 0; bx < whole; ++bx) {
            const uint32_t* t = row + bx * side;
            if ((t[0] | t[1] | t[2] | t[3]) >> 24) blocks[bx] = 0;
        }
        uint32_t any = 0;  // the alphas of the last block's texels on this row, or-ed
        for (int x = whole * side; x < w; ++x) any |= row[x];
        if (whole < across && (any >> 24)) blocks[whole] = 0;
    }
    // The distance to the nearest block that is not clear, in two passes over the eight
    // neighbours: those above and to the left, then those below and to the right.
    bool anyClear = false;
    for (int y = 1; y <= down; ++y) {
        int8_t* at = d.data() + static_cast<size_t>(y) * pitch;
        const int8_t* above = at - pitch;
        for (int x = 1; x <= across; ++x) {
            const int nearest = std::min({above[x - 1], above[x], above[x + 1], at[x - 1]}) + 1;
            if (nearest < at[x]) at[x] = static_cast<int8_t>(nearest);
            anyClear = anyClear || at[x] != 0;
        }
    }
    if (!anyClear) return;
    for (int y = down; y >= 1; --y) {
        int8_t* at = d.data() + static_cast<size_t>(y) * pitch;
        const int8_t* below = at + pitch;
        for (int x = across; x >= 1; --x) {
            const int nearest = std::min({below[x - 1], below[x], below[x + 1], at[x + 1]}) + 1;
            if (nearest < at[x]) at[x] = static_cast<int8_t>(nearest);
        }
    }
    std::vector<int8_t> kept(static_cast<size_t>(across) * down);
    for (int y = 0; y < down; ++y)
        std::copy_n(d.data() + static_cast<size_t>(y + 1) * pitch + 1, across,
                    kept.data() + static_cast<size_t>(y) * across);
    picture.clearBlocks = std::move(kept);
    picture.clearBlocksAcross = across;
}

}  // namespace engine
