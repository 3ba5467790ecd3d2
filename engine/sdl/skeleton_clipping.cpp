/*
 * Cuts textured triangles to the inside of a polygon that is given already split into triangles.
 * begin() copies the polygon's points and keeps its usable triangles, all wound the same way;
 * clip() then cuts one drawn triangle against each of them in turn and appends the pieces to the
 * caller's vertex and index lists. The pieces are separate, so one drawn triangle may yield
 * several, or none. After a begin() that returned false no triangles are held, and clip() appends
 * nothing.
 */
#include "engine/sdl/skeleton_clipping.h"

#include <cmath>

namespace engine {
namespace {

float cross(Vec2 o, Vec2 a, Vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Position and texture coordinates are blended by t, but the colour is p's unchanged.
SDL_Vertex between(const SDL_Vertex& p, const SDL_Vertex& q, float t) {
    return {{p.position.x + (q.position.x - p.position.x) * t,
             p.position.y + (q.position.y - p.position.y) * t},
            p.color,
            {p.tex_coord.x + (q.tex_coord.x - p.tex_coord.x) * t,
             p.tex_coord.y + (q.tex_coord.y - p.tex_coord.y) * t}};
}

Vec2 at(const SDL_Vertex& v) {
    return {v.position.x, v.position.y};
}

}  // namespace

bool PolygonClip::begin(const Vec2* points, int count, const std::vector<uint16_t>& triangles) {
    active_ = false;
    points_.assign(points, points + count);
    triangles_.clear();
    float area = 0;
    for (int i = 0; i < count; ++i) area += cross({0, 0}, points_[i], points_[(i + 1) % count]);
    // The sum is twice the signed area, so either winding passes. Written as a negation, the test
    // also turns down NaN, which fails every comparison.
    if (count < 3 || !(std::abs(area) > 1e-6f)) return false;
    // Posing may have mirrored the polygon: each triangle is turned counter-clockwise again.
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        if (a >= count || b >= count || c >= count) continue;
        const float turn = cross(points_[a], points_[b], points_[c]);
        if (!std::isfinite(turn) || turn == 0) continue;
        // clip() keeps the side of an edge where cross() is not negative, which is the inside only
        // with this winding.
        if (turn > 0)
            triangles_.insert(triangles_.end(), {a, b, c});
        else
            triangles_.insert(triangles_.end(), {a, c, b});
    }
    active_ = !triangles_.empty();
    return active_;
}

void PolygonClip::clip(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c,
                       std::vector<SDL_Vertex>& vertices, std::vector<int>& indices) {
    // A triangle cut by the three edges of a triangle has at most six corners.
    constexpr int kMost = 9;
    SDL_Vertex polygon[kMost], next[kMost];
    for (size_t t = 0; t + 2 < triangles_.size(); t += 3) {
        const Vec2 corner[3] = {points_[triangles_[t]], points_[triangles_[t + 1]],
                                points_[triangles_[t + 2]]};
        int count = 3;
        polygon[0] = a, polygon[1] = b, polygon[2] = c;
        for (int e = 0; e < 3 && count > 0; ++e) {
            const Vec2 p0 = corner[e], p1 = corner[(e + 1) % 3];
            int kept = 0;
            for (int i = 0; i < count; ++i) {
                const SDL_Vertex& s = polygon[i];
                const SDL_Vertex& q = polygon[(i + 1) % count];
                const float ds = cross(p0, p1, at(s)), dq = cross(p0, p1, at(q));
                if (ds >= 0 && kept < kMost) next[kept++] = s;
                // The edge crosses the line. The signs differ, so the divisor cannot be zero: ds =
                // 3 and dq = -1 give t = 0.75, three quarters of the way to q.
                if ((ds >= 0) != (dq >= 0) && kept < kMost)
                    next[kept++] = between(s, q, ds / (ds - dq));
            }
            count = kept;
            for (int i = 0; i < count; ++i) polygon[i] = next[i];
        }
        if (count < 3) continue;
        bool finite = true;
        for (int i = 0; i < count; ++i)
            finite = finite && std::isfinite(polygon[i].position.x) &&
                     std::isfinite(polygon[i].position.y) &&
                     std::isfinite(polygon[i].tex_coord.x) && std::isfinite(polygon[i].tex_coord.y);
        if (!finite) continue;
        // Taken before the corners are appended, so the indices point at this piece. Five corners
        // make the fan 0-1-2, 0-2-3, 0-3-4, counted from base.
        const int base = static_cast<int>(vertices.size());
        vertices.insert(vertices.end(), polygon, polygon + count);
        for (int i = 1; i + 1 < count; ++i)
            indices.insert(indices.end(), {base, base + i, base + i + 1});
    }
}

}  // namespace engine
