// One simulated frame of a busy scene: every sprite loops through three eased steps, so each
// frame walks the tree, advances 500 sequences inside repeats and evaluates the easings. The
// cost of one active action is the frame's time over the sprites.
#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "engine/core/platform/assets.h"
#include "engine/core/scene/action.h"
#include "engine/core/scene/director.h"
#include "engine/core/scene/node.h"

namespace {

using namespace engine;

constexpr double kFrame = 1.0 / 60;

Scene* busyScene(int sprites) {
    Assets::instance().setManifestSize("bench-sprite", {64, 64});
    Scene* scene = Scene::create();
    for (int i = 0; i < sprites; ++i) {
        Sprite* s = Sprite::create("bench-sprite");
        s->setPosition(static_cast<float>(i % 32) * 32, static_cast<float>(i / 32) * 48);
        // Different lengths per sprite keep the steps from all ending in the same frame.
        const double stretch = 1.0 + 0.01 * (i % 17);
        s->runAction(
            repeatForever(sequence(easeBackOut(moveBy(0.5 * stretch, {12, 0})),
                                   easeBounceOut(scaleTo(0.4 * stretch, i % 2 ? 1.25f : 0.8f)),
                                   easeBackInOut(rotateBy(0.6 * stretch, 90)))));
        scene->addChild(s);
    }
    return scene;
}

void BM_FrameOfEasedSprites(benchmark::State& state) {
    Director& director = Director::instance();
    director.reset();
    const int sprites = static_cast<int>(state.range(0));
    director.runWithScene(busyScene(sprites));
    director.mainLoop(kFrame);  // the scene starts and its actions capture their start values
    const uint64_t before = bench::allocations();
    for (auto _ : state) director.mainLoop(kFrame);
    state.counters["allocs/frame"] = benchmark::Counter(
        static_cast<double>(bench::allocations() - before), benchmark::Counter::kAvgIterations);
    state.counters["ns/action"] =
        benchmark::Counter(static_cast<double>(sprites) * state.iterations(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * sprites);
    director.reset();
}
BENCHMARK(BM_FrameOfEasedSprites)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
