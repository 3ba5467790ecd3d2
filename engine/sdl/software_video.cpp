/*
 * Lends the director a renderer that draws into memory, and on request draws the current frame,
 * reads it back and saves it as a picture file.
 */
#include "engine/sdl/software_video.h"

#include <cmath>

#include "engine/core/scene/director.h"

namespace engine {

std::unique_ptr<SoftwareVideo> SoftwareVideo::attach(Size frameSize) {
    auto renderer = SdlRenderer::createSoftware(static_cast<int>(std::lround(frameSize.width)),
                                                static_cast<int>(std::lround(frameSize.height)));
    if (!renderer) return nullptr;
    // Nobody looks at a headless frame unless a picture is taken: draw only then.
    renderer->setDrawOnDemand(true);
    Director::instance().setRenderer(renderer.get());
    // The constructor is private, so make_unique cannot reach it.
    return std::unique_ptr<SoftwareVideo>(new SoftwareVideo(std::move(renderer)));
}

SoftwareVideo::SoftwareVideo(std::unique_ptr<SdlRenderer> renderer)
    : renderer_(std::move(renderer)) {}

SoftwareVideo::~SoftwareVideo() {
    // Another renderer may have been set since attach. Only our own is withdrawn, before renderer_
    // is freed, so the director keeps no pointer to it.
    if (Director::instance().getRenderer() == renderer_.get())
        Director::instance().setRenderer(nullptr);
}

bool SoftwareVideo::capture(const std::string& path) {
    renderer_->drawFrame(Director::instance().currentFrame());
    Image image;
    return renderer_->readFrame(image) && savePng(image, path);
}

}  // namespace engine
