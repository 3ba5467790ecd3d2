// The runner's script language over the game itself: the title screen, the level map and
// every level a script can reach by touches, keys and waits, as the QA scripts drive it.
//
// One game serves every input. What a start costs once (the asset folders and manifests, the
// application, the preloaded fish skeletons read from their files) is kept; each input is
// played by a runner over the game launched back onto its title, with an empty store in
// memory, the random numbers seeded alike and the plug-ins as a fresh process has them. When
// the input is done the runner goes and the game's state goes with it, so no input sees what
// the one before it did, and an input found by the fuzzer replays the same on its own.

#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/platform/assets.h"
#include "engine/core/platform/audio.h"
#include "engine/core/platform/platform.h"
#include "engine/core/scene/director.h"
#include "engine/core/skeleton/skeleton.h"
#include "engine/headless/host.h"
#include "game/app/GameApplication.h"
#include "game/app/asset_setup.h"
#include "game/app/game_links.h"
#include "game/shared/globals.h"
#include "tests/fuzz/fuzz_targets.h"

namespace {

using namespace engine;

// Simulated time one input may take, in frames (a tenth of a minute of play): a wait past it,
// or many waits together, cut the input short there. A day-long wait is valid for the runner,
// but the fuzzer has no day to give each input; two seconds reach any screen a few touches
// lead to, transitions and all.
constexpr int kFrameBudget = 120;

// The skeletons the game preloads at launch, read once and held here, so that every launch
// finds them already read (the engine shares loaded skeleton data while anything holds it).
const std::vector<std::shared_ptr<const SkeletonData>>& heldSkeletons() {
    static const std::vector<std::shared_ptr<const SkeletonData>> held = [] {
        std::vector<std::shared_ptr<const SkeletonData>> out;
        for (const char* fish : {"fish_1", "fish_2", "fish_3"})
            out.push_back(
                loadSkeletonData(std::string(fish) + ".json", std::string(fish) + ".atlas", 1.0f));
        return out;
    }();
    return held;
}

// The game's singletons as a fresh process has them, keeping what was read from files.
void freshState() {
    Director::instance().reset();
    Audio::instance().reset();
    AdPlugin::instance().reset();
    JavaBridge::instance().reset();
    resetGlobals();
    linkGame();
}

GameApplication& theGame() {
    static GameApplication* game = [] {
        resetForFreshStart();
        nativeLibraryStarted();
        return currentGameApplication();
    }();
    // Another target run in the same process (the regression runner) may have emptied the
    // asset tables: the game's are put back.
    if (Assets::instance().manifest().empty()) setUpGameAssets({});
    heldSkeletons();
    return *game;
}

}  // namespace

int fuzzScript(const uint8_t* data, size_t size) {
    quietEngine();
    GameApplication& game = theGame();
    HostOptions options;
    options.headless = true;
    options.seed = 1;  // the store stays in memory: no path, no writable folder
    {
        Host host(options);
        quietEngine();
        if (host.start(game)) {
            int frames = 0;
            host.afterFrame = [&] {
                std::string unused;
                if (++frames >= kFrameBudget) host.runCommand("quit", unused);
            };
            std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
            // Messages go to standard error; the fuzzer needs them nowhere.
            std::streambuf* errors = std::cerr.rdbuf(nullptr);
            host.runScript(script, "fuzz", false);
            std::cerr.rdbuf(errors);
            std::cerr.clear();
        }
    }
    freshState();
    return 0;
}
