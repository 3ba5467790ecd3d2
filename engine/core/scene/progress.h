#pragma once

#include <string>

#include "engine/core/scene/node.h"

namespace engine {

// A picture drawn only in part: a bar that fills from its midpoint along the change rate.
class ProgressTimer : public Node {
  public:
    enum class Type { Radial, Bar };
    static ProgressTimer* create(const std::string& picture);
    void setType(Type t) { look(type_, t); }
    Type getType() const { return type_; }
    // Where the bar starts (0..1 in each axis) and which axes it grows along (0 or 1 each).
    void setMidpoint(Vec2 m) { look(midpoint_, m); }
    Vec2 getMidpoint() const { return midpoint_; }
    void setBarChangeRate(Vec2 r) { look(changeRate_, r); }
    Vec2 getBarChangeRate() const { return changeRate_; }
    void setPercentage(float p);
    float getPercentage() const { return percent_; }
    // The filled part of the content rectangle, in the node's own coordinates.
    Rect filledRect() const;
    const char* kind() const override { return "progress"; }
    std::string picture() const override { return picture_; }

  private:
    ProgressTimer() = default;
    std::string picture_;
    Type type_ = Type::Radial;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 changeRate_{1, 1};
    float percent_ = 0;
};

}  // namespace engine
