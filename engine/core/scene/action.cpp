/*
 * Changes scene nodes over time. An action is given its node with start() and then advanced with
 * step(dt), which returns the time it did not need; a running action returns 0. Sequence and
 * Repeat hand that leftover to the next child within the same frame, so chains do not drift by
 * part of a frame at each joint. Interval actions turn elapsed time into progress from 0 to 1,
 * bend it with an optional ease and pass it to update(). Groups own their children and forward
 * cancel() to them, and they check for cancellation after each child step because a callback may
 * have stopped them.
 */
#include "engine/core/scene/action.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene/node.h"

namespace engine {
namespace {
// Frame times rarely add up exactly: ten steps of 0.1 give 0.9999999999999999. Without this slack
// an action of 1 second would need an extra frame to finish.
constexpr double kTimeEpsilon = 1e-7;
}

// Clearing done_ lets the same action run again, which Repeat relies on. cancelled_ is left alone,
// so a cancelled action stays stopped after another start(). The node is held as a plain pointer
// and must outlive the run.
void Action::start(Node* target) {
    target_ = target;
    done_ = false;
}

void IntervalAction::start(Node* target) {
    Action::start(target);
    elapsed_ = 0;
}

double IntervalAction::step(double dt) {
    if (done_ || cancelled_) return dt;
    elapsed_ += dt;
    // The last update gets exactly 1, so the action lands on its end value however long the frame
    // was. With duration 1, elapsed 0.9 and dt 0.25, elapsed becomes 1.15 and 0.15 is returned.
    if (duration_ <= 0 || elapsed_ + kTimeEpsilon >= duration_) {
        progress(1.0f);
        done_ = true;
        // The slack can end the action just before its duration; max() keeps the leftover from
        // turning negative.
        return duration_ <= 0 ? dt : std::max(0.0, elapsed_ - duration_);
    }
    progress(static_cast<float>(elapsed_ / duration_));
    return 0;
}

void IntervalAction::progress(float t) {
    // The Back curves leave the range 0 to 1 for part of the way, so update() must cope with
    // values slightly outside it.
    update(eased_ ? easeValue(ease_, t) : t);
}

// There is room for one curve. A refusal tells eased() to wrap the action instead of replacing the
// first curve.
bool IntervalAction::takeEase(Ease ease) {
    if (eased_) return false;
    ease_ = ease;
    eased_ = true;
    return true;
}

namespace {

// --- instant steps: take effect in the frame they are reached and pass all time on ---
class Instant : public Action {
  public:
    explicit Instant(std::function<void(Node*)> f) : f_(std::move(f)) {}
    double step(double dt) override {
        if (done_ || cancelled_) return dt;
        // Marked done before the callback runs, so a step() made from inside the callback returns
        // at once instead of firing it again.
        done_ = true;
        f_(target_);
        return dt;
    }
    double duration() const override { return 0; }

  private:
    std::function<void(Node*)> f_;
};

// Moves and jumps stack: each update adds only its own change since the last one, so a node
// can hop while it slides, and two moves on one node add up.
class StackingMove : public IntervalAction {
  public:
    StackingMove(double d, Vec2 v, bool relative) : IntervalAction(d), v_(v), relative_(relative) {}
    void start(Node* t) override {
        IntervalAction::start(t);
        // The position is read at start, not at construction, so a move inside a sequence sets out
        // from where the step before it left the node.
        start_ = previous_ = t->getPosition();
        delta_ = relative_ ? v_ : v_ - start_;
    }
    void update(float t) override {
        // Whatever else moved the node since our last update moves our path too.
        start_ = start_ + (target_->getPosition() - previous_);
        previous_ = start_ + offset(t);
        target_->setPosition(previous_);
    }

  protected:
    virtual Vec2 offset(float t) const { return delta_ * t; }
    Vec2 delta_;

  private:
    Vec2 v_, start_, previous_;
    bool relative_;
};

class JumpAction : public StackingMove {
  public:
    // At least one jump, so that the arc calculation has a period to work with.
    JumpAction(double d, Vec2 v, float height, int jumps, bool relative)
        : StackingMove(d, v, relative), height_(height), jumps_(std::max(1, jumps)) {}

