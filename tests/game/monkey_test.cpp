#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/scene/director.h"
#include "engine/headless/host.h"
#include "game/app/java_stand_ins.h"
#include "tests/game/support/child_monkey.h"
#include "tests/game/support/game_fixture.h"
#include "tests/game/support/input_watch.h"
#include "tests/game/support/monkey_scenes.h"
#include "tests/game/support/screen_points.h"

namespace {

constexpr double kPlaySeconds = 12 * 60;
// Longer than any screen's own input pause (a transition plus a new screen's first second).
constexpr double kLongestInputGap = 5.0;
constexpr double kIdleAfterPlay = 3.0;
constexpr double kWayHomeSeconds = 20.0;

// The title screen, the map and every level's scene.
std::set<std::string> gameScreens() {
    std::set<std::string> names;
    for (const MonkeyScene& scene : monkeyScenes()) names.insert(scene.name);
    return names;
}
const std::set<std::string> kScreens = gameScreens();

class MonkeyTest : public GameTest, public ::testing::WithParamInterface<uint32_t> {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        registerJavaStandIns();
        options.seed = GetParam();
    }

    // Presses the back key now and then until the title screen runs.
    bool backKeyLeadsHome() {
        const double until = engine::Director::instance().time() + kWayHomeSeconds;
        while (runningSceneName() != "Main_Screen") {
            if (engine::Director::instance().time() > until) return false;
            back();
            wait(0.5);
        }
        return true;
    }
};

TEST_P(MonkeyTest, ChildCanNeitherStickNorBreakTheGame) {
    startApp();
    InputWatch watch(host());
    const std::set<std::string>& screensSeen = watch.screensSeen;
    ChildMonkey(host(), GetParam()).playFor(kPlaySeconds);

    EXPECT_LE(watch.longestOff, kLongestInputGap) << "input off " << watch.longestOffWhere;
    // Only the game's screens ever ran, and play got into the rooms, or the run proves little.
    EXPECT_TRUE(
        std::includes(kScreens.begin(), kScreens.end(), screensSeen.begin(), screensSeen.end()));
    EXPECT_GE(std::count_if(screensSeen.begin(), screensSeen.end(),
                            [](const std::string& s) { return s.ends_with("_Clean"); }),
              2);

    wait(kIdleAfterPlay);
    EXPECT_TRUE(inputOn()) << "on " << runningSceneName();
    ASSERT_NE(runningScene(), nullptr);
    EXPECT_TRUE(kScreens.count(runningSceneName())) << runningSceneName();

    ASSERT_TRUE(backKeyLeadsHome()) << "stuck on " << runningSceneName();
    wait(2.0);
    clearTrace();
    tap(kPlayButton);
    wait(2.0);
    EXPECT_EQ(runningSceneName(), "Level_Screen") << trace();
}

INSTANTIATE_TEST_SUITE_P(MonkeySeeds, MonkeyTest, ::testing::Values(1u, 7u, 42u, 2024u));

}  // namespace
