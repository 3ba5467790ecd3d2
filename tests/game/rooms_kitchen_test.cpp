/*
 * Plays the kitchen's waste stage from first drop to last, checking that each binned object earns
 * praise and a sparkle and that the last one brings the tray.
 */
#include "tests/game/rooms_fixture.h"

namespace {

using engine::Vec2;

class RoomKitchenTest : public RoomTest {
  protected:
    void SetUp() override {
        RoomTest::SetUp();
        openRoom(kKitchen);
    }
};

TEST_F(RoomKitchenTest, EveryObjectThatLandsInTheBinIsPraisedAndTheTwentyFirstEndsTheWaste) {
    ASSERT_EQ(room().wasteCount(), 21);
    dropWasteAt(0, {500, 600});  // outside: no praise, back home
    settle();
    EXPECT_EQ(praises(), 0);

    for (int i = 0; i < 20; ++i) {
        binWaste(i);
        EXPECT_EQ(praises(), i + 1);
    }
    // One object is left, so even a long wait must not move the bin.
    wait(3.0);
    EXPECT_EQ(room().binSprite()->getPosition(), (Vec2{946, 94}));
    EXPECT_GT(room().toolButton(1)->getPositionX(), 1100);

    binWaste(20);
    EXPECT_EQ(praises(), 21);
    // Praise comes with the drop, the sparkle only on landing, hence the wait.
    wait(0.6);
    EXPECT_EQ(sparkles(), 21);  // one as each object lands
    waitForTray();
    EXPECT_EQ(room().binSprite()->getPosition(), (Vec2{1500, 94}));
}

}  // namespace