  private:
    Vec2 offset(float t) const override {
        // One parabola per jump: height 4h·f(1−f) over each jump's share of the time.
        float frac = t >= 1.0f ? 0.0f : std::fmod(t * static_cast<float>(jumps_), 1.0f);
        return {delta_.x * t, delta_.y * t + height_ * 4 * frac * (1 - frac)};
    }
    float height_;
    int jumps_;
};

class ScaleAction : public IntervalAction {
  public:
    ScaleAction(double d, float sx, float sy) : IntervalAction(d), toX_(sx), toY_(sy) {}
    void start(Node* t) override {
        IntervalAction::start(t);
        fromX_ = t->getScaleX();
        fromY_ = t->getScaleY();
    }
    void update(float t) override {
        // Sets absolute values, so unlike moves two scale actions on one node do not add up: the
        // later update in a frame wins.
        target_->setScale(fromX_ + (toX_ - fromX_) * t, fromY_ + (toY_ - fromY_) * t);
    }

  private:
    float toX_, toY_, fromX_ = 1, fromY_ = 1;
};

class RotateAction : public IntervalAction {
  public:
    RotateAction(double d, float deg, bool relative)
        : IntervalAction(d), deg_(deg), relative_(relative) {}
    void start(Node* t) override {
        IntervalAction::start(t);
        from_ = t->getRotation();
        // Literal target: rotating to 720 degrees turns the node twice.
        delta_ = relative_ ? deg_ : deg_ - from_;
    }
    void update(float t) override { target_->setRotation(from_ + delta_ * t); }

  private:
    float deg_, from_ = 0, delta_ = 0;
    bool relative_;
};

class FadeAction : public IntervalAction {
  public:
    FadeAction(double d, uint8_t to) : IntervalAction(d), to_(to) {}
    void start(Node* t) override {
        IntervalAction::start(t);
        from_ = t->getOpacity();
    }
    void update(float t) override {
        float v = from_ + (static_cast<float>(to_) - from_) * t;
        // Rounded to the nearest step: from 255 to 0, halfway is 127.5 and gives 128. The clamp is
        // needed because an overshooting ease can leave 0 to 255, and the narrow type would wrap
        // round.
        target_->setOpacity(static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)));
    }

  private:
    uint8_t to_;
    float from_ = 0;
};

class Delay : public IntervalAction {
  public:
    using IntervalAction::IntervalAction;
    // Nothing to change on the node; the waiting is done by the elapsed time in
    // IntervalAction::step().
    void update(float) override {}
};

class Sequence : public Action {
  public:
    explicit Sequence(std::vector<ActionPtr> steps) : steps_(std::move(steps)) {
        // The steps are used without a check here, so none of them may be null.
        for (const auto& s : steps_) duration_ += s->duration();
    }
    void start(Node* t) override {
        Action::start(t);
        index_ = 0;
        // Only the first step is started; each later one starts when its predecessor is done, so
        // it reads the node as that one left it.
        if (!steps_.empty()) steps_[0]->start(t);
    }
    // One frame can run through several steps. With steps of 0.1 and 0.2 seconds and a frame of
    // 0.25, the first returns 0.15 and the second starts and receives that 0.15 at once. An empty
    // sequence is done on its first step and passes all its time on.
    double step(double dt) override {
        if (done_ || cancelled_) return dt;
        while (index_ < steps_.size()) {
            double left = steps_[index_]->step(dt);
            if (cancelled_) return 0;  // a step's callback stopped us
            if (!steps_[index_]->isDone()) return 0;
            dt = left;
            if (++index_ < steps_.size()) steps_[index_]->start(target_);
        }
        done_ = true;
        return dt;
    }
    double duration() const override { return duration_; }
    void cancel() override {
        Action::cancel();
        // Reaches the steps that have not started yet as well as the current one.
        for (auto& s : steps_) s->cancel();
    }

  private:
    std::vector<ActionPtr> steps_;
    size_t index_ = 0;
    double duration_ = 0;  // the steps' lengths never change: summed once
};

class Spawn : public Action {
  public:
    explicit Spawn(std::vector<ActionPtr> parts) : parts_(std::move(parts)) {
        for (const auto& p : parts_) duration_ = std::max(duration_, p->duration());
    }
    void start(Node* t) override {
        Action::start(t);
        elapsed_ = 0;
        for (auto& p : parts_) p->start(t);
    }
    double step(double dt) override {
        if (done_ || cancelled_) return dt;
        elapsed_ += dt;
        bool all = true;
        for (auto& p : parts_) {
            // A finished part is not stepped again, so its end value is applied once and later
            // changes by others are left alone. What the parts return is ignored, since the
            // leftover is worked out from the longest part.
            if (!p->isDone()) p->step(dt);
            if (cancelled_) return 0;
            all = all && p->isDone();
        }
        if (!all) return 0;
        done_ = true;
        // With parts of 0.3 and 0.5 seconds and 0.6 elapsed, 0.1 is passed on. With no parts at
        // all, the whole frame is.
        return std::max(0.0, elapsed_ - duration_);
    }
    double duration() const override { return duration_; }
    void cancel() override {
        Action::cancel();
        for (auto& p : parts_) p->cancel();
    }

