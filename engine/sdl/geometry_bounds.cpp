/*
 * Cuts triangles to a rectangle by clipping them against its four edges in turn, each pass working
 * on the polygon the last one left. appendBounded() takes over a triangle that lies wholly inside
 * and sends the others through cutToBounds(), turning the polygon it gets back into triangles
 * again.
 */
#include "engine/sdl/geometry_bounds.h"

#include <cmath>

namespace engine {
namespace {

Uint8 mix(Uint8 p, Uint8 q, float t) {
    // With t from 0 to 1 the result stays between p and q, so it fits a byte: 0 and 255 at t = 0.5
    // give 127.5, rounded to 128.
    return static_cast<Uint8>(std::lround(p + (static_cast<float>(q) - p) * t));
}

SDL_Vertex between(const SDL_Vertex& p, const SDL_Vertex& q, float t) {
    return {{p.position.x + (q.position.x - p.position.x) * t,
             p.position.y + (q.position.y - p.position.y) * t},
            {mix(p.color.r, q.color.r, t), mix(p.color.g, q.color.g, t),
             mix(p.color.b, q.color.b, t), mix(p.color.a, q.color.a, t)},
            {p.tex_coord.x + (q.tex_coord.x - p.tex_coord.x) * t,
             p.tex_coord.y + (q.tex_coord.y - p.tex_coord.y) * t}};
}

bool finite(const SDL_Vertex& v) {
    return std::isfinite(v.position.x) && std::isfinite(v.position.y);
}

}  // namespace

int cutToBounds(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c,
                const DrawBounds& bounds, SDL_Vertex (&out)[7]) {
    // An infinite corner has to go as well: interpolating towards it would yield NaN positions.
    if (!finite(a) || !finite(b) || !finite(c)) return 0;
    // Each of the four edges adds at most one corner to a convex polygon, so a triangle ends with
    // no more than 3 + 4 = 7.
    SDL_Vertex next[7];
    int count = 3;
    out[0] = a, out[1] = b, out[2] = c;
    // One edge of the rectangle at a time: how far inside a point is (>= 0 inside).
    for (int edge = 0; edge < 4 && count > 0; ++edge) {
        auto inside = [&](const SDL_Vertex& v) {
            switch (edge) {
                case 0:
                    return v.position.x - bounds.x0;
                case 1:
                    return bounds.x1 - v.position.x;
                case 2:
                    return v.position.y - bounds.y0;
                default:
                    return bounds.y1 - v.position.y;
            }
        };
        int kept = 0;
        for (int i = 0; i < count; ++i) {
            const SDL_Vertex& s = out[i];
            const SDL_Vertex& q = out[(i + 1) % count];
            const float ds = inside(s), dq = inside(q);
            if (ds >= 0 && kept < 7) next[kept++] = s;
            // The two distances lie on different sides of zero, so the divisor is never 0 and t
            // stays within 0 to 1: ds = 30 and dq = -10 cut at t = 0.75.
            if ((ds >= 0) != (dq >= 0) && kept < 7) next[kept++] = between(s, q, ds / (ds - dq));
        }
        count = kept;
        for (int i = 0; i < count; ++i) out[i] = next[i];
    }
    return count >= 3 ? count : 0;
}

void appendBounded(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c,
                   const DrawBounds& bounds, std::vector<SDL_Vertex>& vertices,
                   std::vector<int>& indices) {
    // Indices count from the start of the shared buffer, so the base is taken before the corners
    // go in.
    const int base = static_cast<int>(vertices.size());
    if (bounds.contains(a.position) && bounds.contains(b.position) && bounds.contains(c.position)) {
        vertices.insert(vertices.end(), {a, b, c});
        indices.insert(indices.end(), {base, base + 1, base + 2});
        return;
    }
    SDL_Vertex polygon[7];
    const int count = cutToBounds(a, b, c, bounds, polygon);
    if (count == 0) return;
    vertices.insert(vertices.end(), polygon, polygon + count);
    // Every triangle of the fan starts at the first corner: five corners give (0,1,2), (0,2,3) and
    // (0,3,4).
    for (int i = 1; i + 1 < count; ++i)
        indices.insert(indices.end(), {base, base + i, base + i + 1});
}

}  // namespace engine
