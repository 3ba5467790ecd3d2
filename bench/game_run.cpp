/*
 * Brings up one complete headless game per object and takes it down again, so that benchmarks can
 * run several in turn within one process.
 */
#include "bench/game_run.h"

#include <filesystem>

#include "engine/core/platform/assets.h"
#include "engine/core/platform/audio.h"
#include "engine/core/platform/platform.h"
#include "engine/core/platform/trace.h"
#include "engine/core/scene/director.h"
#include "engine/sdl/software_video.h"
#include "game/app/GameApplication.h"
#include "game/app/asset_setup.h"
#include "game/shared/globals.h"

namespace bench {

GameRun::GameRun(bool withRenderer, engine::Size frameSize) {
    resetForFreshStart();
    engine::trace::setSink(nullptr);

    engine::HostOptions options;
    options.headless = true;
    options.seed = 1;
    options.frameSize = frameSize;
    options.writable = (std::filesystem::temp_directory_path() / "gw-bench/").string();
    setUpGameAssets(options.assets);
    host_ = std::make_unique<engine::Host>(options);
    nativeLibraryStarted();
    // A failed start does not throw: callers check started() before they drive the host.
    started_ = host_->start(*currentGameApplication());
    if (withRenderer) video_ = engine::SoftwareVideo::attach(options.frameSize);
}

GameRun::~GameRun() {
    // Released by hand because members are otherwise destroyed after this body, when the
    // application and the director's state would already be gone.
    video_.reset();
    host_.reset();
    destroyGameApplication();
    engine::Director::instance().reset();
}

}  // namespace bench
