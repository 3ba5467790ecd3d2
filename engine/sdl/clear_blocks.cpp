#include "engine/sdl/clear_blocks.h"

#include <algorithm>

namespace engine {
namespace {
// Pictures smaller than this many texels are drawn as they are: their blocks are few.
constexpr size_t kFewestTexels = 64 * 64;
constexpr int kFarthest = 127;
}  // namespace

void findClearBlocks(Texels& picture) {
    picture.clearBlocks.clear();
    picture.clearBlocksAcross = 0;
    const int w = picture.width, h = picture.height;
    if (w <= 0 || h <= 0 || picture.argb.size() != static_cast<size_t>(w) * h ||
        picture.argb.size() < kFewestTexels)
        return;
    constexpr int side = 1 << kClearBlockShift;
    const int across = (w + side - 1) / side, down = (h + side - 1) / side;
    std::vector<int8_t> d(static_cast<size_t>(across) * down, kFarthest);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (picture.argb[static_cast<size_t>(y) * w + x] >> 24)
                d[static_cast<size_t>(y / side) * across + x / side] = 0;
    if (std::none_of(d.begin(), d.end(), [](int8_t v) { return v != 0; })) return;
    // The distance to the nearest block that is not clear, in two passes over the eight
    // neighbours: those above and to the left, then those below and to the right.
    auto at = [&](int x, int y) -> int8_t& { return d[static_cast<size_t>(y) * across + x]; };
    auto pull = [&](int x, int y, int nx, int ny) {
        if (nx < 0 || ny < 0 || nx >= across || ny >= down) return;
        at(x, y) = static_cast<int8_t>(std::min<int>(at(x, y), at(nx, ny) + 1));
    };
    for (int y = 0; y < down; ++y)
        for (int x = 0; x < across; ++x) {
            pull(x, y, x - 1, y - 1), pull(x, y, x, y - 1), pull(x, y, x + 1, y - 1);
            pull(x, y, x - 1, y);
        }
    for (int y = down; y-- > 0;)
        for (int x = across; x-- > 0;) {
            pull(x, y, x + 1, y + 1), pull(x, y, x, y + 1), pull(x, y, x - 1, y + 1);
            pull(x, y, x + 1, y);
        }
    picture.clearBlocks = std::move(d);
    picture.clearBlocksAcross = across;
}

}  // namespace engine
