#include "game/services/Hand_Indication.h"
#include "game/shared/globals.h"
#include "game/shared/scale_rule.h"
#include "tests/game/rooms_fixture.h"

namespace {

using engine::Rect;
using engine::Sprite;
using engine::Vec2;

class RoomWasteTest : public RoomTest, public ::testing::WithParamInterface<RoomCase> {
  protected:
    void SetUp() override {
        RoomTest::SetUp();
        openRoom(GetParam());
    }
    int entrySounds() const { return countTrace("sound \"entry_Sound.mp3\""); }
    bool trayOffScreen() const {
        for (int t = 1; t <= room().toolCount(); ++t)
            if (room().toolButton(t)->getBoundingBox().minX() < 1024) return false;
        return true;
    }
};

TEST_P(RoomWasteTest, ADropCountsWhenTheBoxesMeetEvenAtTheirEdges) {
    struct Case {
        const char* what;
        float gap;  // between the object's right edge and the bin's left edge
        bool binned;
    };
    const Case cases[] = {{"overlapping by 20", -20, true},
                          {"edges touching", 0, true},
                          {"one point short", 1, false}};
    int object = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Sprite* s = room().wasteObject(object);
        const Vec2 home = s->getPosition();
        const Rect bin = room().binSprite()->getBoundingBox();
        const float halfWidth = s->getBoundingBox().size.width / 2;
        const Vec2 at{bin.minX() - c.gap - halfWidth, binCentre().y};
        const int binnedBefore = room().binnedObjects();

        dropWasteAt(object, at);
        wait(0.5);

        if (c.binned) {
            EXPECT_EQ(s->getParent(), room().binSprite());
            EXPECT_EQ(s->getOpacity(), 250);
            EXPECT_EQ(room().binnedObjects(), binnedBefore + 1);
            // It has fallen to a random spot inside the bin, spun and shrunk.
            EXPECT_GE(s->getPositionX(), 45);
            EXPECT_LE(s->getPositionX(), 115);
            EXPECT_GE(s->getPositionY(), 68);
            EXPECT_LE(s->getPositionY(), 140);
            EXPECT_FLOAT_EQ(s->getRotation(), 720);
            EXPECT_FLOAT_EQ(s->getScaleX(), 0.5f);
            EXPECT_EQ(s->getLocalZOrder(), 1);
        } else {
            EXPECT_EQ(s->getParent(), &room());
            EXPECT_EQ(s->getOpacity(), 255);
            EXPECT_EQ(room().binnedObjects(), binnedBefore);
            EXPECT_EQ(s->getPosition(), home);
            EXPECT_EQ(s->getLocalZOrder(), 1);
        }
        ++object;
    }
}

TEST_P(RoomWasteTest, AnObjectDroppedOutsideGoesHomeAndCanBeTakenAgain) {
    const Sprite* s = room().wasteObject(0);
    const Vec2 home = s->getPosition();
    dropWasteAt(0, {500, 600});
    EXPECT_NE(s->getPosition(), home);
    wait(0.25);
    EXPECT_EQ(s->getPosition(), home);
    EXPECT_EQ(s->getLocalZOrder(), 1);

    binWaste(0);
    EXPECT_EQ(s->getParent(), room().binSprite());
}

TEST_P(RoomWasteTest, TheLastObjectAndNotTheOneBeforeSendsTheBinOffAndBringsTheTools) {
    if (GetParam().hasToys) placeAllToys();
    EXPECT_TRUE(trayOffScreen());
    binAllWaste(1);
    const int entriesBefore = entrySounds();
    wait(3.0);
    EXPECT_EQ(room().binSprite()->getPosition(), (Vec2{946, 94}));
    EXPECT_TRUE(trayOffScreen());
    EXPECT_EQ(entrySounds(), entriesBefore);

    binAllWaste();  // the last one; the release took 0.25 s
    wait(0.7);      // 0.95 s after it: the bin has not moved yet
    EXPECT_EQ(room().binSprite()->getPosition(), (Vec2{946, 94}));
    EXPECT_TRUE(trayOffScreen());
    wait(0.65);  // 1.6 s: the bin is gone, the first button arriving
    EXPECT_EQ(room().binSprite()->getPosition(), (Vec2{1500, 94}));
    EXPECT_EQ(room().toolButton(1)->getPosition(), room().toolHomePosition(1));
    EXPECT_GT(room().toolButton(5)->getPositionX(), 1100);
    wait(0.65);  // 2.25 s: all five are home, each with its entry sound
    EXPECT_TRUE(trayIsHome());
    EXPECT_EQ(entrySounds(), entriesBefore + 5);
}

TEST_P(RoomWasteTest, TakingAnObjectHidesTheHandAndPointsAtTheBinUntilOneIsBinned) {
    const Sprite* hand = hintAt(0).hand;
    const Sprite* arrow = hintAt(0).arrow;
    EXPECT_EQ(hand->getOpacity(), 255);  // on its way from the first object to the bin

    press(pointOn(room().wasteObject(1)));
    EXPECT_EQ(countTrace("sound \"tap button.mp3\""), 1);
    EXPECT_EQ(room().wasteObject(1)->getLocalZOrder(), 10);
    EXPECT_EQ(hand->getOpacity(), 0);
    EXPECT_EQ(arrow->getPosition(), (Vec2{978, 187}));
    EXPECT_FLOAT_EQ(arrow->getRotation(), 30);
    slide(binCentre() - Vec2{0, 30});
    lift();
    EXPECT_EQ(arrow->getPosition(), kParked);  // every arrow goes when the finger lifts
    settle();

    press(pointOn(room().wasteObject(2)));
    wait(0.2);
    EXPECT_EQ(arrow->getPosition(), kParked);
    lift();
}

INSTANTIATE_TEST_SUITE_P(Rooms, RoomWasteTest, ::testing::ValuesIn(kAllRooms),
                         [](const auto& info) { return roomCaseName(info.param); });

}  // namespace
