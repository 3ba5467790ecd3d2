#include <string>

#include "engine/core/platform/log.h"
#include "game/shared/globals.h"
#include "tests/game/rooms_fixture.h"

namespace {

using engine::Vec2;

constexpr Vec2 kPlayButton{695, 367};
constexpr Vec2 kLevelMapButton{60, 605};

struct MapCase {
    RoomCase room;
    Vec2 icon;
    int iconNumber;
};

void PrintTo(const MapCase& c, std::ostream* os) {
    *os << c.room.scene;
}

class RoomFromMapTest : public RoomTest, public ::testing::WithParamInterface<MapCase> {};

TEST_P(RoomFromMapTest, EachLevelPlaysFromTheLevelMapToItsEndAndTheMapShowsItClean) {
    const MapCase& c = GetParam();
    startApp();
    ASSERT_TRUE(waitUntil([&] { return takesTouches("Main_Screen"); }, 5));
    wait(1.0);
    tap(kPlayButton.x, kPlayButton.y);
    ASSERT_TRUE(waitUntil([&] { return takesTouches("Level_Screen"); }, 5));

    tap(c.icon.x, c.icon.y);
    ASSERT_TRUE(waitUntil([&] { return takesTouches(c.room.scene); }, 5));
    EXPECT_TRUE(traced(std::string("scene ") + c.room.scene + " crossfade 1.000"));
    current = &c.room;

    bringTrayIn();
    for (int tool = 1; tool <= room().toolCount(); ++tool) finishStage(tool);
    if (c.room.hasToys) {
        for (const engine::Sprite* s : {bedroom().pictureFrameSprite(), bedroom().lampSprite()}) {
            const Vec2 p = pointOn(s);
            tap(p.x, p.y);
        }
    }
    const std::string key = engine::format("isLevelDone%d", c.room.level);
    EXPECT_TRUE(traced("store \"" + key + "\" true"));
    EXPECT_TRUE(isLevel_Done[c.room.level]);

    // The level-complete panel's pulsing button leads back to the map, which shows it clean.
    wait(1.0);
    tap(kLevelMapButton.x, kLevelMapButton.y);
    ASSERT_TRUE(waitUntil([&] { return takesTouches("Level_Screen"); }, 3));
    clearTrace();
    host().dump();
    EXPECT_TRUE(traced(engine::format("\"LS_Icon_Clean_%d.png\"", c.iconNumber)));
}

INSTANTIATE_TEST_SUITE_P(Rooms, RoomFromMapTest,
                         ::testing::Values(MapCase{kBedroom, {256, 459}, 1},
                                           MapCase{kBathroom, {769, 458}, 3},
                                           MapCase{kKitchen, {810, 219}, 6},
                                           MapCase{kDiningHall, {215, 219}, 4}),
                         [](const auto& info) { return roomCaseName(info.param.room); });

}  // namespace
