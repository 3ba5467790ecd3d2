// Real exported skeletons (three format versions) read from the shared samples folder.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/platform/assets.h"
#include "engine/core/skeleton/skeleton.h"
#include "tests/engine/support/engine_fixture.h"
#include "tests/support/shared_samples.h"

namespace engine {
namespace {

using testing_support::EngineTest;

// Built from the GW_SOURCE_DIR macro at compile time; the folder is a sibling of that directory,
// not inside it.
const std::string kSamples = std::string(GW_SOURCE_DIR) + "/../shared/skeleton-samples";

struct Sample {
    const char* folder;
    const char* name;
    std::vector<std::pair<const char*, float>> animations;  // name, duration
    // Relative to the skeleton's own origin in the setup pose, so the test adds the node's
    // position before comparing corners.
    Rect setupBox;  // the packed region rectangles' corners, worked out apart from the engine
};

// Durations are given to at most four decimals, which the 1e-3 tolerance absorbs. An animation of
// length 0, such as "aim", must still be present.
const Sample kSampleSets[] = {
    {"speedy-3.6",
     "speedy",
     {{"run", 0.8667f}, {"run-linear", 0.8667f}, {"run-rough", 0.8f}},
     {-95.45f, -18.78f, 196.01f, 305.44f}},
    {"spineboy-ess-3.8",
     "spineboy-ess",
     {{"aim", 0},
      {"death", 4.9333f},
      {"hit", 0.3333f},
      {"idle", 1.6667f},
      {"jump", 1.3333f},
      {"run", 0.6667f},
      {"shoot", 0.4f},
      {"walk", 1}},
     {-221.22f, -8.55f, 470.65f, 731.54f}},
    {"coin-pro-4.0", "coin-pro", {{"animation", 2.6667f}}, {-150.50f, -193.95f, 449.65f, 388.90f}},
};

class SkeletonSamples : public EngineTest {};

TEST_F(SkeletonSamples, LoadQuietlyWithTheirAnimationsAndSetupBox) {
    GW_NEEDS_SAMPLES("skeleton-samples");
    for (const Sample& s : kSampleSets) {
        SCOPED_TRACE(s.folder);
        Assets::instance().addSearchPath(kSamples + "/" + s.folder);
        // Cleared just before loading, so a log line found below comes from this sample.
        clearTrace();
        auto* node = SkeletonAnimation::createWithFiles(std::string(s.name) + ".json",
                                                        std::string(s.name) + ".atlas", 1.0f);
        EXPECT_TRUE(node->data()->loaded);
        EXPECT_TRUE(traced("log").empty()) << traced("log")[0];
        for (const auto& [name, duration] : s.animations) {
            // Stops the test here, because at() on the next line would throw for a missing name.
            ASSERT_TRUE(node->data()->animations.count(name)) << name;
            EXPECT_NEAR(node->data()->animations.at(name), duration, 1e-3) << name;
        }
        // With each listed name found above, an equal count rules out extra animations.
        EXPECT_EQ(node->data()->animations.size(), s.animations.size());
        if (std::string(s.name) == "spineboy-ess") {  // events and draw-order keys are kept
            const AnimationData* run = node->data()->findAnimation("run");
            ASSERT_TRUE(run);
            ASSERT_FALSE(run->events.empty());
            EXPECT_EQ(run->events[0].name, "footstep");
            EXPECT_FALSE(run->drawOrder.empty());
        }
        node->setPosition(300, 200);
        // No animation has been set, so this is the setup box moved by the position: for speedy
        // the left edge is -95.45 + 300 = 204.55 and the lower edge -18.78 + 200 = 181.22.
        const Rect box = node->getBoundingBox();
        EXPECT_NEAR(box.minX(), s.setupBox.minX() + 300, 0.5);
        EXPECT_NEAR(box.minY(), s.setupBox.minY() + 200, 0.5);
        EXPECT_NEAR(box.size.width, s.setupBox.size.width, 0.5);
        EXPECT_NEAR(box.size.height, s.setupBox.size.height, 0.5);
    }
}

}  // namespace
}  // namespace engine
