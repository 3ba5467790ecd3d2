// One frame of the aquarium's skeletons: 4 tank fish, 4 bowl fish, 4 net fish and 4 sea
// animals, each advanced by a frame (pose, posed vertices) and asked for its box. Reports the
// heap allocations a steady frame makes (the goal is none). The real samples come after.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/core/platform/assets.h"
#include "engine/core/scene/ref.h"
#include "engine/core/skeleton/internal/polygon_triangles.h"
#include "engine/core/skeleton/skeleton.h"
#ifdef GW_HAVE_SDL
#include "engine/sdl/node_drawing.h"
#endif

// The counting operator new below hands out malloc'd memory that the matching delete frees;
// GCC cannot see that they belong together where both get inlined.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

std::atomic<long> allocations{0};

}  // namespace

void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60;

struct Placed {
    const char* file;
    const char* animation;
    float scaleX, scaleY;
};

// The game's preloaded fish (the fourth reuses the third's files) and its sea animals.
const Placed kFish[4] = {{"fish_1", "Idle_EB", 1, 1},
                         {"fish_2", "Idle_EB", 1, 1},
                         {"fish_3", "Idle_EB", 1, 1},
                         {"fish_3", "Idle_EB", 1, 1}};
const Placed kSeaAnimals[4] = {{"fish", "Idle_EB", -0.6f, 0.6f},
                               {"Octopus", "Animiation_1", 0.15f, 0.15f},
                               {"Star_Fish", "Animation_2", 1, 1},
                               {"Turtule", "Idle_EB", -0.2f, 0.2f}};

Retained<SkeletonAnimation> loaded(const Placed& p) {
    const std::string name = p.file;
    return Retained<SkeletonAnimation>(
        SkeletonAnimation::createWithFiles(name + ".json", name + ".atlas", 1.0f));
}

// The sixteen, each playing its animation; empty when the placeholder sets are missing.
std::vector<Retained<SkeletonAnimation>> aquariumSkeletons() {
    Assets::instance().addSearchPath(GW_PLACEHOLDER_DIR);
    std::vector<Retained<SkeletonAnimation>> preloaded, nodes;
    for (const Placed& p : kFish) preloaded.push_back(loaded(p));
    const float fishScales[3] = {0.3f, 0.15f, 0.25f};  // tank, bowl, net
    for (float scale : fishScales) {
        for (int i = 0; i < 4; ++i) {
            Retained<SkeletonAnimation> fish(SkeletonAnimation::createWithData(preloaded[i].get()));
            fish->setScale(i % 2 ? -scale : scale, scale);
            nodes.push_back(fish);
        }
    }
    for (const Placed& p : kSeaAnimals) {
        nodes.push_back(loaded(p));
        nodes.back()->setScale(p.scaleX, p.scaleY);
    }
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Placed& p = i < 12 ? kFish[i % 4] : kSeaAnimals[i - 12];
        if (!nodes[i]->data()->loaded || !nodes[i]->setAnimation(0, p.animation, true)) return {};
        nodes[i]->setPosition(100.0f + 50 * static_cast<float>(i),
                              200.0f + 20 * static_cast<float>(i % 5));
    }
    FramePool::instance().drain();
    return nodes;
}

void BM_AquariumSkeletonsFrame(benchmark::State& state) {
    auto nodes = aquariumSkeletons();
    if (nodes.empty()) {
        state.SkipWithError("placeholder skeletons missing: build the placeholder_assets target");
        return;
    }
    for (auto& n : nodes) n->update(kFrame);  // warm: every buffer at its size
    const long before = allocations.load();
    float sink = 0;
    for (auto _ : state) {
        for (auto& n : nodes) {
            n->update(kFrame);
            sink += n->getBoundingBox().size.width;
        }
        benchmark::DoNotOptimize(sink);
    }
    state.counters["allocations_per_frame"] = benchmark::Counter(
        static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(nodes.size()));
}
BENCHMARK(BM_AquariumSkeletonsFrame)->Unit(benchmark::kMicrosecond);

