/*
 * Works out which part of a picture to show for a percentage, and animates that percentage over
 * time. filledRect turns the percentage, midpoint and change rate into a rectangle. The action
 * behind progressTo and progressFromTo writes each step through setPercentage, so its values are
 * clamped and counted as look changes.
 */
#include "engine/core/scene/progress.h"

#include <algorithm>

#include "engine/core/platform/assets.h"
#include "engine/core/scene/action.h"

namespace engine {

ProgressTimer* ProgressTimer::create(const std::string& picture) {
    auto* p = new ProgressTimer();
    p->picture_ = picture;
    p->setAnchorPoint({0.5f, 0.5f});
    p->setContentSize(Assets::instance().pictureSize(picture));
    p->autorelease();
    return p;
}

void ProgressTimer::setPercentage(float p) {
    look(percent_, std::clamp(p, 0.0f, 100.0f));
}

Rect ProgressTimer::filledRect() const {
    const Size s = getContentSize();
    const float f = percent_ / 100.0f;
    // Along an axis that changes, the filled span grows from the midpoint outwards; an axis
    // that does not change stays full.
    auto span = [f](float mid, float rate) {
        float len = rate > 0 ? f : 1.0f;
        // At 40% with the midpoint at 0.25, len is 0.4, lo is 0.25 - 0.1 = 0.15 and the span ends
        // at 0.55.
        float lo = mid - mid * len;
        return std::pair<float, float>{lo, lo + len};
    };
    auto [x0, x1] = span(midpoint_.x, changeRate_.x);
    auto [y0, y1] = span(midpoint_.y, changeRate_.y);
    return {x0 * s.width, y0 * s.height, (x1 - x0) * s.width, (y1 - y0) * s.height};
}

namespace {
class ProgressAction : public IntervalAction {
  public:
    ProgressAction(double d, float from, float to, bool hasFrom)
        : IntervalAction(d), from_(from), to_(to), hasFrom_(hasFrom) {}
    void start(Node* t) override {
        IntervalAction::start(t);
        // Without a given start, the percentage is read when the action starts, not when it is
        // built, so it continues from the value held then.
        if (!hasFrom_) {
            auto* p = dynamic_cast<ProgressTimer*>(t);
            from_ = p ? p->getPercentage() : 0;
        }
    }
    void update(float t) override {
        if (auto* p = dynamic_cast<ProgressTimer*>(target_))
            p->setPercentage(from_ + (to_ - from_) * t);
    }

  private:
    float from_, to_;
    bool hasFrom_;
};
}  // namespace

ActionPtr progressTo(double d, float percent) {
    return std::make_unique<ProgressAction>(d, 0, percent, false);
}
ActionPtr progressFromTo(double d, float from, float to) {
    return std::make_unique<ProgressAction>(d, from, to, true);
}

}  // namespace engine
