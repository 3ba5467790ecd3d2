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

struct FuzzTarget {
    const char* name;  // also the folder of its corpus and regressions
    int (*run)(const uint8_t*, size_t);
};
inline constexpr FuzzTarget kFuzzTargets[] = {
    {"script", fuzzScript},     {"store", fuzzStore},          {"plist", fuzzPlist},
    {"manifest", fuzzManifest}, {"png_header", fuzzPngHeader}, {"skeleton_json", fuzzSkeletonJson},
    {"atlas", fuzzAtlas},       {"sound", fuzzSound},
};

// Sends the engine's log and trace nowhere, so a target runs quietly and fast.
void quietEngine();
