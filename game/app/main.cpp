// The glimmerwick executable: the game in a window, or headless under a script (the QA runner).
// Built for Android, the same file is the native library's entry as well (JNI_OnLoad).

#if GW_ANDROID_ENTRY
// --- the Android entry: the VM loads the library, then the activity calls its nativeInit()
#include "engine/jni/jni_entry.h"
#include "game/app/GameApplication.h"
#include "game/shared/globals.h"

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    return engine::jni::onLoad(vm, {activityClassPath, GW_ADS_CLASS_PATH, GW_RATE_CLASS_PATH},
                               &nativeLibraryStarted);
}
// --- end of the Android entry
#endif

#if !GW_NO_MAIN
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "engine/core/platform/shown_text.h"
#include "engine/core/platform/trace.h"
#include "engine/headless/host.h"
#include "game/app/GameApplication.h"
#include "game/app/asset_check.h"
#include "game/app/asset_setup.h"
#include "game/app/autoplay.h"
#include "game/app/game_links.h"
#include "game/app/java_stand_ins.h"
#include "game/shared/level_registry.h"

#if GW_HAVE_SDL && __has_include("engine/sdl/window_host.h")
#include "engine/sdl/window_host.h"
#define GW_WINDOW_BUILD 1
#endif

#if defined(GW_WINDOW_BUILD) && defined(__ANDROID__)
#include <SDL_main.h>  // SDL's activity starts the game through SDL_main
#endif

#ifdef GW_WINDOW_BUILD
// --- the window build: desktop activity, software drawing when headless, the no-display demo
#include <memory>

#include "engine/core/scene/director.h"
#include "engine/sdl/desktop_activity.h"
#include "engine/sdl/moment_capture.h"
#include "engine/sdl/software_video.h"
#include "game/shared/globals.h"

namespace {

// Without --store and --writable the store and the screenshots live in the per-user folder, so
// that what is stored (the first-start flag; the title clears the level marks) outlives the
// window.
void useUserDataFolder(engine::HostOptions& options) {
    if (!options.store.empty() && !options.writable.empty()) return;
    const std::string folder = engine::userDataFolder();
    if (folder.empty()) return;
    if (options.store.empty()) options.store = folder + "store.json";
    if (options.writable.empty()) options.writable = folder;
}

constexpr double kCompletedLevelShows = 0.9;  // the panel has opened, the demo not yet left

// With no display and nothing else to do, the self-playing demo runs headless instead, with a
// picture of each level (each pass of a level played more than once) just after it is
// completed.
int runDemoWithoutDisplay(engine::HostOptions options, const std::string& why) {
    const std::string folder =
        (std::filesystem::path(options.writable.empty() ? "glimmerwick-demo" : options.writable) /
         "screens")
            .string();
    std::cout << "glimmerwick: no display (" << why
              << "); playing the self-playing demo headless, a screenshot per level in " << folder
              << "/" << std::endl;
    options.headless = true;
    engine::Host host(options);
    nativeLibraryStarted();
    if (!host.start(*currentGameApplication())) return 1;
    auto capture = engine::MomentCapture::create(options.frameSize, folder);
    if (capture) host.afterFrame = [&] { capture->afterFrame(); };
    return runAutoplay(host, stdout, [&](const std::string& picture) {
        if (capture) capture->takeIn(kCompletedLevelShows, picture);
    });
}

}  // namespace
// --- end of the window build's part
#endif

namespace {

constexpr const char* kProgram = "glimmerwick";
constexpr const char* kAutoplayFlag = "--autoplay";
constexpr const char* kLevelsFlag = "--levels";
constexpr int kUsageError = 2;

// A headless run without --writable keeps the share screenshot in a folder of its own in the
// system's temporary folder, never in whatever folder it was started from (a checkout).
void useTemporaryWritableFolder(engine::HostOptions& options) {
    if (!options.writable.empty()) return;
    std::error_code ec;
    std::filesystem::path temporary = std::filesystem::temp_directory_path(ec);
    if (ec) temporary = "/tmp";
    options.writable = (temporary / ("glimmerwick-" + std::to_string(::getuid()))).string();
}

// A run a signal ended says so in its status: 128 + the signal.
int exitStatus(int status) {
    return engine::Host::stopSignal() ? 128 + engine::Host::stopSignal() : status;
}

// Options that name work to do: without a display that work is done headless.
bool namesWork(const engine::HostOptions& options) {
    return !options.script.empty() || options.hasFlag(kAutoplayFlag);
}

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
    std::ifstream script(options.script, std::ios::binary);
    if (!script) {
        std::cerr << kProgram << ": cannot read script '" << engine::shownText(options.script)
                  << "'\n";
        return kUsageError;
    }
    return host.runScript(script, options.script, false);
}

