#pragma once

#include <functional>
#include <limits>

#include "engine/core/geometry.h"

namespace engine {
class Host;
}

// The demo's finger: touches and time through the host, the way a child plays, with a count
// of touches and a deadline after which every wait gives up.
class DemoFinger {
  public:
    explicit DemoFinger(engine::Host& host) : host_(host) {}

    void down(engine::Vec2 p);
    // One move, then one frame, as a finger moving over the glass.
    void move(engine::Vec2 p);
    void up(engine::Vec2 p);
    void tap(engine::Vec2 p);
    void glide(engine::Vec2 from, engine::Vec2 to, int moves);
    void wait(double seconds);
    // Runs frames until `done` holds; false once `timeout` seconds pass or the deadline does.
    bool waitFor(const std::function<bool()>& done, double timeout);

    int touches() const { return touches_; }
    void setDeadline(double simulatedSeconds) { deadline_ = simulatedSeconds; }
    bool overTime() const;

  private:
    engine::Host& host_;
    int touches_ = 0;
    double deadline_ = std::numeric_limits<double>::infinity();
};

// True while input reaches the scene (no transition, dispatcher on).
bool inputReachesScene();

// Plays the running room scene (bathroom, bedroom or kitchen) to its end: every waste object
// into the bin, the bedroom's toys to their places, each tool rubbed over each of its items,
// the bedroom's frame and lamp tapped. Returns whether the level was marked done.
bool playRunningRoom(DemoFinger& finger);
