/*
 * Turns unit coordinates into canvas shapes and paints them, and supplies repeatable random
 * numbers. Pens derived from one another share the canvas and outline width but carry their own
 * box, angle and mirroring. Shape builders place their points through at(), which applies
 * mirroring and turning, and the results go to draw() or fill().
 */
#include "tools/placeholder_art/pen.h"

#include <algorithm>
#include <cmath>

namespace placeholder {

// The outline is 1/36 of the shorter side, kept within 1.2 to 4 pixels: 72 gives 2, 512 gives 4.
Pen::Pen(Canvas& canvas)
    : Pen(canvas, 0, 0, static_cast<float>(canvas.width()), static_cast<float>(canvas.height()), 0,
          std::clamp(static_cast<float>(std::min(canvas.width(), canvas.height())) / 36.0f, 1.2f,
                     4.0f),
          false, {}) {}

Pen::Pen(Canvas& canvas, float x, float y, float w, float h, float degrees, float edge, bool mirror,
         Point pivot)
    : canvas_(&canvas),
      x_(x),
      y_(y),
      w_(w),
      h_(h),
      degrees_(degrees),
      edge_(edge),
      mirror_(mirror),
      pivot_(pivot) {}

Pen Pen::part(float u0, float v0, float u1, float v1) const {
    // On a mirrored pen the range is flipped so the box keeps a positive width: 0 to 0.25 becomes
    // 0.75 to 1.
    if (mirror_) std::swap(u0, u1), u0 = 1 - u0, u1 = 1 - u1;
    return Pen(*canvas_, x_ + u0 * w_, y_ + v0 * h_, (u1 - u0) * w_, (v1 - v0) * h_, degrees_,
               edge_, mirror_, pivot_);
}

Pen Pen::fitted(float aspect) const {
    float w = w_, h = w_ / aspect;
    if (h > h_) h = h_, w = h_ * aspect;
    return Pen(*canvas_, x_ + (w_ - w) / 2, y_ + (h_ - h) / 2, w, h, degrees_, edge_, mirror_,
               pivot_);
}

// Only one pivot is kept: the summed angle applies about this box's centre, and parts taken
// afterwards turn with it.
Pen Pen::turnedBy(float degrees) const {
    return Pen(*canvas_, x_, y_, w_, h_, degrees_ + degrees, edge_, mirror_,
               {x_ + w_ / 2, y_ + h_ / 2});
}

Pen Pen::mirrored() const {
    // A mirror reverses the sense of a turn, hence the negated angle.
    return Pen(*canvas_, x_, y_, w_, h_, -degrees_, edge_, !mirror_, pivot_);
}

Point Pen::at(float u, float v) const {
    const Point p{x_ + (mirror_ ? 1 - u : u) * w_, y_ + v * h_};
    if (degrees_ == 0) return p;
    return turned({p}, pivot_, degrees_)[0];
}

float Pen::len(float k) const {
    return k * std::min(w_, h_);
}

Shape Pen::rect(float u0, float v0, float u1, float v1, float round) const {
    // A turned box is no longer axis-aligned, so it becomes a polygon and `round` is not used.
    if (degrees_ != 0) return poly({{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}});
    const Point a = at(u0, v0), b = at(u1, v1);
    // Mirroring puts a to the right of b, so the corners are sorted here.
    return roundedRect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                       std::abs(b.y - a.y), len(round));
}

Shape Pen::oval(float cu, float cv, float ru, float rv) const {
    const Point c = at(cu, cv);
    return ellipse(c.x, c.y, ru * w_, rv * h_);
}

Shape Pen::circle(float cu, float cv, float r) const {
    const Point c = at(cu, cv);
    return ellipse(c.x, c.y, len(r), len(r));
}

Shape Pen::poly(std::vector<Point> unitPoints) const {
    for (Point& p : unitPoints) p = at(p.x, p.y);
    return polygon(std::move(unitPoints));
}

Shape Pen::line(float u0, float v0, float u1, float v1, float width) const {
    return segment(at(u0, v0), at(u1, v1), len(width));
}

std::vector<Shape> Pen::path(const std::vector<Point>& unitPoints, float width) const {
    std::vector<Shape> out;
    for (size_t i = 1; i < unitPoints.size(); ++i)
        out.push_back(line(unitPoints[i - 1].x, unitPoints[i - 1].y, unitPoints[i].x,
                           unitPoints[i].y, width));
    return out;
}

Color inkFor(Color c) {
    return Color{c.r * 0.35f + 0.02f, c.g * 0.3f + 0.02f, c.b * 0.35f + 0.04f, c.a};
}

void Pen::draw(const Shape& s, Color c) const {
    canvas_->paint(grown(s, edge_), inkFor(c));
    canvas_->paint(s, c);
}

void Pen::fill(const Shape& s, Color c) const {
    canvas_->paint(s, c);
}

void Pen::fill(const std::vector<Shape>& shapes, Color c) const {
    for (const Shape& s : shapes) canvas_->paint(s, c);
}

// All outlines go down before any fill; otherwise a stroke's outline would cut across its
// neighbour at the join.
void Pen::draw(const std::vector<Shape>& shapes, Color c) const {
    for (const Shape& s : shapes) canvas_->paint(grown(s, edge_), inkFor(c));
    for (const Shape& s : shapes) canvas_->paint(s, c);
}

Dice::Dice(const std::string& seed) {
    // Going through unsigned char gives the same seed whether or not plain char is signed.
    for (unsigned char c : seed) state_ = (state_ ^ c) * 1099511628211ull;
}

// Each call advances the state, so an extra call in a recipe changes every later value.
float Dice::unit() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    // The top 24 bits fit a float exactly, so the result stays below 1.
    return static_cast<float>(state_ >> 40) / static_cast<float>(1ull << 24);
}

}  // namespace placeholder
