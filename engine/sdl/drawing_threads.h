#pragma once

namespace engine {

// How many threads a window's frames are drawn on. Waking the drawing threads for a frame that
// one thread draws in a small part of its interval costs more processor time than it saves
// (the idle title screen on one thread takes about a quarter less); so the window draws on one
// thread while its frames fit well inside their interval, and shares them out when they grow
// slow (a large window, a heavy scene) for a while, halving again once they fit easily. A
// single slow frame (a picture loading, the machine busy) changes nothing. The picture is the
// same on any number of threads.
class DrawingThreads {
  public:
    explicit DrawingThreads(int most);
    // After each frame: the seconds the frame's work took (update, drawing and showing) and the
    // frame interval. Returns the threads the next frames are drawn on.
    int afterFrame(double workSeconds, double interval);
    int threads() const { return threads_; }

  private:
    int most_;
    int threads_ = 1;
    int slowFrames_ = 0, easyFrames_ = 0;
};

}  // namespace engine
