/*
 * Plays each level end to end through the app: main screen, level map, cleaning, completion panel
 * and back to the map. The level's table row gives both the icon to tap and the clean icon
 * expected at the end.
 */
#include <string>

#include "engine/core/platform/log.h"
#include "game/shared/globals.h"
#include "game/shared/level_registry.h"
#include "tests/game/rooms_fixture.h"
#include "tests/game/support/screen_points.h"

namespace {

using engine::Vec2;

class RoomFromMapTest : public RoomTest, public ::testing::WithParamInterface<RoomCase> {};

TEST_P(RoomFromMapTest, EachLevelPlaysFromTheLevelMapToItsEndAndTheMapShowsItClean) {
    const RoomCase& c = GetParam();
    const LevelRow& row = levelRow(c.level);
    startApp();
    ASSERT_TRUE(waitUntil([&] { return takesTouches("Main_Screen"); }, 5));
    wait(1.0);
    tap(kPlayButton);
    ASSERT_TRUE(waitUntil([&] { return takesTouches("Level_Screen"); }, 5));

    tap(row.icon);
    ASSERT_TRUE(waitUntil([&] { return takesTouches(c.scene); }, 5));
    EXPECT_TRUE(traced(std::string("scene ") + c.scene + " crossfade 1.000"));
    // The room was reached through the map, not openRoom(), so the test sets this itself before
    // using the fixture's helpers.
    current = &c;

    bringTrayIn();
    for (int tool = 1; tool <= room().toolCount(); ++tool) finishStage(tool);
    // The bedroom has two more things to tap after its tool stages.
    if (c.hasToys) {
        for (const engine::Sprite* s : {bedroom().pictureFrameSprite(), bedroom().lampSprite()}) {
            const Vec2 p = pointOn(s);
            tap(p);
        }
    }
    const std::string key = engine::format("isLevelDone%d", c.level);
    EXPECT_TRUE(traced("store \"" + key + "\" true"));
    EXPECT_TRUE(isLevel_Done[c.level]);

    // The level-complete panel's pulsing button leads back to the map, which shows it clean.
    wait(1.0);
    tap(kPanelLevelMapButton);
    ASSERT_TRUE(waitUntil([&] { return takesTouches("Level_Screen"); }, 3));
    // The dump is read through the trace, so older lines must go first or an earlier mention of
    // the icon could satisfy the check.
    clearTrace();
    host().dump();
    EXPECT_TRUE(traced(std::string("\"") + row.cleanIcon + "\""));
}

INSTANTIATE_TEST_SUITE_P(Rooms, RoomFromMapTest,
                         ::testing::Values(kBedroom, kBathroom, kKitchen, kDiningHall),
                         [](const auto& info) { return roomCaseName(info.param); });

}  // namespace
