#pragma once

namespace engine {

// Whatever runs the engine's main loop (the headless host, the window). Code that plays the
// game from inside the process, such as the self-playing demo, advances time through it and
// reaches touches, keys and nodes through the director, so it works on any back end.
class FrameDriver {
  public:
    virtual ~FrameDriver() = default;
    // One frame of the main loop, and whatever the back end does after it (drawing, pacing).
    virtual void frame() = 0;
    // The simulated length of one frame.
    virtual double frameSeconds() const = 0;
    // The app asked to end, or the back end is closing.
    virtual bool quitRequested() const = 0;
};

}  // namespace engine
