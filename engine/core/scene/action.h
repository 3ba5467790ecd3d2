#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene/geometry.h"

namespace engine {

class Node;
class Action;
using ActionPtr = std::unique_ptr<Action>;

// A timed change of a node. An action captures its start values when it starts running on
// its target (not when it is made). `step` advances it and returns the time left over once it
// has finished, so sequences and repeats hand that time to the next step in the same frame.
class Action {
  public:
    virtual ~Action() = default;

    virtual void start(Node* target);
    // Advances by dt seconds; returns the part of dt not used (0 while still running).
    virtual double step(double dt) = 0;
    virtual double duration() const = 0;
    bool isDone() const { return done_; }
    // Stops the action (and its inner actions) where it is; it will not run any further step.
    virtual void cancel() { cancelled_ = true; }
    bool isCancelled() const { return cancelled_; }
    Node* target() const { return target_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

  protected:
    Node* target_ = nullptr;
    bool done_ = false;
    bool cancelled_ = false;
    int tag_ = -1;
};

enum class Ease;

// An action spread over a duration; subclasses implement update(t) with t in [0, 1].
class IntervalAction : public Action {
  public:
    explicit IntervalAction(double duration) : duration_(duration) {}
    void start(Node* target) override;
    double step(double dt) override;
    double duration() const override { return duration_; }
    virtual void update(float t) = 0;
    // Moves to progress t in [0, 1], through the action's easing curve if it has one.
    void progress(float t);
    // Gives the action its easing curve in place (no wrapper); false when it has one already.
    bool takeEase(Ease ease);

  private:
    double duration_;
    double elapsed_ = 0;
    Ease ease_{};
    bool eased_ = false;
};

// --- factories: the actions the game uses ---
ActionPtr moveTo(double duration, Vec2 to);
ActionPtr moveBy(double duration, Vec2 by);
ActionPtr jumpTo(double duration, Vec2 to, float height, int jumps);
ActionPtr jumpBy(double duration, Vec2 by, float height, int jumps);
ActionPtr scaleTo(double duration, float s);
ActionPtr scaleTo(double duration, float sx, float sy);
ActionPtr rotateTo(double duration, float degrees);
ActionPtr rotateBy(double duration, float degrees);
ActionPtr fadeTo(double duration, uint8_t opacity);
ActionPtr fadeIn(double duration);
ActionPtr fadeOut(double duration);
ActionPtr delayTime(double duration);
ActionPtr callFunc(std::function<void()> f);
ActionPtr show();
ActionPtr hide();
ActionPtr removeSelf();
ActionPtr place(Vec2 at);
ActionPtr setOpacityNow(uint8_t opacity);  // zero-length fade

ActionPtr sequence(std::vector<ActionPtr> steps);
ActionPtr spawn(std::vector<ActionPtr> parts);
template <typename... A>
ActionPtr sequence(A&&... steps) {
    std::vector<ActionPtr> v;
    (v.push_back(std::forward<A>(steps)), ...);
    return sequence(std::move(v));
}
template <typename... A>
ActionPtr spawn(A&&... parts) {
    std::vector<ActionPtr> v;
    (v.push_back(std::forward<A>(parts)), ...);
    return spawn(std::move(v));
}
// Runs `inner` `times` times; the count is unsigned 32-bit, so -1 runs in effect for ever.
ActionPtr repeat(ActionPtr inner, uint32_t times);
ActionPtr repeatForever(ActionPtr inner);

// Easing of an interval action's progress.
enum class Ease { BackIn, BackOut, BackInOut, BounceOut, BounceInOut };
float easeValue(Ease ease, float t);
ActionPtr eased(Ease ease, ActionPtr inner);
inline ActionPtr easeBackIn(ActionPtr a) {
    return eased(Ease::BackIn, std::move(a));
}
inline ActionPtr easeBackOut(ActionPtr a) {
    return eased(Ease::BackOut, std::move(a));
}
inline ActionPtr easeBackInOut(ActionPtr a) {
    return eased(Ease::BackInOut, std::move(a));
}
inline ActionPtr easeBounceOut(ActionPtr a) {
    return eased(Ease::BounceOut, std::move(a));
}
inline ActionPtr easeBounceInOut(ActionPtr a) {
    return eased(Ease::BounceInOut, std::move(a));
}

// Frame animation of a sprite: shows each picture for `delayPerFrame` seconds.
ActionPtr animate(std::vector<std::string> pictures, double delayPerFrame);

// Progress bar actions (target: a ProgressTimer), percentages 0 to 100.
ActionPtr progressTo(double duration, float percent);
ActionPtr progressFromTo(double duration, float fromPercent, float toPercent);

}  // namespace engine
