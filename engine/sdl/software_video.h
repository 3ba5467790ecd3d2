#pragma once

#include <memory>
#include <string>

#include "engine/core/scene/geometry.h"
#include "engine/sdl/sdl_renderer.h"

namespace engine {

// Drawing with no display at all: frames are drawn into a picture in memory (SDL's software
// renderer) when they are looked at, so the runner's `screenshot` and the share screenshot
// work in headless runs at the speed of the simulation. Detaches from the director when
// destroyed.
class SoftwareVideo {
  public:
    // A frame of frameSize pixels; nullptr (logged) when SDL cannot make one.
    static std::unique_ptr<SoftwareVideo> attach(Size frameSize);
    ~SoftwareVideo();
    SdlRenderer& renderer() { return *renderer_; }
    // Draws what is on screen now and writes it as a PNG.
    bool capture(const std::string& path);

  private:
    explicit SoftwareVideo(std::unique_ptr<SdlRenderer> renderer);
    std::unique_ptr<SdlRenderer> renderer_;
};

}  // namespace engine
