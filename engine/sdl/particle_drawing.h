#pragma once

#include "engine/core/particles/particle.h"
#include "engine/core/scene/geometry.h"
#include "engine/sdl/node_drawing.h"

namespace engine {

// Draws a particle system's live particles with one geometry call: each particle a square of
// its size, turned by its rotation and tinted by its colour, blended as its file says. The
// picture is the file beside the particle file, else the one embedded in it, else a plain
// round dot. `nodeToPixels` maps the system's node space to the target's pixels.
void drawParticleSystem(const ParticleSystem* system, const Affine& nodeToPixels,
                        const DrawTarget& target);

}  // namespace engine
