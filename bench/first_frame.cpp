// Start-up to the first frame, as the game starts: prints the wall clock (nanoseconds since
// the epoch) at the moment the first frame has been drawn (and, in a window, shown), then
// ends. The caller notes the clock before starting this program.
//
//   glimmerwick_first_frame [--headless]
#include <chrono>
#include <cstdio>
#include <cstring>

#include "engine/core/scene/director.h"
#include "engine/headless/host.h"
#include "engine/sdl/desktop_activity.h"
#include "engine/sdl/software_video.h"
#include "engine/sdl/window_host.h"
#include "game/app/GameApplication.h"
#include "game/app/asset_setup.h"
#include "game/app/java_stand_ins.h"
#include "game/shared/globals.h"

namespace {
void printNow() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::printf(
        "first frame at %lld\n",
        static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    std::fflush(stdout);
}
}  // namespace

int main(int argc, char** argv) {
    const bool headless = argc > 1 && std::strcmp(argv[1], "--headless") == 0;
    engine::HostOptions options;
    options.headless = headless;
    setUpGameAssets(options.assets);
    registerJavaStandIns();
    if (headless) {
        // As `glimmerwick --headless --script ...`: the software renderer attached.
        engine::Host host(options);
        nativeLibraryStarted();
        if (!host.start(*currentGameApplication())) return 1;
        auto video = engine::SoftwareVideo::attach(options.frameSize);
        host.frame();
        printNow();
        return 0;
    }
    std::string why;
    if (!engine::windowSystemAvailable(why)) {
        std::fprintf(stderr, "no window system: %s\n", why.c_str());
        return 1;
    }
    engine::installDesktopActivity(activityClassPath);
    nativeLibraryStarted();
    return engine::runWindow(*currentGameApplication(), options, [] {
        printNow();
        engine::Director::instance().end();
    });
}
