// The runner's script language over the game itself: the title screen, the level map and
// every level a script can reach by touches, keys and waits, as the QA scripts drive it.

#include <iostream>
#include <sstream>
#include <string>

#include "engine/core/platform/trace.h"
#include "engine/core/scene/director.h"
#include "engine/headless/host.h"
#include "game/app/GameApplication.h"
#include "game/app/asset_setup.h"
#include "tests/fuzz/fuzz_targets.h"

namespace {

using namespace engine;

// More frames than this per input and the input is cut short: a day-long wait is valid, but
// the fuzzer has no day to give each input.
constexpr int kFrameBudget = 120;

}  // namespace

int fuzzScript(const uint8_t* data, size_t size) {
    quietEngine();
    resetForFreshStart();
    HostOptions options;
    options.headless = true;
    options.seed = 1;
    {
        Host host(options);
        setUpGameAssets(options.assets);
        quietEngine();
        nativeLibraryStarted();
        if (host.start(*currentGameApplication())) {
            int frames = 0;
            host.afterFrame = [&] {
                std::string unused;
                if (++frames > kFrameBudget) host.runCommand("quit", unused);
            };
            std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
            // Messages go to standard error; the fuzzer needs them nowhere.
            std::streambuf* errors = std::cerr.rdbuf(nullptr);
            host.runScript(script, "fuzz", false);
            std::cerr.rdbuf(errors);
            std::cerr.clear();
        }
    }
    destroyGameApplication();
    Director::instance().reset();
    return 0;
}
