#pragma once

// The real exported files some tests read live beside the checkout, in ../shared/, never in
// the project. On a clone without them such a test is skipped with a message naming the
// folder; GW_REQUIRE_SAMPLES=1 (set by .ci/run, which always has them) makes it fail instead.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace gw_samples {

// The folder of one kind of samples: "skeleton-samples" or "particle-samples".
inline std::string folder(const char* kind) {
    return std::string(GW_SOURCE_DIR) + "/../shared/" + kind;
}

// Empty when the folder is there; otherwise what the skip or failure says.
inline std::string missing(const char* kind) {
    const std::string path = folder(kind);
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return {};
    return "needs the real samples in " + std::filesystem::weakly_canonical(path, ec).string() +
           " (../shared/" + kind + " beside the checkout), which is not there";
}

inline bool required() {
    const char* value = std::getenv("GW_REQUIRE_SAMPLES");
    return value && std::string(value) == "1";
}

}  // namespace gw_samples

// At the top of a test that reads ../shared/KIND: skips it, naming the folder, when that is
// missing (fails instead under GW_REQUIRE_SAMPLES=1).
#define GW_NEEDS_SAMPLES(kind)                                                 \
    do {                                                                       \
        if (const std::string why = gw_samples::missing(kind); !why.empty()) { \
            if (gw_samples::required()) FAIL() << why;                         \
            GTEST_SKIP() << why;                                               \
        }                                                                      \
    } while (false)
