/*
 * Starts the game on the engine and keeps the one application object. Launching readies the ads,
 * the view, the fish skeletons, the level flags and the music, and only then runs the first scene,
 * so the globals filled on the way are set before that scene is created. The two background
 * callbacks stop and resume animation and music as a pair. The free functions at the end own the
 * application through one static pointer: one makes it, one drops it, and the reset for a fresh
 * start also clears the engine's singletons and the game's globals.
 */
#include "game/app/GameApplication.h"

#include <array>
#include <memory>

#include "engine/core/platform/assets.h"
#include "engine/core/platform/audio.h"
#include "engine/core/platform/log.h"
#include "engine/core/platform/platform.h"
#include "engine/core/platform/store.h"
#include "engine/core/scene/director.h"
#include "engine/core/skeleton/skeleton.h"
#include "game/app/game_links.h"
#include "game/screens/Main_Screen.h"
#include "game/shared/globals.h"
#include "game/shared/level_registry.h"

namespace {

// The Android entry's single owner.
std::unique_ptr<GameApplication> theApplication;

constexpr float kDesignWidth = 1024;
constexpr float kDesignHeight = 768;
constexpr const char* kBackgroundMusic = "LEVEL SCREEN.mp3";
constexpr float kMusicVolume = 0.3f;

// Frame sizes in pixels that mark the small-phone device class.
constexpr std::array<engine::Size, 6> kDeviceClassFrames = {{
    {640, 960},
    {640, 1136},
    {960, 640},
    {960, 1704},
    {1136, 640},
    {1704, 960},
}};

// `map` is a reference, so a row writes straight into the global map it names.
struct FishPreload {
    engine::SkeletonMap& map;
    const char* key;
    const char* skeletonFile;
    const char* atlasFile;
};

// Five fish come from three pairs of files: fish_4 is made from fish_3's and fish_5 from fish_2's,
// each as an animation of its own.
void preloadFish() {
    const FishPreload fish[] = {
        {skeleRendererFish1, "fish_1", "fish_1.json", "fish_1.atlas"},
        {skeleRendererFish2, "fish_2", "fish_2.json", "fish_2.atlas"},
        {skeleRendererFish3, "fish_3", "fish_3.json", "fish_3.atlas"},
        {skeleRendererFish4, "fish_4", "fish_3.json", "fish_3.atlas"},
        {skeleRendererFish5, "fish_5", "fish_2.json", "fish_2.atlas"},
    };
    for (const FishPreload& f : fish) {
        // A key already present keeps its animation; testing first also saves loading the files
        // for an entry that emplace would turn away.
        if (f.map.count(f.key)) continue;
        f.map.emplace(f.key, engine::Retained<engine::SkeletonAnimation>(
                                 engine::SkeletonAnimation::createWithFiles(f.skeletonFile,
                                                                            f.atlasFile, 1.0f)));
    }
}

// The key reads false until the first run sets it. Without that mark, writeLevelFlags(false) would
// run again at every launch, ahead of the read.
void setUpLevelFlags() {
    engine::KeyValueStore& store = engine::Director::instance().store();
    if (!store.getBool(kFirstRunKey)) {
        store.setBool(kFirstRunKey, true);
        writeLevelFlags(false);
    }
    readLevelFlags();
}

}  // namespace

GameApplication::GameApplication() = default;
GameApplication::~GameApplication() = default;

void GameApplication::initGLContextAttrs() {
    engine::GLContextAttrs attrs;
    attrs.redBits = attrs.greenBits = attrs.blueBits = attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    engine::Application::setGLContextAttrs(attrs);
}

bool GameApplication::applicationDidFinishLaunching() {
    engine::RatePlugin::instance().init();
    auto& ads = engine::AdPlugin::instance();
    ads.init();
    ads.cache("home");
    ads.cache("gameover");
    ads.cache("rewarded");

    auto& director = engine::Director::instance();
    // The engine may re-create the native side with its view still alive: keep that view.
    if (!director.getOpenGLView())
        director.setOpenGLView(engine::GLView::createWithName("Glimmerwick"));
    // Relies on the view made just above when the director had none.
    engine::GLView& view = *director.getOpenGLView();
    director.setDisplayStats(false);
    director.setAnimationInterval(1.0 / 60);
    view.setDesignResolutionSize(kDesignWidth, kDesignHeight);

    const engine::Size frame = view.getFrameSize();
    // Only an exact match counts, so each size is listed both upright and sideways. Both flags are
    // set together, and neither is cleared when nothing matches.
    for (const engine::Size& deviceFrame : kDeviceClassFrames) {
        if (frame == deviceFrame) isIphon4 = isIphon5 = true;
    }

    preloadFish();
    setUpLevelFlags();

    // The frame's height, not the design height of 768.
    heightY = view.getFrameSize().height;
    engine::log("velmora(tempScreenSize Height %f)", static_cast<double>(heightY));

    auto& audio = engine::Audio::instance();
    audio.playBackgroundMusic(kBackgroundMusic, true);
    audio.setBackgroundMusicVolume(kMusicVolume);

    director.runWithScene(Main_Screen::createScene());
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    engine::Director::instance().stopAnimation();
    engine::Audio::instance().pauseBackgroundMusic();
}

void GameApplication::applicationWillEnterForeground() {
    engine::Director::instance().startAnimation();
    engine::Audio::instance().resumeBackgroundMusic();
}

void nativeLibraryStarted() {
    engine::Platform::instance().androidLog("main", "native library started");
    linkGame();
    // Assigning destroys the application made before, if any.
    theApplication = std::make_unique<GameApplication>();
}

// Null before nativeLibraryStarted and after destroyGameApplication. The caller must not delete
// it.
GameApplication* currentGameApplication() {
    return theApplication.get();
}

void destroyGameApplication() {
    theApplication.reset();
}

// linkGame comes after resetGlobals, as a fresh process would run it on untouched globals. No
// application exists afterwards until nativeLibraryStarted is called again.
void resetForFreshStart() {
    engine::Director::instance().reset();
    engine::Audio::instance().reset();
    engine::AdPlugin::instance().reset();
    engine::JavaBridge::instance().reset();
    engine::Assets::instance().reset();
    resetGlobals();
    linkGame();
    destroyGameApplication();
}
