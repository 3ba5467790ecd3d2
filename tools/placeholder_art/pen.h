#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/placeholder_art/canvas.h"

namespace placeholder {

// Draws in a box's own units: (0, 0) is its top left and (1, 1) its bottom right, so one
// recipe fits any picture size. Lengths that must stay round (radii, line widths) are in
// units of the box's shorter side. A pen may be turned about its box's centre.
class Pen {
  public:
    explicit Pen(Canvas& canvas);
    Canvas& canvas() const { return *canvas_; }
    float width() const { return w_; }
    float height() const { return h_; }

    // The part (u0, v0)-(u1, v1) of this box, as a pen of its own.
    Pen part(float u0, float v0, float u1, float v1) const;
    // The largest box of the given width : height centred in this one.
    Pen fitted(float aspect) const;
    // This box turned by `degrees`, clockwise on screen.
    Pen turnedBy(float degrees) const;
    // This box seen in a mirror: left and right swapped.
    Pen mirrored() const;

    Point at(float u, float v) const;
    float len(float k) const;  // k times the shorter side, in pixels

    Shape rect(float u0, float v0, float u1, float v1, float round = 0) const;
    Shape oval(float cu, float cv, float ru, float rv) const;
    Shape circle(float cu, float cv, float r) const;  // r in shorter-side units
    Shape poly(std::vector<Point> unitPoints) const;
    Shape line(float u0, float v0, float u1, float v1, float width) const;
    // Straight strokes through the points, each `width` thick.
    std::vector<Shape> path(const std::vector<Point>& unitPoints, float width) const;

    // Paints the shape in `c` with a dark outline, as a cartoon does.
    void draw(const Shape& s, Color c) const;
    // Paints the shape in `c`, no outline.
    void fill(const Shape& s, Color c) const;
    void fill(const std::vector<Shape>& shapes, Color c) const;
    // Paints strokes with their outline under them, so joins stay clean.
    void draw(const std::vector<Shape>& shapes, Color c) const;
    float edge() const { return edge_; }

  private:
    Pen(Canvas& canvas, float x, float y, float w, float h, float degrees, float edge, bool mirror,
        Point pivot);
    Canvas* canvas_;
    float x_, y_, w_, h_, degrees_, edge_;
    bool mirror_;
    Point pivot_;  // what a turned pen and all its parts turn about
};

// The outline colour of a fill: the same hue, much darker.
Color inkFor(Color c);

// The same picture name always gives the same drawing.
class Dice {
  public:
    explicit Dice(const std::string& seed);
    float unit();
    float between(float lo, float hi) { return lo + (hi - lo) * unit(); }

  private:
    uint64_t state_ = 1469598103934665603ull;
};

}  // namespace placeholder
