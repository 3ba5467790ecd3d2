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

// Signed distance in pixels from a point to a shape: negative inside.
using Shape = std::function<float(float x, float y)>;

Shape roundedRect(float x, float y, float w, float h, float radius);
Shape ellipse(float cx, float cy, float rx, float ry);
Shape polygon(std::vector<Point> points);
// The shape grown (positive) or shrunk (negative) by `by` pixels.
Shape grown(Shape shape, float by);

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
    void paint(const Shape& shape, Color c) { paint(shape, c, 0, 0, width_, height_); }
    // Blends a picture of straight RGBA bytes with its top left at (x, y).
    void blend(const uint8_t* rgba, int w, int h, int pitch, int x, int y);
    void blendPixel(int x, int y, Color c, float coverage);
    engine::Image image() const;

  private:
    int width_, height_;
    std::vector<float> pixels_;  // r, g, b, a in [0, 1]
};

}  // namespace placeholder