  private:
    std::vector<ActionPtr> parts_;
    double elapsed_ = 0;
    double duration_ = 0;
};

class Repeat : public Action {
  public:
    // Members are initialised in the order they are declared: innerDuration_ reads inner_, and
    // instantInner_ reads innerDuration_, so these declarations must keep their order.
    Repeat(ActionPtr inner, uint64_t times)
        : inner_(std::move(inner)),
          times_(times),
          innerDuration_(inner_->duration()),
          instantInner_(innerDuration_ <= 0) {}
    void start(Node* t) override {
        Action::start(t);
        count_ = 0;
        // With zero repetitions the inner action is never started, and the first step() finishes
        // at once with all its time left.
        if (times_ > 0) inner_->start(t);
    }
    double step(double dt) override {
        if (done_ || cancelled_) return dt;
        // Several rounds can fit in one frame: an inner action of 0.2 seconds and a frame of 0.5
        // complete two rounds and put 0.1 into the third.
        while (count_ < times_) {
            double left = inner_->step(dt);
            if (cancelled_) return 0;
            if (!inner_->isDone()) return 0;
            dt = left;
            if (++count_ >= times_) break;
            inner_->start(target_);
            // The rest of the frame is dropped here on purpose, so three repetitions of an instant
            // action take three frames.
            if (instantInner_) return 0;
        }
        done_ = true;
        return dt;
    }
    double duration() const override { return innerDuration_ * static_cast<double>(times_); }
    void cancel() override {
        Action::cancel();
        inner_->cancel();
    }

  private:
    ActionPtr inner_;
    uint64_t times_;
    uint64_t count_ = 0;
    double innerDuration_;
    // A zero-length inner action would spin for ever; it runs once per frame.
    bool instantInner_;
};

// Puts a second curve on an interval action by driving its progress() directly. The inner action's
// step() is not called, so timing and completion belong to this wrapper. The outer curve is
// applied first and its result goes through the inner action's own curve.
class EaseAction : public IntervalAction {
  public:
    EaseAction(Ease ease, ActionPtr inner)
        : IntervalAction(inner->duration()),
          ease_(ease),
          inner_(dynamic_cast<IntervalAction*>(inner.get()) ? std::move(inner) : nullptr) {}
    void start(Node* t) override {
        IntervalAction::start(t);
        if (inner_) inner_->start(t);
    }
    void update(float t) override {
        if (inner_) static_cast<IntervalAction*>(inner_.get())->progress(easeValue(ease_, t));
    }
    void cancel() override {
        IntervalAction::cancel();
        if (inner_) inner_->cancel();
    }

  private:
    Ease ease_;
    ActionPtr inner_;
};

class AnimateAction : public IntervalAction {
  public:
    AnimateAction(std::vector<std::string> pictures, double delay)
        : IntervalAction(delay * static_cast<double>(pictures.size())),
          pictures_(std::move(pictures)) {}
    void update(float t) override {
        auto* sprite = dynamic_cast<Sprite*>(target_);
        // On a node that is not a Sprite the action shows nothing but still takes its full time.
        if (!sprite || pictures_.empty()) return;
        size_t n = pictures_.size();
        // With 4 pictures, t = 0.6 gives 2.4 and so index 2. At t = 1 the product is 4, one past
        // the end, which min() brings back to the last picture.
        size_t i = std::min(n - 1, static_cast<size_t>(t * static_cast<float>(n)));
        // Several frames usually fall on the same picture; the comparison avoids setting it again
        // each time.
        if (sprite->getTexture() != pictures_[i]) sprite->setTexture(pictures_[i]);
    }

  private:
    std::vector<std::string> pictures_;
};

float bounceOutTime(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

}  // namespace

