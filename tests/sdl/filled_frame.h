#pragma once

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "engine/core/scene/node.h"
#include "engine/sdl/node_drawing.h"
#include "engine/sdl/texture_cache.h"

namespace engine::testing {

// A square frame in memory over a gradient in every colour (red across, green down, blue along
// the diagonal, each reaching full scale at the far side), drawn on either by SDL's software
// renderer or straight into its pixels by the engine's own filler, so the two can be compared.
struct FilledFrame {
    explicit FilledFrame(int side)
        : side(side),
          surface(SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer(SDL_CreateSoftwareRenderer(surface)),
          textures(std::make_unique<TextureCache>(renderer, /*smooth=*/false)) {
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                row(y)[x] = 0xFF000000u | (uint32_t(x * 256 / side) << 16) |
                            (uint32_t(y * 256 / side) << 8) | uint32_t((x + y) * 128 / side);
    }
    ~FilledFrame() {
        textures.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    FilledFrame(const FilledFrame&) = delete;
    FilledFrame& operator=(const FilledFrame&) = delete;

    uint32_t* row(int y) {
        return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                           y * surface->pitch);
    }
    // Draws the tree, filled straight into the pixels or through the renderer.
    void draw(Node* root, bool filled) {
        DrawTarget t;
        t.renderer = renderer;
        t.textures = textures.get();
        t.designToPixels = stretchDesignOver({float(side), float(side)}, side, side);
        t.width = t.height = side;
        t.clipCopies = true;
        t.surface = filled ? surface : nullptr;
        holdQuads({static_cast<uint8_t*>(surface->pixels), surface->pitch, side, side});
        drawTree(root, t);
        releaseQuads();
        SDL_RenderFlush(renderer);
    }

    const int side;
    SDL_Surface* surface;
    SDL_Renderer* renderer;
    std::unique_ptr<TextureCache> textures;
};

// The largest difference between two pixels over their lowest `channels` channels (blue,
// green, red, alpha).
inline int largestDifference(uint32_t a, uint32_t b, int channels = 4) {
    int most = 0;
    for (int shift = 0; shift < channels * 8; shift += 8)
        most = std::max(most, std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)));
    return most;
}

}  // namespace engine::testing
