/*
 * Plays the bedroom through the helpers of RoomTest, dragging toys, binning waste, working the
 * tools and tapping the picture frame and the lamp. Two gates are checked: the tools come in only
 * after both the waste and the toys are dealt with, and the level is done only after the tools,
 * the frame and the lamp. SetUp opens the room once, and tests that loop over cases open it again
 * so that each case starts from an untidy room.
 */
#include <string>

#include "game/services/Hand_Indication.h"
#include "game/services/setting_panel.h"
#include "game/shared/globals.h"
#include "tests/game/rooms_fixture.h"

namespace {

using engine::Sprite;
using engine::Vec2;
using namespace rooms;

// A held toy rides 80 points above the finger, so sliding to a place minus this puts the toy
// itself on the place.
constexpr Vec2 kToyLift{0, 80};

class RoomBedroomTest : public RoomTest {
  protected:
    void SetUp() override {
        RoomTest::SetUp();
        openRoom(kBedroom);
    }
    // The opacity tells a place's state: 0 while empty and at rest, 150 while offered to a held
    // toy, 255 once filled.
    int placesAt(int opacity) const {
        int n = 0;
        for (int i = 0; i < Bedroom_Clean::kToyCount; ++i)
            n += bedroom().toyPlace(i)->getOpacity() == opacity;
        return n;
    }
    // The screen is 1024 points wide, so every button at 1100 or beyond counts as out of sight;
    // one button short of that is enough to fail.
    bool trayOffScreen() const {
        for (int t = 1; t <= room().toolCount(); ++t)
            if (room().toolButton(t)->getPositionX() < 1100) return false;
        return true;
    }
    // Needs both the flag in memory and the stored value in the trace. After the trace is cleared,
    // a flag left from an earlier run is not enough.
    bool levelDone() const {
        return isLevel_Done[kLevelBedroom] && traced("store \"isLevelDone0\" true");
    }
    // The middle of a sprite may lie under waste or a toy, so the point comes from pointOn.
    void tapOn(const Sprite* s) {
        const Vec2 p = pointOn(s);
        tap(p);
    }
};

TEST_F(RoomBedroomTest, AToyStaysOnlyOnItsOwnPlace) {
    const Sprite* toy = bedroom().dirtyToy(0);
    const Vec2 home = toy->getPosition();

    press(pointOn(toy));
    EXPECT_TRUE(room().isHolding());
    EXPECT_EQ(room().heldTool(), kHoldingToy);
    EXPECT_EQ(toy->getLocalZOrder(), 10);
    EXPECT_EQ(placesAt(150), Bedroom_Clean::kToyCount);  // every empty place shows faintly

    // Over another toy's place: it goes back home.
    slide(bedroom().toyPlace(1)->getPosition() - kToyLift);
    // Makes sure the toy really covers the wrong place; otherwise its return home would prove
    // nothing about whose place it is.
    ASSERT_TRUE(toy->getBoundingBox().containsPoint(bedroom().toyPlace(1)->getPosition()));
    lift();
    EXPECT_EQ(placesAt(0), Bedroom_Clean::kToyCount);
    wait(0.25);
    EXPECT_EQ(toy->getPosition(), home);
    EXPECT_EQ(toy->getLocalZOrder(), 1);
    EXPECT_EQ(bedroom().placedToys(), 0);

    // Over its own place: it settles there and the place shows the clean toy.
    press(pointOn(toy));
    slide(bedroom().toyPlace(0)->getPosition() - kToyLift);
    lift();
    // The other places fade out at the release, but this one stays faint during the 0.25 s in
    // which the toy settles.
    EXPECT_EQ(placesAt(150), 1);  // its own, until it is filled
    wait(0.25);
    EXPECT_EQ(toy->getPosition(), bedroom().toyPlace(0)->getPosition());
    EXPECT_EQ(toy->getOpacity(), 0);
    EXPECT_EQ(bedroom().toyPlace(0)->getOpacity(), 255);
    EXPECT_EQ(placesAt(0), Bedroom_Clean::kToyCount - 1);
    EXPECT_EQ(bedroom().placedToys(), 1);
    EXPECT_EQ(hintAt(0).smallSparkle->getPosition(), bedroom().toyPlace(0)->getPosition());

    // Neither the placed toy nor its place can be taken again.
    press(bedroom().toyPlace(0)->getPosition());
    // The toy now lies invisible at opacity 0 under the filled place, and a press there must not
    // pick it up.
    EXPECT_FALSE(room().isHolding());
    lift();
}

TEST_F(RoomBedroomTest, TheToolsWaitForBothTheWasteAndTheToys) {
    struct Case {
        const char* lastTask;
        bool toysLast;
    };
    for (const Case c : {Case{"toys", true}, Case{"waste", false}}) {
        SCOPED_TRACE(std::string("last task: ") + c.lastTask);
        openRoom(kBedroom);
        if (c.toysLast) {
            binAllWaste();
            wait(2.5);
            EXPECT_EQ(room().binSprite()->getPosition(), (Vec2{1500, 94}));  // the bin left
            // Leaves out the toy with the last index, the very one placed further down.
            placeAllToys(1);
        } else {
            placeAllToys();
            binAllWaste(1);
        }
        // Longer than the 2.2 s that suffice once both tasks are done, so the tray is missing
        // because of the open task and not for lack of time.
        wait(3.0);
        EXPECT_TRUE(trayOffScreen());

        if (c.toysLast)
            placeToy(Bedroom_Clean::kToyCount - 1);
        else
            binAllWaste();
        wait(2.2);
        EXPECT_TRUE(trayIsHome());
        EXPECT_EQ(room().binSprite()->getPosition(), (Vec2{1500, 94}));
    }
}

TEST_F(RoomBedroomTest, TheLevelEndsWithWhicheverComesLastOfTheToolsTheFrameAndTheLamp) {
    struct Case {
        const char* last;
        bool frameBefore, lampBefore;  // fixed before the fifth tool stage ends
    };
    // Each case leaves one thing for the end. In the first the frame is fixed early, the lamp is
    // not, and the level must end with the tap on the lamp.
    const Case cases[] = {{"lamp", true, false}, {"frame", false, true}, {"tools", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("last: ") + c.last);
        // The store line of the case before would otherwise satisfy levelDone and spoil the count
        // of one.
        clearTrace();
        openRoom(kBedroom);
        bringTrayIn();
        if (c.frameBefore) tapOn(bedroom().pictureFrameSprite());
        // Stops before the last tool, so that the early lamp tap falls between the fourth and the
        // fifth stage.
        for (int tool = 1; tool < room().toolCount(); ++tool) finishStage(tool);
        if (c.lampBefore) tapOn(bedroom().lampSprite());
        EXPECT_FALSE(levelDone());

        finishStage(room().toolCount());
        EXPECT_EQ(room().stagesDone(), 5);
        // Only in the case where the tools come last are both repairs made by now, so only there
        // does the fifth stage end the level.
        EXPECT_EQ(levelDone(), c.frameBefore && c.lampBefore);
        if (!c.frameBefore) tapOn(bedroom().pictureFrameSprite());
        if (!c.lampBefore) tapOn(bedroom().lampSprite());
        EXPECT_TRUE(levelDone());
        // Stored once, whichever of the three came last.
        EXPECT_EQ(countTrace("store \"isLevelDone0\" true"), 1);
        wait(0.2);
        EXPECT_TRUE(panel().settingsOpen);
        EXPECT_NE(hintAt(0).bigSparkle, nullptr);
    }
}

TEST_F(RoomBedroomTest, TheFrameAndTheLampAreFixedOnceEachWithASparkleAndNoSound) {
    const Sprite* frame = bedroom().pictureFrameSprite();
    const Sprite* lamp = bedroom().lampSprite();
    tapOn(frame);
    // 250 instead of 255 marks the frame as fixed, a difference hardly visible; the new picture is
    // what the player sees.
    EXPECT_EQ(frame->getOpacity(), 250);
    EXPECT_EQ(frame->getTexture(), "BD_frame_1.png");
    EXPECT_EQ(lamp->getOpacity(), 255);
    const int sparklesAfterFrame = sparkles();
    EXPECT_EQ(sparklesAfterFrame, 1);

    tapOn(frame);  // already fixed
    EXPECT_EQ(sparkles(), sparklesAfterFrame);

    tapOn(lamp);
    EXPECT_EQ(lamp->getTexture(), "BD_lamp_1.png");
    EXPECT_EQ(lamp->getOpacity(), 250);
    EXPECT_EQ(sparkles(), 2);
    EXPECT_FALSE(traced("tap button.mp3"));
    EXPECT_EQ(praises(), 0);
    EXPECT_FALSE(isLevel_Done[kLevelBedroom]);  // the tools are still to come
}

}  // namespace
