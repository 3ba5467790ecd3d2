#pragma once

#include <cstddef>
#include <cstdint>

// Every fuzz target: one input, any bytes; returns 0. A crash, a sanitizer report or a hang is
// the finding. The libFuzzer builds and the regression runner call the same functions.
int fuzzScript(const uint8_t* data, size_t size);
int fuzzStore(const uint8_t* data, size_t size);
int fuzzPlist(const uint8_t* data, size_t size);
int fuzzManifest(const uint8_t* data, size_t size);
int fuzzPngHeader(const uint8_t* data, size_t size);
int fuzzSkeletonJson(const uint8_t* data, size_t size);
int fuzzAtlas(const uint8_t* data, size_t size);
int fuzzSound(const uint8_t* data, size_t size);
#ifdef GW_HAVE_SDL
// Reading on to drawing, in SDL's software renderer.
int fuzzSkeletonDraw(const uint8_t* data, size_t size);
int fuzzAtlasDraw(const uint8_t* data, size_t size);
int fuzzParticleDraw(const uint8_t* data, size_t size);
#endif

struct FuzzTarget {
    const char* name;  // also the folder of its corpus and regressions
    int (*run)(const uint8_t*, size_t);
    // Real exports that seed it too: a folder of the shared samples and the files' extension
    // (tools/run_fuzz.sh reads the same table).
    const char* samples = nullptr;
    const char* extension = nullptr;
};
inline constexpr FuzzTarget kFuzzTargets[] = {
    {"script", fuzzScript},
    {"store", fuzzStore},
    {"plist", fuzzPlist, "particle-samples", ".plist"},
    {"manifest", fuzzManifest},
    {"png_header", fuzzPngHeader},
    {"skeleton_json", fuzzSkeletonJson, "skeleton-samples", ".json"},
    {"atlas", fuzzAtlas, "skeleton-samples", ".atlas"},
    {"sound", fuzzSound},
#ifdef GW_HAVE_SDL
    {"skeleton_draw", fuzzSkeletonDraw, "skeleton-samples", ".json"},
    {"atlas_draw", fuzzAtlasDraw, "skeleton-samples", ".atlas"},
    {"particle_draw", fuzzParticleDraw, "particle-samples", ".plist"},
#endif
};

// Sends the engine's log and trace nowhere, so a target runs quietly and fast.
void quietEngine();
