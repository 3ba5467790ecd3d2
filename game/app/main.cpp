// The glimmerwick executable: the game in a window, or headless under a script (the QA runner).

#include <fstream>
#include <iostream>
#include <string>

#include "engine/core/trace.h"
#include "engine/headless/host.h"
#include "game/app/GameApplication.h"
#include "game/app/asset_setup.h"
#include "game/app/autoplay.h"
#include "game/app/java_stand_ins.h"

#if GW_HAVE_SDL && __has_include("engine/sdl/window_host.h")
#include "engine/sdl/window_host.h"
#define GW_WINDOW_BUILD 1
#endif

namespace {

constexpr const char* kProgram = "glimmerwick";
constexpr const char* kAutoplayFlag = "--autoplay";
constexpr int kUsageError = 2;

int runHeadless(const engine::HostOptions& options) {
    engine::Host host(options);
    nativeLibraryStarted();
    if (!host.start(*currentGameApplication())) {
        std::cerr << kProgram << ": the game did not start\n";
        return 1;
    }
    if (options.hasFlag(kAutoplayFlag)) return runAutoplay(host);
    if (options.script.empty()) {
        host.frame();
        engine::trace::flush();
        return 0;
    }
    if (options.script == "-") return host.runScript(std::cin, "stdin", true);
    std::ifstream script(options.script);
    if (!script) {
        std::cerr << kProgram << ": cannot read script '" << options.script << "'\n";
        return kUsageError;
    }
    return host.runScript(script, options.script, false);
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto options = engine::parseHostOptions(argc, argv, error, {kAutoplayFlag});
    if (!options) {
        std::cerr << kProgram << ": " << error << "\n"
                  << engine::hostUsage(kProgram) << " [" << kAutoplayFlag << "]\n";
        return kUsageError;
    }

    setUpGameAssets(options->assets);
    registerJavaStandIns();
    // The Android entry logs before the host starts; let its line reach the trace too.
    if (options->trace) engine::trace::setSink(&std::cout);

#ifdef GW_WINDOW_BUILD
    if (!options->headless) {
        nativeLibraryStarted();
        return runWindow(*currentGameApplication(), *options);
    }
#else
    if (!options->headless) std::cerr << kProgram << ": built without a window; running headless\n";
#endif
    return runHeadless(*options);
}
