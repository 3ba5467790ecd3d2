/*
 * Splits a polygon into triangles by cutting off one corner after another. cutIntoTriangles first
 * brings the points into counter-clockwise order, on which the signs tested by cross and inside
 * depend. The triangles hold indices into the caller's points and come out counter-clockwise,
 * whatever the input's winding.
 */
#include "engine/core/skeleton/internal/polygon_triangles.h"

#include <cmath>

namespace engine {
namespace {

struct Point {
    float x, y;
};

// Twice the signed area of o, a, b: positive for a left turn, 0 when they lie on one line. (0,0),
// (1,0), (0,1) gives 1.
float cross(Point o, Point a, Point b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool inside(Point p, Point a, Point b, Point c) {  // a, b, c counter-clockwise
    return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

}  // namespace

std::vector<uint16_t> cutIntoTriangles(const float* xy, int count) {
    std::vector<uint16_t> triangles;
    // The upper limit comes from the 16-bit indices in the result.
    if (count < 3 || count > 0xFFFF) return triangles;
    std::vector<Point> points(static_cast<size_t>(count));
    double area = 0;
    for (int i = 0; i < count; ++i) points[i] = {xy[i * 2], xy[i * 2 + 1]};
    for (int i = 0; i < count; ++i) {
        const Point a = points[i], b = points[(i + 1) % count];
        area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    // area is twice the polygon's signed area. The negated comparison also turns away NaN, for
    // which every comparison is false.
    if (!(std::abs(area) > 1e-6)) return triangles;
    // The points in counter-clockwise order; each pass looks for an ear from where the last
    // one was cut, so a convex polygon costs a straight walk.
    std::vector<int> remaining;
    remaining.reserve(points.size());
    // A negative area means clockwise points, which are then walked backwards: four points become
    // 3, 2, 1, 0.
    for (int i = 0; i < count; ++i) remaining.push_back(area > 0 ? i : count - 1 - i);
    int from = 0;
    while (remaining.size() > 3) {
        const int n = static_cast<int>(remaining.size());
        int ear = -1;
        for (int step = 0; step < n && ear < 0; ++step) {
            const int i = (from + step) % n;
            const int ia = remaining[(i + n - 1) % n], ib = remaining[i],
                      ic = remaining[(i + 1) % n];
            const Point a = points[ia], b = points[ib], c = points[ic];
            if (cross(a, b, c) <= 0) continue;  // a reflex corner is no ear
            bool empty = true;
            for (int k = 0; k < n && empty; ++k) {
                const int ik = remaining[k];
                // Points on the triangle's edge count as inside and keep the corner from being
                // cut.
                if (ik != ia && ik != ib && ik != ic && inside(points[ik], a, b, c)) empty = false;
            }
            if (empty) ear = i;
        }
        if (ear < 0) return triangles;  // crosses itself
        const int n1 = static_cast<int>(remaining.size());
        // For a unit square 0, 1, 2, 3 the corner 0 goes first, giving 3, 0, 1; the loop then
        // stops and 1, 2, 3 is added below.
        triangles.insert(triangles.end(), {static_cast<uint16_t>(remaining[(ear + n1 - 1) % n1]),
                                           static_cast<uint16_t>(remaining[ear]),
                                           static_cast<uint16_t>(remaining[(ear + 1) % n1])});
        remaining.erase(remaining.begin() + ear);
        // Cutting changes the angle of the two neighbours only, so the search resumes at the one
        // before the cut.
        from = ear == 0 ? 0 : ear - 1;
    }
    // A last triangle that is flat or turned the wrong way is left out.
    if (cross(points[remaining[0]], points[remaining[1]], points[remaining[2]]) > 0)
        triangles.insert(triangles.end(),
                         {static_cast<uint16_t>(remaining[0]), static_cast<uint16_t>(remaining[1]),
                          static_cast<uint16_t>(remaining[2])});
    return triangles;
}

}  // namespace engine
