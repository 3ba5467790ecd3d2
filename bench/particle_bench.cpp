// One frame (update and draw) of each sample particle export with its system alive, in SDL's
// software renderer at 1024 x 768: the cost the headless runs and screenshots pay. Each runs
// with the machine's drawing threads, with two and with one.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/alloc_counter.h"
#include "engine/core/particles/particle.h"
#include "engine/core/platform/assets.h"
#include "engine/core/scene/ref.h"
#include "engine/sdl/band_workers.h"
#include "engine/sdl/node_drawing.h"
#include "engine/sdl/texture_cache.h"

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60;
constexpr int kWidth = 1024, kHeight = 768;
// Frames measured after each warm-up before the system starts again.
constexpr int kMeasuredFrames = 15;

struct Sample {
    const char* folder;
    const char* plist;
    // How long the system runs before it is measured: until its count peaks (bursts) or
    // settles (systems that emit for ever).
    float warmUp;
};

constexpr Sample kSamples[] = {
    {"jazzblues-autumn", "autumn_texture.plist", 5},
    {"jazzblues-sparks", "particle_texture.plist", 1},
    {"chemtd-sleep", "sleep.plist", 1},
    {"chemtd-peppershot", "peppershot.plist", 1},
    {"beatenigma-ring", "ring.plist", 0.1f},
    {"beatenigma-blending", "blending.plist", 0.24f},
    {"beatenigma-bplist", "waterFountain.plist", 0.21f},
    {"jluc-explosion", "explosion.plist", 1},
    {"jluc-blackhole", "blackhole.plist", 4},
    {"phopen-star", "star.plist", 1.25f},
};

// A software renderer drawing into a frame in memory, as the headless runs do.
struct SoftwareFrame {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    std::unique_ptr<TextureCache> textures =
        std::make_unique<TextureCache>(renderer, /*smooth=*/false);
    ~SoftwareFrame() {
        textures.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    DrawTarget target() {
        DrawTarget t;
        t.renderer = renderer;
        t.textures = textures.get();
        t.designToPixels = stretchDesignOver({kWidth, kHeight}, kWidth, kHeight);
        t.width = kWidth, t.height = kHeight;
        t.clipCopies = true;
        t.surface = surface;
        return t;
    }
};

void warmUp(ParticleSystem* system, float seconds) {
    system->resetSystem();
    for (float t = 0; t < seconds; t += kFrame) system->update(kFrame);
}

// A system read from `plist`, at the frame's centre under `root`.
ParticleSystem* centredSystem(Node* root, const std::string& plist) {
    ParticleSystem* system = ParticleSystem::create(plist);
    system->setPosition(kWidth / 2.0f, kHeight / 2.0f);
    root->addChild(system);
    return system;
}

// One measured frame: the system moves on, and the cleared frame is drawn and flushed.
void drawnFrame(ParticleSystem* system, Node* root, SoftwareFrame& frame, const DrawTarget& t) {
    system->update(kFrame);
    SDL_SetRenderDrawColor(frame.renderer, 0, 0, 0, 255);
    SDL_RenderClear(frame.renderer);
    drawTree(root, t);
    SDL_RenderFlush(frame.renderer);
}

void BM_ParticleSampleFrame(benchmark::State& state) {
    const Sample& sample = kSamples[state.range(0)];
    // Drawing threads: the machine's (0), two (the smallest machine this is measured on), one.
    BandWorkers& workers = BandWorkers::instance();
    const int machineBands = workers.bands();
    if (state.range(1) > 0) workers.setBands(static_cast<int>(state.range(1)));
    state.SetLabel(std::string(sample.folder) + ", " + std::to_string(workers.bands()) +
                   (workers.bands() == 1 ? " thread" : " threads"));
    const std::string folder = std::string(GW_PARTICLE_SAMPLES) + "/" + sample.folder;
    if (!std::filesystem::is_directory(folder)) {
        state.SkipWithError("the particle samples are not beside the project");
        return;
    }
    Assets::instance().reset();
    Assets::instance().addSearchPath(folder);
    SoftwareFrame frame;
    if (!frame.renderer) {
        state.SkipWithError("no software renderer");
        return;
    }
    const DrawTarget target = frame.target();
    Retained<Node> root(Node::create());
    ParticleSystem* system = centredSystem(root.get(), sample.plist);

    // One cycle unmeasured first: it loads the picture and grows the drawing's buffers to
    // what the cycle needs, as a game's first frames of an effect do.
    warmUp(system, sample.warmUp);
    for (int i = 0; i < kMeasuredFrames; ++i) {
        system->update(kFrame);
        drawTree(root.get(), target);
    }
    long particles = 0;
    int measured = kMeasuredFrames;
    uint64_t allocations = 0;
    for (auto _ : state) {
        if (measured == kMeasuredFrames) {
            state.PauseTiming();
            warmUp(system, sample.warmUp);
            measured = 0;
            state.ResumeTiming();
        }
        const uint64_t before = bench::allocations();
        drawnFrame(system, root.get(), frame, target);
        allocations += bench::allocations() - before;
        particles += system->liveParticles();
        ++measured;
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["particles"] =
        benchmark::Counter(static_cast<double>(particles), benchmark::Counter::kAvgIterations);
    Assets::instance().reset();
    workers.setBands(machineBands);
}
BENCHMARK(BM_ParticleSampleFrame)
    ->ArgsProduct({benchmark::CreateDenseRange(0, static_cast<int>(std::size(kSamples)) - 1, 1),
                   {0, 2, 1}})
    ->Unit(benchmark::kMillisecond);

// One frame of a file far over the art budget (100000 particles of 1000 points, cut to 134
// when read), alive for a second, at 1024 x 768: what such a file costs a frame now.
void BM_OverBudgetParticleFrame(benchmark::State& state) {
    const std::string folder =
        (std::filesystem::temp_directory_path() / "gw-bench-over-budget").string();
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/over.plist")
        << "<plist><dict><key>maxParticles</key><integer>100000</integer>"
           "<key>startParticleSize</key><real>1000</real>"
           "<key>finishParticleSize</key><real>-1</real>"
           "<key>particleLifespan</key><real>1</real>"
           "<key>sourcePositionVariancex</key><real>400</real></dict></plist>";
    Assets::instance().reset();
    Assets::instance().addSearchPath(folder);
    SoftwareFrame frame;
    if (!frame.renderer) {
        state.SkipWithError("no software renderer");
        return;
    }
    const DrawTarget target = frame.target();
    Retained<Node> root(Node::create());
    ParticleSystem* system = centredSystem(root.get(), "over.plist");
    warmUp(system, 1);
    long particles = 0;
    for (auto _ : state) {
        drawnFrame(system, root.get(), frame, target);
        particles += system->liveParticles();
    }
    state.counters["particles"] =
        benchmark::Counter(static_cast<double>(particles), benchmark::Counter::kAvgIterations);
    Assets::instance().reset();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_OverBudgetParticleFrame)->Unit(benchmark::kMillisecond);

}  // namespace
