#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/core/scene/geometry.h"

namespace engine {

// Cuts triangles to a polygon (a skeleton's clipping attachment), in target pixels. The polygon
// may be concave: it was cut into triangles when the skeleton was bound, and each drawn
// triangle is clipped to each of them. Buffers keep their capacity, so a steady frame
// allocates nothing.
class PolygonClip {
  public:
    // Starts clipping to the polygon of `count` posed points and its `triangles` (three point
    // indices each); false (and no clipping) when it has no area.
    bool begin(const Vec2* points, int count, const std::vector<uint16_t>& triangles);
    void end() { active_ = false; }
    bool active() const { return active_; }
    // Appends the parts of triangle (a, b, c) inside the polygon, with interpolated texture
    // coordinates, to `vertices` and `indices`.
    void clip(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c,
              std::vector<SDL_Vertex>& vertices, std::vector<int>& indices);

  private:
    std::vector<Vec2> points_;
    std::vector<int> triangles_;  // three point indices each, counter-clockwise
    bool active_ = false;
};

}  // namespace engine
