#pragma once

#include <SDL.h>

#include <vector>

namespace engine {

// The target's rectangle widened by a margin. Geometry handed to SDL is cut to it first: the
// renderers' own arithmetic is not made for coordinates far outside the target, and a
// triangle many times the target's size costs a software renderer dearly.
struct DrawBounds {
    static constexpr float kMargin = 256;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    static DrawBounds around(int width, int height) {
        return {-kMargin, -kMargin, static_cast<float>(width) + kMargin,
                static_cast<float>(height) + kMargin};
    }
    bool contains(const SDL_FPoint& p) const {
        return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;  // false for NaN
    }
};

// The part of triangle (a, b, c) inside `bounds`, as a convex polygon of up to seven corners
// with texture coordinates and colour interpolated along the cut edges. Returns its corner
// count, 0 when nothing (or a corner that is not a number) is inside.
int cutToBounds(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c,
                const DrawBounds& bounds, SDL_Vertex (&out)[7]);

// Appends triangle (a, b, c), cut to `bounds`, to `vertices` and `indices`: as it is when it
// lies inside, as a fan of its inside part when it crosses the edge, not at all outside.
void appendBounded(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c,
                   const DrawBounds& bounds, std::vector<SDL_Vertex>& vertices,
                   std::vector<int>& indices);

}  // namespace engine
