#pragma once

#include <cstdint>
#include <memory>

namespace engine {
class Host;
}

// A child at the screen: taps, drags, long presses, double taps, two fingers at once, the back
// key and leaving the app, at random moments, including while screens change. Some of it is
// aimed at what the screen shows so that play gets into the scenes and through them. All its
// choices come from its own generator, so the game's random source plays as it always does.
class ChildMonkey {
  public:
    ChildMonkey(engine::Host& host, uint32_t seed);
    ~ChildMonkey();
    void playFor(double seconds);
    // One event, then between 0 and 20 frames.
    void step();
    int events() const;

  private:
    class Hands;
    std::unique_ptr<Hands> hands_;
};
