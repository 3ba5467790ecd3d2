#include "engine/sdl/window_host.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

#include "engine/core/platform/audio.h"
#include "engine/core/platform/log.h"
#include "engine/core/platform/shown_text.h"
#include "engine/core/scene/director.h"
#include "engine/sdl/band_workers.h"
#include "engine/sdl/deferred_audio.h"
#include "engine/sdl/desktop_activity.h"
#include "engine/sdl/drawing_threads.h"
#include "engine/sdl/sdl_renderer.h"
#include "engine/sdl/window_events.h"
#include "engine/sdl/window_renderer.h"

namespace engine {
namespace {

// Drivers that open no window anyone could see.
bool invisibleDriver(const char* driver) {
    return driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

// Keeps frames at the director's interval in real time; slower while in the background,
// where nothing is drawn. Draws on as many threads as the frames' work needs (see
// DrawingThreads), the machine's most at most; gives the drawing threads back as it found
// them when done.
class FramePacer {
  public:
    explicit FramePacer(double speed)
        : speed_(speed), machineBands_(BandWorkers::instance().bands()), threads_(machineBands_) {
        BandWorkers::instance().setBands(threads_.threads());
    }
    ~FramePacer() { BandWorkers::instance().setBands(machineBands_); }
    FramePacer(const FramePacer&) = delete;
    FramePacer& operator=(const FramePacer&) = delete;

    void wait(double interval, bool background) {
        const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
        const Uint64 now = SDL_GetPerformanceCounter();
        const double step = background ? 0.1 : (interval > 0 ? interval : 1.0 / 60) / speed_;
        if (woke_ != 0) {
            const double work = static_cast<double>(now - woke_) / frequency;
            const int threads = threads_.threads();
            if (threads_.afterFrame(work, step) != threads)
                BandWorkers::instance().setBands(threads_.threads());
        }
        if (next_ == 0 || now > next_ + static_cast<Uint64>(0.25 * frequency)) next_ = now;
        next_ += static_cast<Uint64>(step * frequency);
        if (next_ > now) {
            const double ms = static_cast<double>(next_ - now) * 1000 / frequency;
            SDL_Delay(static_cast<Uint32>(std::floor(ms)));
        }
        woke_ = SDL_GetPerformanceCounter();
    }

  private:
    double speed_;
    Uint64 next_ = 0;
    Uint64 woke_ = 0;  // when the frame now being worked on began
    int machineBands_;
    DrawingThreads threads_;
};

// What the self-playing demo plays through in a window: the window's frames, and an end as
// soon as the player takes over.
class DemoDriver : public FrameDriver {
  public:
    DemoDriver(Host& host, const WindowEvents& events) : host_(host), events_(events) {}
    void frame() override { host_.frame(); }
    double frameSeconds() const override { return host_.frameSeconds(); }
    bool quitRequested() const override {
        return host_.quitRequested() || events_.playerTookOver();
    }

  private:
    Host& host_;
    const WindowEvents& events_;
};

int runScriptOption(Host& host, const std::string& script) {
    if (script == "-") return host.runScript(std::cin, "standard input", true);
    std::ifstream in(script);
    if (!in) {
        std::cerr << "cannot read the script \"" << shownText(script) << "\"\n";
        return 2;
    }
    return host.runScript(in, script, false);
}

WindowCounts lastCounts;

}  // namespace

std::string userDataFolder() {
    char* path = SDL_GetPrefPath("", "glimmerwick");
    if (!path) return {};
    std::string folder = path;
    SDL_free(path);
    return folder;
}

bool windowSystemAvailable(std::string& why) {
    // Without XDG_RUNTIME_DIR no Wayland display can be reached, and trying one prints a
    // complaint of the Wayland library's own on standard error: the others are tried instead.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!std::getenv("SDL_VIDEODRIVER") && (!runtime || !*runtime) && !(wayland && *wayland == '/'))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,KMSDRM,offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = SDL_GetError();
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool visible = !invisibleDriver(driver);
    if (!visible) {
        why = std::string("SDL found no window system, only its ") + driver + " driver";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // Otherwise video stays up for the window: starting it again costs a connection to the
    // display. runWindow's own start and stop are counted by SDL on top of this one.
    return visible;
}

WindowCounts lastWindowCounts() {
    return lastCounts;
}

int runWindow(Application& app, const HostOptions& options,
              const std::function<void()>& firstFrameShown,
              const std::function<int(FrameDriver&)>& play) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::cerr << "no display: " << SDL_GetError() << "\n";
        return 1;
    }
    const int width = static_cast<int>(std::lround(options.frameSize.width));
    const int height = static_cast<int>(std::lround(options.frameSize.height));
    SDL_Window* window =
        SDL_CreateWindow("Glimmerwick", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                         height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    std::unique_ptr<SdlRenderer> renderer = window ? createWindowRenderer(window) : nullptr;
    if (!renderer) {
        std::cerr << "cannot open the window: " << SDL_GetError() << "\n";
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return 1;
    }
    // The sound device opens once the first frame is on screen.
    auto audio = std::make_unique<DeferredAudio>();
    DeferredAudio* lateAudio = audio.get();
    Audio::instance().setBackend(std::move(audio));
    installDesktopPlatform(window);
    StillFrameSkipper frames(*renderer);
    Director::instance().setRenderer(&frames);
    lastCounts = {};

    int status = 0;
    {
        Host host(options);
        WindowEvents events(app);
        FramePacer pacer(options.speed);
        host.afterFrame = [&] {
            if (!events.pump()) {
                std::string unused;
                host.runCommand("quit", unused);
            }
            if (events.takeRedraw()) frames.redrawNext();
            frames.present();
            lastCounts = {Director::instance().frames(), frames.shown()};
            if (!lateAudio->isOpen() && firstFrameShown) firstFrameShown();
            lateAudio->open();
            pacer.wait(Director::instance().getAnimationInterval(), events.inBackground());
        };
        if (!host.start(app)) {
            std::cerr << "the app did not start\n";
            status = 1;
        } else {
            bool playerPlays = options.handOver;
            if (play) {
                events.watchForPlayer();
                DemoDriver driver(host, events);
                status = play(driver);
                if (events.closed()) status = 0;
                if (events.playerTookOver()) {
                    std::cout << "glimmerwick: the player takes over" << std::endl;
                    status = 0;
                    playerPlays = true;
                }
                events.stopWatching();
            } else if (!options.script.empty()) {
                status = runScriptOption(host, options.script);
            } else {
                playerPlays = true;
            }
            while (playerPlays && status == 0 && !host.quitRequested()) host.frame();
        }
        Director::instance().setRenderer(nullptr);
    }
    Audio::instance().setBackend(nullptr);
    removeDesktopPlatform();
    renderer.reset();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return status;
}

}  // namespace engine
