#pragma once

#include <SDL.h>

#include "engine/core/scene/geometry.h"
#include "engine/core/scene/node.h"
#include "engine/sdl/quad_filler.h"
#include "engine/sdl/texture_cache.h"

namespace engine {

// Where a tree of nodes is drawn: the renderer's current target, with the mapping from design
// points (origin bottom left) to the target's pixels (origin top left).
struct DrawTarget {
    SDL_Renderer* renderer = nullptr;
    TextureCache* textures = nullptr;
    Affine designToPixels;
    // The whole tree's share of opacity (the incoming scene of a cross-fade).
    float opacity = 1.0f;
    int width = 0, height = 0;  // of the target, in pixels
    // Cut pictures to the target before copying (SDL's software renderer needs it to be quick).
    bool clipCopies = false;
    // The software renderer's own frame, when it is what is drawn on: pictures and particles
    // are filled straight into its pixels (null: everything goes through the renderer).
    SDL_Surface* surface = nullptr;
    // Drawing into an off-screen texture of SDL's software renderer (pictures taken off screen):
    // particles are filled into a copy read back from it, which is then copied back, so such a
    // picture shows them exactly as the frame does. Slow; never used for frames.
    bool readBack = false;
};

// A surface's pixels as the quad filler writes them, when it can: 32-bit words in its order,
// no lock needed.
bool fillerPixels(SDL_Surface* surface, PixelTarget& out);

// The mapping that stretches a design area exactly over a target of the given pixel size.
Affine stretchDesignOver(Size design, int pixelWidth, int pixelHeight);

// Draws `root` and its visible descendants in drawing order, each with its full transform and
// its own opacity. An invisible node hides its whole subtree.
void drawTree(Node* root, const DrawTarget& target);

}  // namespace engine
