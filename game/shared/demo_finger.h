#pragma once

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/scene/geometry.h"

namespace engine {
class FrameDriver;
}

// The self-playing demo's finger: touches go to the engine's event dispatcher and time passes
// frame by frame through whatever drives the main loop, the way a child plays. It counts its
// touches and gives up every wait once its deadline has passed. Every level's demo function
// (the `demo` column of the level table) plays with one.
class DemoFinger {
  public:
    explicit DemoFinger(engine::FrameDriver& driver) : driver_(driver) {}

    // Design points, origin bottom left.
    void down(engine::Vec2 p);
    // One move, then one frame, as a finger moving over the glass.
    void move(engine::Vec2 p);
    void up(engine::Vec2 p);
    void tap(engine::Vec2 p);
    void glide(engine::Vec2 from, engine::Vec2 to, int moves);
    void backKey();
    // Releases the finger where it is, if it is down (the demo stopped in the middle of a drag);
    // the only touch it makes once the run is ending.
    void lift();
    // Whole frames, rounded to the nearest frame.
    void wait(double seconds);
    // Runs frames until `done` holds; false once `timeout` seconds pass or the deadline does.
    bool waitFor(const std::function<bool()>& done, double timeout);

    int touches() const { return touches_; }
    void setDeadline(double simulatedSeconds) { deadline_ = simulatedSeconds; }
    // The level's deadline has passed, or the run is ending.
    bool overTime() const;

    // A demo that plays its level more than once (dish washing, once per mode) ends each pass
    // with its name and outcome; the closing table then has a row per pass.
    struct Pass {
        std::string name;
        bool completed = false;
        double endTime = 0;
        int touchesAtEnd = 0;
    };
    void endPass(const std::string& name, bool completed);
    std::vector<Pass> takePasses();
    // Told of each pass as it ends (the no-display demo takes a picture of each).
    std::function<void(const Pass&)> passEnded;

  private:
    engine::FrameDriver& driver_;
    std::vector<Pass> passes_;
    int touches_ = 0;
    std::optional<engine::Vec2> held_;  // where the finger is down, if it is
    double deadline_ = std::numeric_limits<double>::infinity();
};

// True while input reaches the scene (no transition, dispatcher on).
bool inputReachesScene();