// The asset checker's walk through the game: the self-playing demo, headless and silent.
void playForAssetCheck() {
    engine::HostOptions options;
    options.headless = true;
    engine::Host host(options);
    nativeLibraryStarted();
    if (host.start(*currentGameApplication())) runAutoplay(host, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto status =
            runAssetCheckIfAsked(argc, argv, playForAssetCheck, std::cout, std::cerr))
        return *status;
    std::string error;
    auto options = engine::parseHostOptions(argc, argv, error, {kAutoplayFlag, kLevelsFlag});
    const std::string usage = engine::hostUsage(kProgram) + " [" + kAutoplayFlag + "] [" +
                              kLevelsFlag + "]\n       " + kProgram + " " + kCheckAssetsOption +
                              " DIR [" + kJsonFlag + "]";
    if (options && options->help) {
        std::cout << usage << "\n\n"
                  << engine::hostOptionTable() << "  " << kAutoplayFlag
                  << "        play every level through the touch path a child uses, print a "
                     "table\n"
                  << "  " << kLevelsFlag
                  << "          print one line per level of the level table\n"
                  << "  " << kCheckAssetsOption << " DIR [" << kJsonFlag
                  << "]  check DIR for every file the game names, scene by scene; exit 0 "
                     "when all are there and readable, 1 otherwise\n";
        return 0;
    }
    if (options && options->version) {
        std::cout << kProgram << " " << GW_VERSION << "\n";
        return 0;
    }
    if (options && options->hasFlag(kAutoplayFlag) && !options->script.empty()) {
        error = std::string(kAutoplayFlag) + " plays by itself and takes no --script";
        options.reset();
    }
#ifdef GW_WINDOW_BUILD
    // Without a display the work the options name is done headless, as with --headless; only
    // a run that names none plays the demo instead.
    bool noDisplay = false;
    std::string why;
    if (options && !options->headless && !options->hasFlag(kLevelsFlag) &&
        !engine::windowSystemAvailable(why)) {
        noDisplay = true;
        if (namesWork(*options)) {
            std::cerr << kProgram << ": no display (" << why << "); running headless\n";
            options->headless = true;
            options->handOver = false;
        }
    }
    if (options && !options->headless) useUserDataFolder(*options);
#endif
    if (options && options->headless) useTemporaryWritableFolder(*options);
    if (options && !engine::checkHostPaths(*options, error)) options.reset();
    if (!options) {
        std::cerr << kProgram << ": " << error << "\n" << usage << "\n";
        return kUsageError;
    }
    if (options->hasFlag(kLevelsFlag)) {
        linkGame();
        std::cout << levelListing();
        return 0;
    }
    // Ctrl-C or a kill ends the run after the frame, trace flushed and store saved.
    engine::Host::catchStopSignals();

    setUpGameAssets(options->assets);
    registerJavaStandIns();
    // The Android entry logs before the host starts; let its line reach the trace too.
    if (options->trace) engine::trace::setSink(&std::cout);

#ifdef GW_WINDOW_BUILD
    if (!options->headless) {
        if (noDisplay) return exitStatus(runDemoWithoutDisplay(*options, why));
#ifndef __ANDROID__
        engine::installDesktopActivity(activityClassPath);
#endif
        // On a phone the activity's nativeInit() has made the application already.
        if (!currentGameApplication()) nativeLibraryStarted();
        std::function<int(engine::FrameDriver&)> play;
        if (options->hasFlag(kAutoplayFlag))
            play = [](engine::FrameDriver& driver) { return runAutoplay(driver); };
        return exitStatus(runWindow(*currentGameApplication(), *options, {}, play));
    }
    // Headless runs draw in memory, so that `screenshot` and the share picture work anywhere.
    std::unique_ptr<engine::SoftwareVideo> video;
    if (!options->hasFlag(kAutoplayFlag)) video = engine::SoftwareVideo::attach(options->frameSize);
#else
    if (!options->headless) std::cerr << kProgram << ": built without a window; running headless\n";
    useTemporaryWritableFolder(*options);
#endif
    return exitStatus(runHeadless(*options));
}
#endif  // !GW_NO_MAIN
