// The readers of files that arrive from outside: the store, particle plists, the asset
// manifest, PNG headers, skeleton JSON and atlases.

#include <map>
#include <ostream>
#include <streambuf>
#include <string>

#include "engine/core/particles/internal/particle_config.h"
#include "engine/core/platform/assets.h"
#include "engine/core/platform/file_checks.h"
#include "engine/core/platform/picture_header.h"
#include "engine/core/platform/store.h"
#include "engine/core/platform/trace.h"
#include "engine/core/skeleton/atlas.h"
#include "engine/core/skeleton/skeleton_data.h"
#include "tests/fuzz/fuzz_targets.h"

namespace {
std::string text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

class NullBuffer : public std::streambuf {
  protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};
}  // namespace

void quietEngine() {
    static NullBuffer nothing;
    static std::ostream nowhere(&nothing);
    engine::trace::setSink(&nowhere);
}

int fuzzStore(const uint8_t* data, size_t size) {
    std::map<std::string, bool> values;
    const std::string problem = engine::parseStoreText(text(data, size), values);
    if (!problem.empty() && !values.empty()) __builtin_trap();  // a refused file yields nothing
    return 0;
}

int fuzzPlist(const uint8_t* data, size_t size) {
    quietEngine();
    std::string error;
    auto config = engine::parseParticleConfig(text(data, size), &error);
    if (!config && error.empty()) __builtin_trap();  // a refusal always says why
    return 0;
}

int fuzzManifest(const uint8_t* data, size_t size) {
    quietEngine();
    engine::Assets& assets = engine::Assets::instance();
    assets.reset();
    assets.loadManifestText(text(data, size), "fuzz.txt");
    for (const auto& [name, picture] : assets.manifest())
        if (!(picture.width > 0 && picture.height > 0)) __builtin_trap();
    // What one input read goes with it (else the fuzzer, seeing memory kept past an input,
    // runs it again to look for a leak).
    assets.reset();
    return 0;
}

// The PNG size reader and the header reader of every format decoded (and its budget check).
int fuzzPngHeader(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (auto picture = engine::readPngSizeFromBytes(bytes))
        if (!(picture->width >= 1 && picture->height >= 1)) __builtin_trap();
    const auto header = engine::readPictureHeader(bytes);
    if (header && !(header->width >= 1 && header->height >= 1)) __builtin_trap();
    if (engine::pictureRefusal(bytes).empty() && !header) __builtin_trap();  // decoded blind
    return 0;
}

int fuzzSkeletonJson(const uint8_t* data, size_t size) {
    engine::SkeletonData skeleton;
    std::string error;
    if (!engine::parseSkeletonJson(std::string_view(reinterpret_cast<const char*>(data), size), 1,
                                   skeleton, error) &&
        error.empty())
        __builtin_trap();  // a refusal always says why
    return 0;
}

int fuzzAtlas(const uint8_t* data, size_t size) {
    engine::Atlas atlas;
    std::string error;
    if (!engine::parseAtlas(std::string_view(reinterpret_cast<const char*>(data), size), atlas,
                            error) &&
        error.empty())
        __builtin_trap();
    return 0;
}

int fuzzSound(const uint8_t* data, size_t size) {
    const engine::FileCheck check =
        engine::checkSoundBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    // A refusal always says why; an accepted sound has no problem.
    if (check.readable != check.problem.empty()) __builtin_trap();
    return 0;
}
