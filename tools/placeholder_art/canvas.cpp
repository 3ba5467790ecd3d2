/*
 * Builds shapes as signed distance functions with bounding boxes and rasterises them onto a float
 * RGBA picture. The shape makers capture their numbers by value, and the combining functions move
 * their operands' distance functions into a new one, so a finished shape refers to no outside
 * object. Painting samples the distance at the centre of the pixels in a box and turns it into a
 * coverage from 0 to 1. Colours stay unrounded floats with straight alpha until the picture is
 * converted to bytes at the end.
 */
#include "tools/placeholder_art/canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace placeholder {

Shape roundedRect(float x, float y, float w, float h, float radius) {
    // Held between zero and half the shorter side: a 10 by 4 box asked for radius 5 gets 2.
    radius = std::max(0.0f, std::min({radius, w / 2, h / 2}));
    const float cx = x + w / 2, cy = y + h / 2, hx = w / 2 - radius, hy = h / 2 - radius;
    return {[=](float px, float py) {
                // Measured against the inner box, the rectangle shrunk by the radius. A 10 by 4
                // box with radius 2 has hx = 3 and hy = 0, so at its centre qx = -3, qy = 0 and
                // the distance is 0 + 0 - 2 = -2.
                const float qx = std::abs(px - cx) - hx, qy = std::abs(py - cy) - hy;
                const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
                return outside + std::min(std::max(qx, qy), 0.0f) - radius;
            },
            x, y, x + w, y + h};
}

Shape ellipse(float cx, float cy, float rx, float ry) {
    // The minimum radius also keeps the divisions below away from zero.
    rx = std::max(rx, 0.5f);
    ry = std::max(ry, 0.5f);
    return {[=](float px, float py) {
                const float k = std::hypot((px - cx) / rx, (py - cy) / ry);
                // Exact for a circle, an approximation otherwise: with radii 10 and 5, a point 20
                // right of the centre has k = 2 and gets 5, though it lies 10 from the edge.
                return (k - 1) * std::min(rx, ry);
            },
            cx - rx, cy - ry, cx + rx, cy + ry};
}

Shape polygon(std::vector<Point> points) {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const Point& p : points) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    return {
        [points = std::move(points)](float px, float py) {
            float nearest = 1e30f;
            bool inside = false;
            // j starts at the last point, so the closing edge is included. With no points size() -
            // 1 wraps round, but the loop does not run.
            for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                const Point a = points[j], b = points[i];
                // Even-odd rule: an edge crossed to the right of the point flips the flag.
                // Horizontal edges fail the first test, so the division is never by zero.
                if ((b.y > py) != (a.y > py) && px < (a.x - b.x) * (py - b.y) / (a.y - b.y) + b.x)
                    inside = !inside;
                const float ex = b.x - a.x, ey = b.y - a.y;
                const float len2 = ex * ex + ey * ey;
                const float t =
                    len2 > 0 ? std::clamp(((px - a.x) * ex + (py - a.y) * ey) / len2, 0.0f, 1.0f)
                             : 0;
                nearest = std::min(nearest, std::hypot(px - a.x - t * ex, py - a.y - t * ey));
            }
            return inside ? -nearest : nearest;
        },
        x0, y0, x1, y1};
}

Shape segment(Point a, Point b, float width) {
    const float r = std::max(width / 2, 0.5f);
    return {[=](float px, float py) {
                const float ex = b.x - a.x, ey = b.y - a.y, len2 = ex * ex + ey * ey;
                const float t =
                    len2 > 0 ? std::clamp(((px - a.x) * ex + (py - a.y) * ey) / len2, 0.0f, 1.0f)
                             : 0;
                return std::hypot(px - a.x - t * ex, py - a.y - t * ey) - r;
            },
            std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r,
            std::max(a.y, b.y) + r};
}

Shape grown(Shape shape, float by) {
    // Shrinking keeps the old box, which still encloses the shape.
    const float m = std::max(by, 0.0f);
    return {[d = std::move(shape.distance), by](float x, float y) { return d(x, y) - by; },
            shape.x0 - m, shape.y0 - m, shape.x1 + m, shape.y1 + m};
}

Shape united(Shape a, Shape b) {
    const float x0 = std::min(a.x0, b.x0), y0 = std::min(a.y0, b.y0);
    const float x1 = std::max(a.x1, b.x1), y1 = std::max(a.y1, b.y1);
    return {[a = std::move(a.distance), b = std::move(b.distance)](float x, float y) {
                return std::min(a(x, y), b(x, y));
            },
            x0, y0, x1, y1};
}

