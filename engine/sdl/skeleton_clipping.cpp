#include "engine/sdl/skeleton_clipping.h"

#include <cmath>

namespace engine {
namespace {

float cross(Vec2 o, Vec2 a, Vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool inside(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {  // a, b, c counter-clockwise
    return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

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

bool PolygonClip::begin(const Vec2* points, int count) {
    active_ = false;
    points_.assign(points, points + count);
    triangles_.clear();
    float area = 0;
    for (int i = 0; i < count; ++i) area += cross({0, 0}, points_[i], points_[(i + 1) % count]);
    if (count < 3 || !(std::abs(area) > 1e-6f)) return false;
    // Ear clipping over the points in counter-clockwise order.
    remaining_.clear();
    for (int i = 0; i < count; ++i) remaining_.push_back(area > 0 ? i : count - 1 - i);
    int guard = count * count;  // a polygon that crosses itself runs out of ears; stop then
    while (remaining_.size() > 3 && guard-- > 0) {
        const int n = static_cast<int>(remaining_.size());
        bool cut = false;
        for (int i = 0; i < n && !cut; ++i) {
            const int ia = remaining_[(i + n - 1) % n], ib = remaining_[i],
                      ic = remaining_[(i + 1) % n];
            const Vec2 a = points_[ia], b = points_[ib], c = points_[ic];
            if (cross(a, b, c) <= 0) continue;  // a reflex corner is no ear
            bool empty = true;
            for (int k = 0; k < n && empty; ++k) {
                const int ik = remaining_[k];
                if (ik != ia && ik != ib && ik != ic && inside(points_[ik], a, b, c)) empty = false;
            }
            if (!empty) continue;
            triangles_.insert(triangles_.end(), {ia, ib, ic});
            remaining_.erase(remaining_.begin() + i);
            cut = true;
        }
        if (!cut) break;
    }
    if (remaining_.size() == 3 &&
        cross(points_[remaining_[0]], points_[remaining_[1]], points_[remaining_[2]]) > 0)
        triangles_.insert(triangles_.end(), {remaining_[0], remaining_[1], remaining_[2]});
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
                if ((ds >= 0) != (dq >= 0) && kept < kMost)
                    next[kept++] = between(s, q, ds / (ds - dq));
            }
            count = kept;
            for (int i = 0; i < count; ++i) polygon[i] = next[i];
        }
        if (count < 3) continue;
        const int base = static_cast<int>(vertices.size());
        vertices.insert(vertices.end(), polygon, polygon + count);
        for (int i = 1; i + 1 < count; ++i)
            indices.insert(indices.end(), {base, base + i, base + i + 1});
    }
}

}  // namespace engine
