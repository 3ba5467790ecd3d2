/*
 * Runs the shared scene monkey check once for each case that monkeyCases() builds from the scene
 * list.
 */
#include <gtest/gtest.h>

#include "tests/game/support/scene_monkey.h"

namespace {

TEST_P(SceneMonkeyTest, ChildCanNeitherStickNorBreakTheScene) {
    childCanNeitherStickNorBreakTheScene();
}

INSTANTIATE_TEST_SUITE_P(EveryScene, SceneMonkeyTest,
                         ::testing::ValuesIn(monkeyCases(monkeyScenes())), monkeyCaseName);

}  // namespace
