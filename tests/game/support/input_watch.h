#pragma once

#include <functional>
#include <set>
#include <sstream>
#include <string>

#include "engine/core/scene/director.h"
#include "engine/headless/host.h"

// Watches every frame the app is in the foreground: which scenes ran, and the longest time
// input stayed off, with where and when, measured against each scene's own allowance.
class InputWatch {
  public:
    // `allowance(name)`: the longest input-off time that scene may cause.
    explicit InputWatch(engine::Host& host,
                        std::function<double(const std::string&)> allowance = nullptr)
        : allowance_(std::move(allowance)) {
        host.afterFrame = [this, &host] { afterFrame(host.frameSeconds()); };
    }

    std::set<std::string> screensSeen;
    double longestOff = 0;
    std::string longestOffWhere;
    // The worst overrun of a scene's allowance; empty when none.
    std::string overrun;

  private:
    void afterFrame(double frame) {
        engine::Director& d = engine::Director::instance();
        if (!d.isAnimating()) return;  // in the background nothing runs, so nothing can wake
        engine::Scene* s = d.getRunningScene();
        const std::string name = s ? s->getName() : std::string("(none)");
        screensSeen.insert(name);
        if (d.getEventDispatcher().isEnabled()) {
            offFor_ = 0;
            return;
        }
        offFor_ += frame;
        std::ostringstream where;
        where << "from " << d.time() - offFor_ << " s to " << d.time() << " s on " << name;
        if (offFor_ > longestOff) {
            longestOff = offFor_;
            longestOffWhere = where.str();
        }
        if (allowance_ && offFor_ > allowance_(name)) overrun = where.str();
    }

    std::function<double(const std::string&)> allowance_;
    double offFor_ = 0;
};