Shape clipped(Shape shape, Shape within) {
    const float x0 = std::max(shape.x0, within.x0), y0 = std::max(shape.y0, within.y0);
    const float x1 = std::min(shape.x1, within.x1), y1 = std::min(shape.y1, within.y1);
    return {[a = std::move(shape.distance), b = std::move(within.distance)](float x, float y) {
                return std::max(a(x, y), b(x, y));
            },
            x0, y0, x1, y1};
}

std::vector<Point> turned(std::vector<Point> points, Point centre, float degrees) {
    const float a = degrees * std::numbers::pi_v<float> / 180;
    const float c = std::cos(a), s = std::sin(a);
    for (Point& p : points) {
        const float dx = p.x - centre.x, dy = p.y - centre.y;
        // As y grows downwards, 90 degrees takes a point one right of the centre to one below it.
        p = {centre.x + dx * c - dy * s, centre.y + dx * s + dy * c};
    }
    return points;
}

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height * 4, 0.0f) {}

void Canvas::fill(Color c) {
    verticalGradient(c, c);
}

// Overwrites colour and alpha instead of blending, so backgrounds must come first.
void Canvas::verticalGradient(Color top, Color bottom) {
    for (int y = 0; y < height_; ++y) {
        const Color c = top.mixed(bottom, height_ > 1 ? static_cast<float>(y) / (height_ - 1) : 0);
        for (int x = 0; x < width_; ++x) {
            float* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
}

void Canvas::blendPixel(int x, int y, Color c, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
    if (a <= 0) return;
    float* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    // Source over destination: half-opaque red over opaque blue gives outA = 1 and (0.5, 0, 0.5).
    const float outA = a + p[3] * (1 - a);
    auto mix = [&](float src, float dst) {
        return outA > 0 ? (src * a + dst * p[3] * (1 - a)) / outA : 0;
    };
    p[0] = mix(c.r, p[0]);
    p[1] = mix(c.g, p[1]);
    p[2] = mix(c.b, p[2]);
    p[3] = outA;
}

void Canvas::paint(const Shape& shape, Color c, float x0, float y0, float x1, float y1) {
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
    const int ix1 = std::min(width_, static_cast<int>(std::ceil(x1)) + 1);
    const int iy1 = std::min(height_, static_cast<int>(std::ceil(y1)) + 1);
    for (int y = iy0; y < iy1; ++y)
        for (int x = ix0; x < ix1; ++x) {
            // Coverage is 1 from half a pixel inside, 0.5 on the edge and 0 from half a pixel
            // outside.
            const float d = shape(x + 0.5f, y + 0.5f);
            if (d < 0.5f) blendPixel(x, y, c, std::clamp(0.5f - d, 0.0f, 1.0f));
        }
}

void Canvas::stain(const Shape& shape, Color c) {
    const int ix0 = std::max(0, static_cast<int>(std::floor(shape.x0)) - 1);
    const int iy0 = std::max(0, static_cast<int>(std::floor(shape.y0)) - 1);
    const int ix1 = std::min(width_, static_cast<int>(std::ceil(shape.x1)) + 1);
    const int iy1 = std::min(height_, static_cast<int>(std::ceil(shape.y1)) + 1);
    for (int y = iy0; y < iy1; ++y)
        for (int x = ix0; x < ix1; ++x) {
            const float d = shape(x + 0.5f, y + 0.5f);
            if (d >= 0.5f) continue;
            float* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
            const float k = std::clamp(0.5f - d, 0.0f, 1.0f) * c.a;
            // The alpha in p[3] is left alone, so clear pixels stay clear.
            p[0] += (c.r - p[0]) * k;
            p[1] += (c.g - p[1]) * k;
            p[2] += (c.b - p[2]) * k;
        }
}

engine::Image Canvas::image() const {
    engine::Image out;
    out.width = width_;
    out.height = height_;
    out.rgba.resize(pixels_.size());
    // Clamping first makes the rounded value fit a byte; 0.5 gives 127.5 and rounds to 128.
    for (size_t i = 0; i < pixels_.size(); ++i)
        out.rgba[i] = static_cast<uint8_t>(std::lround(std::clamp(pixels_[i], 0.0f, 1.0f) * 255));
    return out;
}

}  // namespace placeholder
