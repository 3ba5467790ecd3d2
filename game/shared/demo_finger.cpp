#include "game/shared/demo_finger.h"

#include <cmath>
#include <utility>

#include "engine/core/platform/frame_driver.h"
#include "engine/core/scene/director.h"
#include "engine/core/scene/input.h"

using engine::Vec2;

namespace {
// The demo plays with one finger.
constexpr int kFingerId = 0;

engine::EventDispatcher& dispatcher() {
    return engine::Director::instance().getEventDispatcher();
}
Vec2 toView(Vec2 p) {
    return engine::Director::instance().convertToView(p);
}
double now() {
    return engine::Director::instance().time();
}
}  // namespace

// Once the run is ending (a signal, the window closed, the player taking over) the finger
// touches nothing more and no frame follows: the demo winds down without time passing.
void DemoFinger::down(Vec2 p) {
    if (driver_.quitRequested()) return;
    ++touches_;
    held_ = p;
    dispatcher().touchBegan(kFingerId, toView(p));
}
void DemoFinger::move(Vec2 p) {
    if (driver_.quitRequested()) return;
    held_ = p;
    dispatcher().touchMoved(kFingerId, toView(p));
    driver_.frame();
}
void DemoFinger::up(Vec2 p) {
    if (driver_.quitRequested()) return;
    held_.reset();
    dispatcher().touchEnded(kFingerId, toView(p));
}
void DemoFinger::lift() {
    if (held_) dispatcher().touchEnded(kFingerId, toView(*held_));
    held_.reset();
}
void DemoFinger::tap(Vec2 p) {
    down(p);
    up(p);
}
void DemoFinger::glide(Vec2 from, Vec2 to, int moves) {
    for (int i = 1; i <= moves; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(moves);
        move(from + (to - from) * f);
    }
}
void DemoFinger::backKey() {
    if (driver_.quitRequested()) return;
    dispatcher().keyReleased(engine::KeyCode::Back);
}

void DemoFinger::wait(double seconds) {
    const long frames = std::lround(seconds / driver_.frameSeconds());
    for (long i = 0; i < frames && !driver_.quitRequested(); ++i) driver_.frame();
}

bool DemoFinger::overTime() const {
    // A run that is ending (a signal, the window closed, the player taking over) is over time
    // too, so every loop of every level's demo ends although the clock stands still.
    return now() > deadline_ || driver_.quitRequested();
}

bool DemoFinger::waitFor(const std::function<bool()>& done, double timeout) {
    const double until = now() + timeout;
    while (!done()) {
        if (now() >= until || overTime() || driver_.quitRequested()) return false;
        driver_.frame();
    }
    return true;
}

void DemoFinger::endPass(const std::string& name, bool completed) {
    passes_.push_back({name, completed, now(), touches_});
    if (passEnded) passEnded(passes_.back());
}

std::vector<DemoFinger::Pass> DemoFinger::takePasses() {
    return std::exchange(passes_, {});
}

bool inputReachesScene() {
    engine::Director& d = engine::Director::instance();
    return d.getEventDispatcher().isEnabled() && !d.isTransitionRunning();
}