#ifdef GW_HAVE_SDL
// Drawing the sixteen into a 1024 x 768 picture with SDL's software renderer (what headless
// screenshots use); allocations here include SDL's own.
void BM_AquariumSkeletonsDrawn(benchmark::State& state) {
    auto nodes = aquariumSkeletons();
    if (nodes.empty()) {
        state.SkipWithError("placeholder skeletons missing: build the placeholder_assets target");
        return;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    {
        TextureCache textures(renderer, false);
        Retained<Scene> scene(Scene::create());
        for (auto& n : nodes) scene->addChild(n.get());
        FramePool::instance().drain();
        DrawTarget target;
        target.renderer = renderer;
        target.textures = &textures;
        target.designToPixels = stretchDesignOver({1024, 768}, 1024, 768);
        target.width = 1024, target.height = 768;
        target.clipCopies = true;
        drawTree(scene.get(), target);  // warm: textures loaded, buffers at their size
        const long before = allocations.load();
        for (auto _ : state) {
            for (auto& n : nodes) n->update(kFrame);
            drawTree(scene.get(), target);
            SDL_RenderFlush(renderer);
        }
        state.counters["allocations_per_frame"] =
            benchmark::Counter(static_cast<double>(allocations.load() - before) /
                               static_cast<double>(state.iterations()));
        long covered = 0;  // shows the skeletons really were drawn
        const auto* px = static_cast<const uint8_t*>(surface->pixels);
        for (int i = 0; i < surface->w * surface->h; ++i) covered += px[i * 4 + 3] > 0;
        state.counters["pixels_drawn"] = static_cast<double>(covered);
        scene->removeAllChildren();
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_AquariumSkeletonsDrawn)->Unit(benchmark::kMicrosecond);
#endif

// One frame of each real sample (more bones, colour, attachment and draw-order keys).
void BM_SampleSkeletonFrame(benchmark::State& state) {
    static const char* const kSamples[3][3] = {{"speedy-3.6", "speedy", "run"},
                                               {"spineboy-ess-3.8", "spineboy-ess", "run"},
                                               {"coin-pro-4.0", "coin-pro", "animation"}};
    const auto& sample = kSamples[state.range(0)];
    Assets::instance().addSearchPath(std::string(GW_SAMPLES_DIR) + "/" + sample[0]);
    const std::string name = sample[1];
    Retained<SkeletonAnimation> node(
        SkeletonAnimation::createWithFiles(name + ".json", name + ".atlas", 1.0f));
    FramePool::instance().drain();
    if (!node->data()->loaded || !node->setAnimation(0, sample[2], true)) {
        state.SkipWithError("sample skeleton missing");
        return;
    }
    state.SetLabel(name);
    node->update(kFrame);
    const long before = allocations.load();
    for (auto _ : state) {
        node->update(kFrame);
        benchmark::DoNotOptimize(node->getBoundingBox());
    }
    state.counters["allocations_per_frame"] = benchmark::Counter(
        static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_SampleSkeletonFrame)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// Reading a skeleton of N bones in a chain, each found by name as the next one's parent: the
// cost grows with the file, not its square (2000 is the budget's most).
void BM_ReadSkeletonOfManyBones(benchmark::State& state) {
    const int bones = static_cast<int>(state.range(0));
    std::string json = R"({"skeleton": {"spine": "3.8.99"}, "bones": [{"name": "b0"})";
    for (int i = 1; i < bones; ++i)
        json += ",{\"name\":\"b" + std::to_string(i) + "\",\"parent\":\"b" + std::to_string(i - 1) +
                "\"}";
    json += "]}";
    for (auto _ : state) {
        SkeletonData data;
        std::string error;
        benchmark::DoNotOptimize(parseSkeletonJson(json, 1.0f, data, error));
    }
    state.SetComplexityN(bones);
}
BENCHMARK(BM_ReadSkeletonOfManyBones)->Arg(250)->Arg(2000)->Unit(benchmark::kMillisecond);

// Cutting a clipping polygon of N corners into triangles, done once when a skeleton is bound:
// a star (every other corner pulled in) and, the worst case, one that crosses itself.
void BM_CutClippingPolygon(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const bool crossing = state.range(1) != 0;
    std::vector<float> xy;
    for (int i = 0; i < count; ++i) {
        const double turn = (crossing ? 2.0 * (count / 2 - 1) : 1.0) * i / count * 6.283185307;
        const double radius = crossing || i % 2 == 0 ? 30 : 20;
        xy.push_back(static_cast<float>(radius * std::cos(turn)));
        xy.push_back(static_cast<float>(radius * std::sin(turn)));
    }
    state.SetLabel(crossing ? "crossing itself" : "star");
    for (auto _ : state) benchmark::DoNotOptimize(cutIntoTriangles(xy.data(), count));
}
BENCHMARK(BM_CutClippingPolygon)->ArgsProduct({{39, 256}, {0, 1}})->Unit(benchmark::kMicrosecond);

}  // namespace
