// One simulated frame of each real screen, idle and while a finger drags, as the headless
// runner runs it (software renderer attached, drawing only on demand), with the heap
// allocations per frame; and the self-playing demo's simulated time against wall time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "bench/game_run.h"
#include "engine/core/scene/director.h"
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
// two frames; the renderer would draw the frame before each move (so that a screenshot then
// still shows it), which is the drawn-frame benchmark below, so it is left out here.
void sceneFrame(benchmark::State& state, const Screen& screen, bool dragging) {
    bench::GameRun run(!dragging);
    if (!run.started()) return state.SkipWithError("the game did not start");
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
}

// A frame drawn in full by the software renderer at 1024 x 768, as a window or a screenshot
// draws it.
void drawnFrame(benchmark::State& state, const Screen& screen) {
    bench::GameRun run(true);
    if (!run.started() || !run.video()) return state.SkipWithError("no game or no renderer");
    engine::Host& host = run.host();
    reach(host, screen);
    engine::SdlRenderer& renderer = run.video()->renderer();
    host.frame();
    renderer.settle();
    const uint64_t before = bench::allocations();
    for (auto _ : state) {
        host.frame();
        renderer.settle();
    }
    state.counters["allocs/frame"] = benchmark::Counter(
        static_cast<double>(bench::allocations() - before), benchmark::Counter::kAvgIterations);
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
    for (const Screen& s : kScreens) {
        const std::string name = "BM_DrawnFrame/" + s.name;
        benchmark::RegisterBenchmark(name.c_str(), [&s](benchmark::State& st) {
            drawnFrame(st, s);
        })->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("BM_Autoplay", BM_AutoplaySimulatedPerWallSecond)
        ->UseManualTime()
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
}
const bool registered = (registerScreens(), true);

}  // namespace
