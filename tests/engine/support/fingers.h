#pragma once

#include <array>
#include <functional>

#include "engine/core/scene/geometry.h"
#include "engine/headless/host.h"

namespace engine::testing_support {

// The player's fingers on the headless host, at design points. Each finger remembers where it
// is, so that it lifts where it last was; a slide is one move and one frame, since a finger
// reports at most one move a frame.
class Fingers {
  public:
    void press(Host& host, Vec2 p, int id = 0) {
        at_[id] = p;
        host.touchDown(p, id);
    }
    void slide(Host& host, Vec2 p, int id = 0) {
        at_[id] = p;
        host.touchMove(p, id);
        host.frame();
    }
    void lift(Host& host, int id = 0) { host.touchUp(at_[id], id); }
    void tap(Host& host, Vec2 p, int id = 0) {
        at_[id] = p;
        host.tap(p, id);
    }
    Vec2 at(int id = 0) const { return at_[id]; }

  private:
    std::array<Vec2, 10> at_{};  // the host's finger ids are 0 to 9
};

// Runs frames until `done` holds or `timeout` seconds of frames have passed; says whether it
// holds.
inline bool waitUntil(Host& host, const std::function<bool()>& done, double timeout) {
    for (double t = 0; t < timeout; t += host.frameSeconds()) {
        if (done()) return true;
        host.frame();
    }
    return done();
}

}  // namespace engine::testing_support
