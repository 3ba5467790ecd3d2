#include <gtest/gtest.h>

#include "game/scenes/rooms/room_frame.h"
#include "game/shared/globals.h"
#include "game/shared/level_registry.h"
#include "game/shared/screen_layer.h"
#include "tests/game/support/game_fixture.h"

namespace {

class LevelTableTest : public GameTest {};

// Item i of a dirt list is pointed at by hint i, so no list may be longer than the hint
// indicators its room publishes; and those must be in place once the room is built.
TEST_F(LevelTableTest, EveryRoomsLongestDirtListFitsItsHintSlots) {
    showScene(engine::Scene::create());
    int rooms = 0;
    for (const LevelRow& row : levelRows()) {
        if (!row.create) continue;
        SCOPED_TRACE(row.scene);
        engine::Director::instance().replaceScene(row.create());
        host().frame();
        const Room_Clean* room = runningScreen<Room_Clean>();
        if (!room) continue;
        ++rooms;
        for (int tool = 1; tool <= room->toolCount(); ++tool)
            EXPECT_LE(room->dirtCount(tool), row.hints.count) << "tool " << tool;
        for (int i = 0; i < row.hints.count; ++i) EXPECT_NE(row.hints.slots[i], nullptr) << i;
        ASSERT_NE(row.panelSlot, nullptr);
        EXPECT_NE(*row.panelSlot, nullptr);
    }
    EXPECT_GE(rooms, 3);
}

}  // namespace
