// One simulated frame of each real screen, idle and while a finger drags, as the headless
// runner runs it (software renderer attached, drawing only on demand), with the heap
// allocations per frame; every screen drawn in full at three window sizes, beside one cached
// frame copy; and the self-playing demo's simulated time against wall time.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "bench/game_run.h"
#include "engine/core/scene/director.h"
#include "engine/sdl/band_workers.h"
#include "engine/sdl/quad_filler.h"
#include "game/app/autoplay.h"
#include "game/app/game_links.h"
#include "game/scenes/rooms/room_frame.h"
#include "game/shared/level_registry.h"

namespace {

using engine::Vec2;

// The screens a player reaches, and the taps that reach them from the title screen: the
// title, the level map and every built level of the level table.
struct Screen {
    std::string name;
    std::vector<Vec2> taps;  // each followed by the screen's arrival time
};
constexpr Vec2 kPlay{695, 367};
std::vector<Screen> screens() {
    std::vector<Screen> all{{"title", {}}, {"level_map", {kPlay}}};
    linkGame();  // the benchmarks are listed before the first run starts the game
    for (const LevelRow& row : levelRows())
        if (row.create) all.push_back({row.place, {kPlay, row.icon}});
    return all;
}

// Where a finger can hold something on the screen: a room's first waste object, elsewhere
// an empty spot.
Vec2 dragStart() {
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    if (scene)
        for (engine::Node* child : scene->getChildren())
            if (auto* room = dynamic_cast<Room_Clean*>(child))
                return room->wasteObject(0)->getPosition();
    return {900, 100};
}

void reach(engine::Host& host, const Screen& screen) {
    host.wait(3);
    for (Vec2 tap : screen.taps) {
        host.tap(tap);
        host.wait(3.5);
    }
}

// Idle frames run as a script's `wait` runs them, with the software renderer attached (it
// draws nothing unless a picture is taken). While a finger drags, a move lands between every
// two frames, and the renderer draws the frame before each move (so that a screenshot then
// still shows it): the drag's frames include that drawing, on one drawing thread.
void sceneFrame(benchmark::State& state, const Screen& screen, bool dragging) {
    bench::GameRun run(true);
    if (!run.started()) return state.SkipWithError("the game did not start");
    engine::BandWorkers& workers = engine::BandWorkers::instance();
    const int machineBands = workers.bands();
    workers.setBands(1);
    engine::Host& host = run.host();
    reach(host, screen);
    Vec2 at = dragStart();
    if (dragging) host.touchDown(at);
    host.wait(0.5);
    float side = 1;
    if (dragging) host.touchMove({at.x + 15, at.y + 10});  // lists reused by every move grow once
    host.frame();
    const uint64_t before = bench::allocations();
    for (auto _ : state) {
        if (dragging) {
            side = -side;
            host.touchMove({at.x + 15 * side, at.y + 10});
        }
        host.frame();
    }
    state.counters["allocs/frame"] = benchmark::Counter(
        static_cast<double>(bench::allocations() - before), benchmark::Counter::kAvgIterations);
    if (dragging) host.touchUp(at);
    workers.setBands(machineBands);
}

// Frames drawn in full by the software renderer, as a window draws them, at a window size and
// with a number of drawing threads. One run draws a whole cycle of the screen's motion (the
// title's rays turn half a turn in 2 s, which brings back every angle they cost; elsewhere
// half a second) and reports its median frame (the time) and its worst. A whole cycle is
// drawn unmeasured first: the screen is reached with nothing drawn, so its pictures load
// the first time they show (the title's character first blinks 1.4 s in) and the filler's
// buffers grow then, which a window, drawing every frame from the start, has done
// long before. The measured cycle is the steady one; its allocations say it is.
struct DrawnSize {
    const char* name;
    int width, height, threads;
};
constexpr DrawnSize kDrawnSizes[] = {
    {"1024x768", 1024, 768, 1}, {"1920x1080", 1920, 1080, 2}, {"3840x2160", 3840, 2160, 2}};

void drawnFrame(benchmark::State& state, const Screen& screen, const DrawnSize& size) {
    engine::BandWorkers& workers = engine::BandWorkers::instance();
    const int machineBands = workers.bands();
    workers.setBands(size.threads);
    state.SetLabel(std::to_string(workers.bands()) +
                   (workers.bands() == 1 ? " drawing thread" : " drawing threads"));
    bench::GameRun run(true, {static_cast<float>(size.width), static_cast<float>(size.height)});
    if (!run.started() || !run.video()) return state.SkipWithError("no game or no renderer");
    engine::Host& host = run.host();
    reach(host, screen);
    engine::SdlRenderer& renderer = run.video()->renderer();
    const int frames = screen.name == "title" ? 120 : 30;
    for (int i = 0; i < frames; ++i) {
        engine::forgetFilledFrames();
        host.frame();
        renderer.settle();
    }
    std::vector<double> times(static_cast<size_t>(frames));
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = bench::allocations();
        for (double& t : times) {
            engine::forgetFilledFrames();  // drawn in full: no slice is left as the last frame
            const auto start = std::chrono::steady_clock::now();
            host.frame();
            renderer.settle();
            t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        allocations += bench::allocations() - before;
        std::sort(times.begin(), times.end());
        state.SetIterationTime(times[times.size() / 2]);
        state.counters["worst_ms"] = times.back() * 1e3;
    }
    state.counters["allocs/frame"] =
        static_cast<double>(allocations) / (static_cast<double>(frames) * state.iterations());
    workers.setBands(machineBands);
}

// The yardstick the drawn frames are given in: one cached 1024 x 768 picture copied over a
// 1024 x 768 software frame of the same pixel format, the cheapest full frame there is.
void BM_FrameCopy(benchmark::State& state) {
    auto renderer = engine::SdlRenderer::createSoftware(1024, 768);
    SDL_Renderer* sdl = renderer ? renderer->sdlRenderer() : nullptr;
    SDL_Texture* picture =
        sdl ? SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1024, 768)
            : nullptr;
    if (!picture) return state.SkipWithError("no software renderer");
    std::vector<Uint32> pixels(1024 * 768, 0xff336699u);
    SDL_UpdateTexture(picture, nullptr, pixels.data(), 1024 * 4);
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
    for (auto _ : state) {
        SDL_RenderCopy(sdl, picture, nullptr, nullptr);
        SDL_RenderFlush(sdl);
    }
    SDL_DestroyTexture(picture);
}

