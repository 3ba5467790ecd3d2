#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene/geometry.h"
#include "engine/sdl/software_video.h"

namespace engine {

// Pictures of chosen moments of a headless run, drawn only when one is taken, so the run keeps
// its full speed: ask for a picture some simulated seconds ahead and call afterFrame() after
// every frame (from Host::afterFrame).
class MomentCapture {
  public:
    // Pictures of frameSize pixels go into `folder` (made if needed); nullptr when no software
    // renderer can be made.
    static std::unique_ptr<MomentCapture> create(Size frameSize, std::string folder);
    ~MomentCapture();
    void takeIn(double seconds, const std::string& name);
    void afterFrame();
    const std::vector<std::string>& written() const { return written_; }

  private:
    MomentCapture(std::unique_ptr<SoftwareVideo> video, std::string folder);
    struct Due {
        double at;
        std::string name;
    };
    std::unique_ptr<SoftwareVideo> video_;
    std::string folder_;
    std::vector<Due> due_;
    std::vector<std::string> written_;
};

}  // namespace engine
