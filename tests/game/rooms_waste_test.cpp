/*
 * Checks the waste stage, from picking an object up to the bin's exit and the tray's arrival, and
 * then two rules shared with the dining hall: where the container arrow points and what a touch on
 * overlapping objects picks. The Frame suites take the values that differ between scenes from
 * their case tables. A release starts timed moves, so the tests wait before reading where things
 * ended up. A held object rides 30 points above the finger.
 */
#include <algorithm>
#include <string>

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
        // A button counts as off screen only when its whole box lies at x = 1024 or beyond; one
        // showing a sliver gives false.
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
    // Each case takes the next object, because a binned one is out of play.
    int object = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Sprite* s = room().wasteObject(object);
        const Vec2 home = s->getPosition();
        const Rect bin = room().binSprite()->getBoundingBox();
        const float halfWidth = s->getBoundingBox().size.width / 2;
        // The drop is given as a centre, so the gap is turned into an x. With the bin's left edge
        // at 900 and a half width of 40, gaps of -20, 0 and 1 give centres 880, 860 and 859, and
        // right edges 920, 900 and 899.
        const Vec2 at{bin.minX() - c.gap - halfWidth, binCentre().y};
        const int binnedBefore = room().binnedObjects();

        dropWasteAt(object, at);
        wait(0.5);

        if (c.binned) {
            // Landing makes the object a child of the bin, so the positions below are in the bin's
            // own coordinates. After a failed drop they are still the room's.
            EXPECT_EQ(s->getParent(), room().binSprite());
            // A binned object ends at 250 and a lying one stays at 255, which is enough to tell
            // them apart by opacity.
            EXPECT_EQ(s->getOpacity(), 250);
            EXPECT_EQ(room().binnedObjects(), binnedBefore + 1);
            // It has fallen to a random spot inside the bin, spun and shrunk.
            EXPECT_GE(s->getPositionX(), 45);
            EXPECT_LE(s->getPositionX(), 115);
            EXPECT_GE(s->getPositionY(), 68);
            EXPECT_LE(s->getPositionY(), 140);
            // Two full turns: the object ends upright, though its rotation reads 720 and not 0.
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
    // Read straight after the release, before the flight home can finish.
    EXPECT_NE(s->getPosition(), home);
    wait(0.25);
    EXPECT_EQ(s->getPosition(), home);
    EXPECT_EQ(s->getLocalZOrder(), 1);

    binWaste(0);
    EXPECT_EQ(s->getParent(), room().binSprite());
}

TEST_P(RoomWasteTest, TheLastObjectAndNotTheOneBeforeSendsTheBinOffAndBringsTheTools) {
    // The tools wait for the toys as well, so these are put away first and the waste alone decides
    // when the tray comes.
    if (GetParam().hasToys) placeAllToys();
    EXPECT_TRUE(trayOffScreen());
    binAllWaste(1);
    const int entriesBefore = entrySounds();
    // Longer than the 2.25 s the whole sequence takes below, so a start one object too early would
    // show.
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
    // The buttons arrive one after another, so the fifth is still far to the right when the first
    // is home.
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
    // The first pick showed its arrow at once; waiting here also rules out one that appears late.
    wait(0.2);
    EXPECT_EQ(arrow->getPosition(), kParked);
    lift();
}

INSTANTIATE_TEST_SUITE_P(Rooms, RoomWasteTest, ::testing::ValuesIn(kAllRooms),
                         [](const auto& info) { return roomCaseName(info.param); });

// --- shared by the rooms and the dining hall ---

// The arrow of an object's first pick points at the container it belongs in.
struct ArrowCase {
    RoomCase scene;
    int object;
    Vec2 arrowAt;
};
void PrintTo(const ArrowCase& c, std::ostream* os) {
    *os << c.scene.scene << " object " << c.object;
}

class FrameArrowTest : public RoomTest, public ::testing::WithParamInterface<ArrowCase> {};

// The drop at {500, 600} misses the containers, so both attempts begin with nothing put away.
// After one success the next pick must leave the arrow parked.
TEST_P(FrameArrowTest, TheContainerArrowShowsOnlyWhileNothingIsPutAway) {
    const ArrowCase& c = GetParam();
    openRoom(c.scene);
    const Sprite* arrow = hintAt(0).arrow;

    // A failed drop puts nothing away: the next pick points again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        press(pointOn(room().wasteObject(c.object)));
        EXPECT_EQ(arrow->getPosition(), c.arrowAt);
        EXPECT_FLOAT_EQ(arrow->getRotation(), 30);
        slide({500, 600});
        lift();
        EXPECT_EQ(arrow->getPosition(), kParked);
        settle();
    }
    binWaste(c.object);
    ASSERT_EQ(room().binnedObjects(), 1);

    // Any object but the binned one will do. For object 11 this is object 0, which belongs in the
    // basket, so one object in the bin also ends the arrow for the other container.
    const int other = c.object == 0 ? room().wasteCount() - 1 : 0;
    press(pointOn(room().wasteObject(other)));
    // Without this, a press that picked nothing would also leave the arrow parked and the check
    // would prove nothing.
    ASSERT_TRUE(room().isHolding());
    EXPECT_EQ(arrow->getPosition(), kParked);
    lift();
}

