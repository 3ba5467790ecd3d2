#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/scene/render.h"

namespace placeholder {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    Color scaled(float k) const { return {r * k, g * k, b * k, a}; }
    Color mixed(Color o, float t) const {
        return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
    }
    Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
};

struct Point {
    float x = 0, y = 0;
};

// A shape: the signed distance in pixels from a point to it (negative inside), and the box
// outside which the distance is at least one pixel, so that painting looks at that box only.
struct Shape {
    std::function<float(float x, float y)> distance;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float operator()(float x, float y) const { return distance(x, y); }
};

Shape roundedRect(float x, float y, float w, float h, float radius);
Shape ellipse(float cx, float cy, float rx, float ry);
Shape polygon(std::vector<Point> points);
// A stroke from a to b with round ends, `width` pixels thick.
Shape segment(Point a, Point b, float width);
// The shape grown (positive) or shrunk (negative) by `by` pixels.
Shape grown(Shape shape, float by);
// Both shapes as one; the part of `shape` inside `within`.
Shape united(Shape a, Shape b);
Shape clipped(Shape shape, Shape within);

// Points turned by `degrees` (clockwise on screen) about `centre`.
std::vector<Point> turned(std::vector<Point> points, Point centre, float degrees);

// An RGBA picture to paint on, in pixels with the origin at the top left. Shapes get a soft
// one-pixel edge so that they look smooth at any size.
class Canvas {
  public:
    Canvas(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    void fill(Color c);
    void verticalGradient(Color top, Color bottom);
    // Paints `c` over the shape; only the pixels of the box (x0, y0)-(x1, y1) are looked at.
    void paint(const Shape& shape, Color c, float x0, float y0, float x1, float y1);
    void paint(const Shape& shape, Color c) {
        paint(shape, c, shape.x0, shape.y0, shape.x1, shape.y1);
    }
    // Paints `c` over the shape only where something is painted already, keeping its
    // opacity: a smudge on a thing, never beside it.
    void stain(const Shape& shape, Color c);
    void blendPixel(int x, int y, Color c, float coverage);
    engine::Image image() const;

  private:
    int width_, height_;
    std::vector<float> pixels_;  // r, g, b, a in [0, 1]
};

}  // namespace placeholder
