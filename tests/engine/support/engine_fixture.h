#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/core/scene/director.h"
#include "engine/core/scene/node.h"

namespace engine::testing_support {

inline constexpr double kFrame = 1.0 / 60;

// A clean engine per test: director, audio, ads and assets reset, the trace captured with the
// director's simulated clock.
class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    Director& director() { return Director::instance(); }
    // Makes `scene` (a fresh one when null) the running scene and runs its first frame.
    Scene* startScene(Scene* scene = nullptr);
    Scene* scene() const { return Director::instance().getRunningScene(); }
    // Runs `count` frames of 1/60 s.
    void frames(int count);
    // A sprite whose picture has a known size.
    Sprite* sprite(const std::string& picture, Size size);

    // Trace lines whose kind is `kind`, without the time in front.
    std::vector<std::string> traced(const std::string& kind) const;
    // All trace lines, time included.
    std::vector<std::string> traceLines() const;
    void clearTrace() { trace_.str(""); }

  private:
    std::ostringstream trace_;
};

// Frame number at which a trace line printed (its time in whole 1/60 s frames).
uint64_t frameOf(const std::string& traceLine);

}  // namespace engine::testing_support