INSTANTIATE_TEST_SUITE_P(FrameScenes, FrameArrowTest,
                         ::testing::Values(ArrowCase{kBathroom, 0, {978, 187}},
                                           ArrowCase{kBedroom, 0, {978, 187}},
                                           ArrowCase{kKitchen, 0, {978, 187}},
                                           ArrowCase{kDiningHall, 0, {117, 155}},    // basket
                                           ArrowCase{kDiningHall, 11, {962, 170}}),  // bin
                         [](const auto& info) {
                             return roomCaseName(info.param.scene) + "_object" +
                                    std::to_string(info.param.object);
                         });

// A touch where two objects overlap picks both; the one with the higher index follows.
struct OverlapCase {
    RoomCase scene;
    // Both picked objects are raised to this, not just the one that follows the finger.
    int heldZOrder;
    bool restacksAll;  // a failed drop gives every lying object its index back as z-order
};
void PrintTo(const OverlapCase& c, std::ostream* os) {
    *os << c.scene.scene;
}

class FrameOverlapTest : public RoomTest, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(FrameOverlapTest, BothOverlappingObjectsArePickedAndTheHigherIndexFollows) {
    const OverlapCase& c = GetParam();
    openRoom(c.scene);
    // Two objects and a point on both and on nothing else that takes a touch.
    int low = -1, high = -1;
    Vec2 at;
    // A non-negative high means a pair was found and ends both loops.
    for (int i = 0; i < room().wasteCount() && high < 0; ++i) {
        for (int j = i + 1; j < room().wasteCount() && high < 0; ++j) {
            const Rect a = room().wasteObject(i)->getBoundingBox();
            const Rect b = room().wasteObject(j)->getBoundingBox();
            // These four values bound the area the boxes share. Boxes spanning x 100 to 180 and
            // 150 to 220 share 150 to 180, whose middle is 165.
            const float x0 = std::max(a.minX(), b.minX()), x1 = std::min(a.maxX(), b.maxX());
            const float y0 = std::max(a.minY(), b.minY()), y1 = std::min(a.maxY(), b.maxY());
            // Boxes that lie apart give a negative side and are dropped here too. A side of at
            // least 4 keeps the middle 2 points or more from every edge.
            if (x1 - x0 < 4 || y1 - y0 < 4) continue;
            const Vec2 p{(x0 + x1) / 2, (y0 + y1) / 2};
            bool onlyThese = true;
            // A third object under the point would be picked as well, and with a higher index it
            // would be the one to follow.
            for (int k = 0; k < room().wasteCount(); ++k)
                if (k != i && k != j && room().wasteObject(k)->getBoundingBox().containsPoint(p))
                    onlyThese = false;
            if (c.scene.hasToys)
                for (int k = 0; k < Bedroom_Clean::kToyCount; ++k)
                    if (bedroom().dirtyToy(k)->getBoundingBox().containsPoint(p)) onlyThese = false;
            if (onlyThese) low = i, high = j, at = p;
        }
    }
    // A layout without overlaps is no failure, so the case is skipped.
    if (high < 0) GTEST_SKIP() << "no two objects overlap in " << c.scene.scene;
    const Sprite* lower = room().wasteObject(low);
    const Sprite* higher = room().wasteObject(high);
    const Vec2 lowerHome = lower->getPosition();

    press(at);
    EXPECT_EQ(lower->getLocalZOrder(), c.heldZOrder);
    EXPECT_EQ(higher->getLocalZOrder(), c.heldZOrder);
    slide({500, 600});
    // The finger's y of 600 plus the 30 points it is carried above gives 630. The lower object is
    // picked too but must not move.
    EXPECT_EQ(higher->getPosition(), (Vec2{500, 630}));
    EXPECT_EQ(lower->getPosition(), lowerHome);
    lift();
    wait(0.25);
    EXPECT_EQ(higher->getParent(), &room());
    // With restacking, both objects get their own index back. Without it, only the one that was
    // carried returns to 1, and the other keeps the z-order it got when picked.
    if (c.restacksAll) {
        EXPECT_EQ(lower->getLocalZOrder(), low);
        EXPECT_EQ(higher->getLocalZOrder(), high);
    } else {
        EXPECT_EQ(lower->getLocalZOrder(), c.heldZOrder);
        EXPECT_EQ(higher->getLocalZOrder(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(FrameScenes, FrameOverlapTest,
                         // The bedroom's objects lie apart.
                         ::testing::Values(OverlapCase{kBathroom, 10, false},
                                           OverlapCase{kKitchen, 10, false},
                                           OverlapCase{kDiningHall, 50, true}),
                         [](const auto& info) { return roomCaseName(info.param.scene); });

}  // namespace
