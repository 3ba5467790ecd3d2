#pragma once

#include <string>

#include "engine/core/scene/geometry.h"
#include "engine/core/scene/node.h"

// Maps design positions of the 1024 x 768 area onto the window. Under the exact-fit design
// size both factors are exactly 1.
struct ScaleFactors {
    float x = 1;
    float y = 1;
};
ScaleFactors scaleFactors();

// A design position placed by the factors.
engine::Vec2 scaled(float x, float y);
inline engine::Vec2 scaled(engine::Vec2 p) {
    return scaled(p.x, p.y);
}
// x- and y-scale = the factors times f.
void scaleToWindow(engine::Node* node, float f = 1.0f);
// A sprite of a build table: added to `parent` at z-order 0 at the design position, scaled
// to the window times f.
engine::Sprite* placeSprite(engine::Node* parent, const std::string& picture, engine::Vec2 at,
                            float f = 1.0f);
// Uniform scale of a particle system: (x + y) / 2 times f.
float particleScale(float f = 1.0f);

// Nodes not in use wait here, unscaled, rather than being removed.
inline constexpr engine::Vec2 kParked{100000000.0f, 100000000.0f};
// The centre of the design area (taller than wide: swapped).
engine::Vec2 centrePoint();
