/*
 * Keeps a list of pictures to take, each with the director time it is due, and captures them to
 * PNG files as that time comes. takeIn() adds to the list and afterFrame() works it off, noting
 * the paths that were written.
 */
#include "engine/sdl/moment_capture.h"

#include <filesystem>

#include "engine/core/scene/director.h"

namespace engine {

std::unique_ptr<MomentCapture> MomentCapture::create(Size frameSize, std::string folder) {
    auto video = SoftwareVideo::attach(frameSize);
    if (!video) return nullptr;
    // Drawn on demand only: the director does not draw every frame.
    Director::instance().setRenderer(nullptr);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return std::unique_ptr<MomentCapture>(new MomentCapture(std::move(video), std::move(folder)));
}

MomentCapture::MomentCapture(std::unique_ptr<SoftwareVideo> video, std::string folder)
    : video_(std::move(video)), folder_(std::move(folder)) {}

MomentCapture::~MomentCapture() = default;

void MomentCapture::takeIn(double seconds, const std::string& name) {
    due_.push_back({Director::instance().time() + seconds, name});
}

void MomentCapture::afterFrame() {
    const double now = Director::instance().time();
    for (auto it = due_.begin(); it != due_.end();) {
        // The slack absorbs rounding in the clock: a picture due at 2.0 is taken at 1.9999999995
        // and not a frame later.
        if (it->at > now + 1e-9) {
            ++it;
            continue;
        }
        const std::string path = (std::filesystem::path(folder_) / (it->name + ".png")).string();
        if (video_->capture(path)) written_.push_back(path);
        // Removed even when the capture failed, so each request is tried once.
        it = due_.erase(it);
    }
}

}  // namespace engine