// The demo plays every level it knows; its progress lines go nowhere meanwhile.
void BM_AutoplaySimulatedPerWallSecond(benchmark::State& state) {
    for (auto _ : state) {
        bench::GameRun run(false);
        if (!run.started()) return state.SkipWithError("the game did not start");
        std::fflush(stdout);
        const int saved = dup(1), null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        const double simulatedBefore = engine::Director::instance().time();
        const auto start = std::chrono::steady_clock::now();
        const int status = runAutoplay(run.host());
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
        const double simulated = engine::Director::instance().time() - simulatedBefore;
        std::fflush(stdout);
        dup2(saved, 1);
        close(null);
        close(saved);
        if (status != 0) return state.SkipWithError("the demo did not complete every level");
        state.SetIterationTime(wall.count());
        state.counters["simulated_s"] = simulated;
        state.counters["sim/wall"] = simulated / wall.count();
    }
}

void registerScreens() {
    static const std::vector<Screen> kScreens = screens();
    for (const Screen& s : kScreens) {
        for (bool dragging : {false, true}) {
            const std::string name = "BM_SceneFrame/" + s.name + (dragging ? "/drag" : "/idle");
            benchmark::RegisterBenchmark(name.c_str(), [&s, dragging](benchmark::State& st) {
                sceneFrame(st, s, dragging);
            })->Unit(benchmark::kMicrosecond);
        }
    }
    benchmark::RegisterBenchmark("BM_FrameCopy/1024x768", BM_FrameCopy)
        ->Unit(benchmark::kMillisecond);
    for (const DrawnSize& size : kDrawnSizes) {
        for (const Screen& s : kScreens) {
            const std::string name = "BM_DrawnFrame/" + s.name + "/" + size.name;
            benchmark::RegisterBenchmark(
                name.c_str(), [&s, &size](benchmark::State& st) { drawnFrame(st, s, size); })
                ->UseManualTime()
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RegisterBenchmark("BM_Autoplay", BM_AutoplaySimulatedPerWallSecond)
        ->UseManualTime()
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
}
const bool registered = (registerScreens(), true);

}  // namespace
