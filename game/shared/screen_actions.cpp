#include "game/shared/screen_actions.h"

#include <algorithm>
#include <cmath>

#include "engine/core/node.h"
#include "game/shared/scale_rule.h"

namespace {

class BounceInPlace : public engine::IntervalAction {
  public:
    BounceInPlace(double seconds, float height, int jumps)
        : IntervalAction(seconds), height_(height), jumps_(std::max(1, jumps)) {}

    void start(engine::Node* target) override {
        IntervalAction::start(target);
        baseY_ = target->getPositionY();
    }

    void update(float t) override {
        float frac = std::fmod(t * static_cast<float>(jumps_), 1.0f);
        if (t >= 1.0f) frac = 0;
        target_->setPositionY(baseY_ + height_ * 4 * frac * (1 - frac));
    }

  private:
    float height_;
    int jumps_;
    float baseY_ = 0;
};

}  // namespace

engine::ActionPtr pressFeedback(std::function<void()> then) {
    const ScaleFactors f = scaleFactors();
    std::vector<engine::ActionPtr> steps;
    steps.push_back(engine::scaleTo(0.2, f.x * 0.9f, f.y * 0.9f));
    steps.push_back(engine::scaleTo(0.2, f.x, f.y));
    if (then) steps.push_back(engine::callFunc(std::move(then)));
    return engine::sequence(std::move(steps));
}

engine::ActionPtr bounceInPlace(double seconds, float height, int jumps) {
    return std::make_unique<BounceInPlace>(seconds, height, jumps);
}
