#include "engine/core/platform/random.h"

#include <random>

namespace engine {
namespace {
std::mt19937& generator() {
    static std::mt19937 gen(20261223u);
    return gen;
}
}  // namespace

void seedRandom(uint32_t seed) {
    generator().seed(seed);
}
uint32_t random32() {
    return static_cast<uint32_t>(generator()());
}

int randomInt(int lo, int hi) {
    if (hi < lo) std::swap(lo, hi);
    // Rejection sampling keeps the draw uniform and the same on every standard library.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    uint64_t r;
    do {
        r = random32();
    } while (r >= limit);
    return static_cast<int>(lo + static_cast<int64_t>(r % span));
}

}  // namespace engine
