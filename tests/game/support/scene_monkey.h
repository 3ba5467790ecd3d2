#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tests/game/support/game_fixture.h"
#include "tests/game/support/monkey_scenes.h"

// One scene and one of its seeds.
struct MonkeyCase {
    MonkeyScene scene;
    int seedNumber;
};
void PrintTo(const MonkeyCase& c, std::ostream* os);
std::string monkeyCaseName(const ::testing::TestParamInfo<MonkeyCase>& info);
// Each scene with as many seeds as the run asks for (GW_MONKEY_SEEDS).
std::vector<MonkeyCase> monkeyCases(const std::vector<MonkeyScene>& scenes);

// A child plays in one scene for a number of events (GW_MONKEY_EVENTS), walked back into it
// whenever it leaves; then input must be on, the back key must lead to the map, and the
// self-playing demo must still complete the level.
class SceneMonkeyTest : public GameTest, public ::testing::WithParamInterface<MonkeyCase> {
  protected:
    void SetUp() override;
    void childCanNeitherStickNorBreakTheScene();

  private:
    const MonkeyScene& scene() const { return GetParam().scene; }
    uint32_t seed() const;
    void towardsTheScene();
    bool backKeyLeadsToTheMap();
    bool demoCompletesTheLevel();
};
