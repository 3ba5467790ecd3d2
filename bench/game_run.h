#pragma once

#include <memory>

#include "engine/headless/host.h"

namespace bench {

// The whole game started headless the way the runner starts it, optionally with the software
// renderer attached (as `--headless --script` runs have it), driven through its host.
class GameRun {
  public:
    explicit GameRun(bool withRenderer);
    ~GameRun();
    engine::Host& host() { return *host_; }
    bool started() const { return started_; }

  private:
    std::unique_ptr<engine::Host> host_;
    std::shared_ptr<void> video_;  // the software renderer, when attached
    bool started_ = false;
};

}  // namespace bench