// Each curve ends at 1, so easing changes the way there and not the end value.
float easeValue(Ease ease, float t) {
    constexpr float s = 1.70158f;
    switch (ease) {
        case Ease::BackIn:
            // Dips below 0 before it rises: t = 0.5 gives about -0.088. BackOut mirrors this and
            // gives about 1.088 there.
            return t * t * ((s + 1) * t - s);
        case Ease::BackOut:
            t -= 1;
            return t * t * ((s + 1) * t + s) + 1;
        case Ease::BackInOut: {
            constexpr float s2 = s * 1.525f;
            t *= 2;
            // t was doubled, so this half runs a BackIn at half size up to 0.5, and the lines
            // below run a BackOut from 0.5 to 1.
            if (t < 1) return (t * t * ((s2 + 1) * t - s2)) / 2;
            t -= 2;
            return (t * t * ((s2 + 1) * t + s2)) / 2 + 1;
        }
        case Ease::BounceOut:
            return bounceOutTime(t);
        case Ease::BounceInOut:
            // The first half is the bounce reversed in time and value. Both halves give 0.5 at t =
            // 0.5, so they join without a step.
            if (t < 0.5f) return (1 - bounceOutTime(1 - t * 2)) * 0.5f;
            return bounceOutTime(t * 2 - 1) * 0.5f + 0.5f;
    }
    return t;
}

ActionPtr moveTo(double d, Vec2 to) {
    return std::make_unique<StackingMove>(d, to, false);
}
ActionPtr moveBy(double d, Vec2 by) {
    return std::make_unique<StackingMove>(d, by, true);
}
ActionPtr jumpTo(double d, Vec2 to, float h, int n) {
    return std::make_unique<JumpAction>(d, to, h, n, false);
}
ActionPtr jumpBy(double d, Vec2 by, float h, int n) {
    return std::make_unique<JumpAction>(d, by, h, n, true);
}
ActionPtr scaleTo(double d, float s) {
    return std::make_unique<ScaleAction>(d, s, s);
}
ActionPtr scaleTo(double d, float sx, float sy) {
    return std::make_unique<ScaleAction>(d, sx, sy);
}
ActionPtr rotateTo(double d, float deg) {
    return std::make_unique<RotateAction>(d, deg, false);
}
ActionPtr rotateBy(double d, float deg) {
    return std::make_unique<RotateAction>(d, deg, true);
}
ActionPtr fadeTo(double d, uint8_t o) {
    return std::make_unique<FadeAction>(d, o);
}
ActionPtr fadeIn(double d) {
    return fadeTo(d, 255);
}
ActionPtr fadeOut(double d) {
    return fadeTo(d, 0);
}
ActionPtr delayTime(double d) {
    return std::make_unique<Delay>(d);
}
ActionPtr callFunc(std::function<void()> f) {
    return std::make_unique<Instant>([f = std::move(f)](Node*) {
        // An empty function is allowed and makes a step that does nothing; calling it unchecked
        // would throw.
        if (f) f();
    });
}
ActionPtr show() {
    return std::make_unique<Instant>([](Node* n) { n->setVisible(true); });
}
ActionPtr hide() {
    return std::make_unique<Instant>([](Node* n) { n->setVisible(false); });
}
ActionPtr removeSelf() {
    return std::make_unique<Instant>([](Node* n) { n->removeFromParent(true); });
}
ActionPtr place(Vec2 at) {
    return std::make_unique<Instant>([at](Node* n) { n->setPosition(at); });
}
ActionPtr setOpacityNow(uint8_t o) {
    return std::make_unique<Instant>([o](Node* n) { n->setOpacity(o); });
}
ActionPtr sequence(std::vector<ActionPtr> steps) {
    return std::make_unique<Sequence>(std::move(steps));
}
ActionPtr spawn(std::vector<ActionPtr> parts) {
    return std::make_unique<Spawn>(std::move(parts));
}
ActionPtr repeat(ActionPtr inner, uint32_t times) {
    return std::make_unique<Repeat>(std::move(inner), times);
}
ActionPtr repeatForever(ActionPtr inner) {
    // The count is finite but out of reach: at 60 rounds a second it would last billions of years.
    // Steps placed after this one in a sequence are therefore not reached.
    return std::make_unique<Repeat>(std::move(inner), UINT64_MAX);
}
ActionPtr eased(Ease ease, ActionPtr inner) {
    // Only interval actions have a curve to ease; anything else runs as it is. The curve is
    // kept on the action itself; an action eased twice gets its second curve from a wrapper.
    auto* interval = dynamic_cast<IntervalAction*>(inner.get());
    // The same object comes back when the curve fits on it or does not apply, so callers must use
    // the returned pointer. A wrapper is itself an interval action with its own curve free, so a
    // third ease is stored on the wrapper.
    if (!interval || interval->takeEase(ease)) return inner;
    return std::make_unique<EaseAction>(ease, std::move(inner));
}
ActionPtr animate(std::vector<std::string> pictures, double delayPerFrame) {
    return std::make_unique<AnimateAction>(std::move(pictures), delayPerFrame);
}

}  // namespace engine
