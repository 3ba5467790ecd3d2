#pragma once

#include <memory>

#include "engine/headless/host.h"
#include "engine/sdl/software_video.h"

namespace bench {

// The whole game started headless the way the runner starts it, optionally with the software
// renderer attached (as `--headless --script` runs have it), driven through its host.
class GameRun {
  public:
    // `frameSize`: the window's (and the software frame's) pixels.
    explicit GameRun(bool withRenderer, engine::Size frameSize = {1024, 768});
    ~GameRun();
    engine::Host& host() { return *host_; }
    // The software renderer, when attached.
    engine::SoftwareVideo* video() { return video_.get(); }
    bool started() const { return started_; }

  private:
    std::unique_ptr<engine::Host> host_;
    std::unique_ptr<engine::SoftwareVideo> video_;
    bool started_ = false;
};

}  // namespace bench
