/*
 * Plays the dish washing scene through its whole course: eight items from basket to machine, door
 * closed, wash, door opened, eight items back. Helpers inherited from MachineTest touch things
 * where they are drawn, and the tests then read the scene's state, much of it from sprite
 * opacities such as kDone, kActive or kLocked. The move counter runs through both halves, so it
 * stands at 8 when unloading starts and at 16 when the level is done. The last class repeats touch
 * checks with a banner squeezing the layer.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/platform/random.h"
#include "engine/core/platform/store.h"
#include "engine/core/scene/director.h"
#include "game/scenes/dishes/machine_autoplay.h"
#include "game/scenes/dishes/machine_plan.h"
#include "game/services/BridgeClass.h"
#include "game/services/Hand_Indication.h"
#include "game/services/setting_panel.h"
#include "game/shared/globals.h"
#include "tests/game/machine_fixture.h"

namespace {

using engine::Rect;
using engine::Sprite;
using engine::Vec2;
using namespace machine;

class MachineDishwashTest : public MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        openMachine();
    }
    int tapSounds() const { return countTrace("sound \"tap button.mp3\""); }
    // Completion has to show both in the in-memory flag and in the stored value, so losing either
    // one fails the tests that use this.
    bool levelMarkedDone() const {
        return isLevel_Done[kLevelDishWashing] &&
               engine::Director::instance().store().getBool("isLevelDone4");
    }
};

TEST_F(MachineDishwashTest, ItemsLoadInAnyOrderAnywhereOverTheZoneEachIntoItsOwnSlot) {
    // Drops at the zone's corners and centre: wherever the held item meets the zone.
    const Rect zone = scene().loadZoneSprite()->getBoundingBox();
    const Vec2 drops[] = {{zone.minX(), zone.minY()},
                          {zone.maxX(), zone.maxY()},
                          {zone.minX(), zone.maxY()},
                          {zone.maxX(), zone.minY()},
                          scene().loadZoneSprite()->getPosition()};
    const int order[] = {5, 2, 7, 0, 3, 6, 1, 4};
    for (int n = 0; n < kItemCount; ++n) {
        const int i = order[n];
        SCOPED_TRACE("item " + std::to_string(i));
        // The door is not in play yet: it keeps kDone through the loading and changes to kActive
        // only once the eighth item is in.
        EXPECT_EQ(scene().doorSprite()->getOpacity(), kDone);
        carry(i, drawn(drops[n % 5]));
        EXPECT_EQ(scene().moves(), n + 1);
        EXPECT_EQ(scene().basketItem(i)->getOpacity(), kGone);
        const Sprite* slot = scene().machineItem(i);
        EXPECT_EQ(slot->getOpacity(), kActive);
        EXPECT_EQ(slot->getPosition(), kItemPlaces[i].machineSlotPos);
        EXPECT_EQ(slot->getTexture(), "MD_MachineDirt_Items_" + std::to_string(i + 1) + ".png");
        EXPECT_EQ(scene().itemInHand(), nullptr);
        EXPECT_EQ(smallSparkles(), n + 1);
    }
    EXPECT_EQ(scene().doorSprite()->getOpacity(), kActive);
    for (int i = 0; i < kItemCount; ++i) EXPECT_EQ(scene().basketItem(i)->getOpacity(), 0);
}

TEST_F(MachineDishwashTest, TheDoorClosesOnlyWithAllEightInAndDoesNotOpenDuringTheWash) {
    loadAll({0, 1, 2, 3, 4, 5, 6});
    clearTrace();
    tapDoor();
    // Longer than a whole wash of 2.7 s, so a wash started with only seven items in would show in
    // the door's opacity and picture by now.
    wait(3);
    EXPECT_EQ(scene().doorSprite()->getOpacity(), kDone);
    EXPECT_EQ(scene().doorSprite()->getTexture(), kDoorOpenPicture);
    EXPECT_EQ(tapSounds(), 0);
    EXPECT_FLOAT_EQ(scene().machineSprite()->getScaleX(), 1);

    carry(7, zoneCentre());
    tapDoor();
    EXPECT_EQ(scene().doorSprite()->getOpacity(), kDone);
    EXPECT_EQ(scene().doorSprite()->getTexture(), kDoorClosedPicture);

    // The wash: after 0.5 s five squash-and-stretch wobbles of 0.4 s, 0.2 s back, then clean.
    struct Sample {
        double at;  // since the door was tapped
        float scaleX, scaleY;
    };
    // Wobble k starts at 0.5 + 0.4 * k. The first is widest at 0.7 and tallest at 0.9; the fifth
    // (k = 4) starts at 2.1, which gives 2.3 and 2.5, and the 0.2 s back ends at 2.7.
    const Sample samples[] = {{0.5, 1.0f, 1.0f}, {0.7, 1.1f, 0.9f}, {0.9, 0.9f, 1.1f},
                              {2.3, 1.1f, 0.9f}, {2.5, 0.9f, 1.1f}, {2.7, 1.0f, 1.0f}};
    double now = 0;
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.at);
        wait(s.at - now);
        now = s.at;
        EXPECT_NEAR(scene().machineSprite()->getScaleX(), s.scaleX, 0.01f);
        EXPECT_NEAR(scene().machineSprite()->getScaleY(), s.scaleY, 0.01f);
        // At 2.7 the wash is ending and a tap could already open the door, which would upset the
        // checks after the loop.
        if (s.at < 2.7) {
            // Taps during the wash change nothing.
            tapDoor();
            EXPECT_EQ(scene().doorSprite()->getOpacity(), kDone);
            EXPECT_EQ(scene().machineItem(0)->getTexture(), "MD_MachineDirt_Items_1.png");
        }
    }
    // Steps a little past the end of the wash so that the new state is in place. Being washed does
    // not start the unloading; that takes the next tap on the door.
    wait(0.05);
    EXPECT_EQ(scene().doorSprite()->getOpacity(), kWashed);
    EXPECT_FALSE(scene().unloading());
    for (int i = 0; i < kItemCount; ++i)
        EXPECT_EQ(scene().machineItem(i)->getTexture(),
                  "MD_MachineClean_Items_" + std::to_string(i + 1) + ".png");

    tapDoor();
    EXPECT_TRUE(scene().unloading());
    EXPECT_EQ(scene().doorSprite()->getOpacity(), kDone);
    EXPECT_EQ(scene().doorSprite()->getTexture(), kDoorOpenPicture);
}

// The hand shows each next step: from the basket into the machine, onto the full machine's
// door, onto the washed machine's door, and from the machine back to the basket.
TEST_F(MachineDishwashTest, TheHandPointsAtEachNextStep) {
    const Sprite* hand = hnd_MachineDish[0]->hand;
    // Whether the hand shows at p at some frame of the next `seconds`.
    auto showsAt = [&](Vec2 p, double seconds) {
        bool seen = false;
        // The window is played out even after a hit, so each call moves the clock on by the same
        // time. A second point is looked for in the window after that, so the hint must still be
        // running then.
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            host().frame();
            seen =
                seen || (hand->getOpacity() > 0 && std::fabs(hand->getPosition().x - p.x) < 0.5f &&
                         std::fabs(hand->getPosition().y - p.y) < 0.5f);
        }
        return seen;
    };
    const Vec2 basketItem0 = scene().basketItem(0)->getPosition();
    struct Step {
        const char* what;
        std::function<void()> play;
        std::vector<Vec2> handAt;
    };
    // Each step goes on from the state the one before it left, so their order cannot be changed.
    const Step steps[] = {
        {"at the start", [] {}, {basketItem0, kIntoMachineHint}},
        {"all eight loaded", [&] { loadAll(); }, {kCloseDoorHint}},
        {"washed",
         [&] {
             tapDoor();
             wait(2.8);
         },
         {kOpenDoorHint}},
        {"door opened", [&] { tapDoor(); }, {kIntoMachineHint, basketItem0}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.play();
        for (const Vec2& p : step.handAt) EXPECT_TRUE(showsAt(p, 1.8)) << p.x << ", " << p.y;
    }
    // Taking an item puts the hand away.
    press(pointOnSource(0));
    ASSERT_TRUE(scene().holding());
    // The finger is still down here, so the hand has to keep away for as long as the item is held;
    // only lift() ends the touch.
    EXPECT_FALSE(showsAt(basketItem0, 1.8));
    EXPECT_EQ(hand->getOpacity(), 0);
    lift();
}

TEST_F(MachineDishwashTest, AMissedDropGoesBackAndCanBeTakenAgainAfterThreeTenths) {
    struct Case {
        const char* phase;
        bool unloading;
    };
    const Case cases[] = {{"loading", false}, {"unloading", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        // The second case goes on from the first, which ended with item 3 in the machine.
        // loadAll() passes over that item, because its basket picture is no longer opaque, and
        // carries the other seven.
        if (c.unloading) reachUnloading();
        const Sprite* source = c.unloading ? scene().machineItem(3) : scene().basketItem(3);
        // While unloading, a missed item glides back to the middle of the load zone, not to its
        // own slot; while loading, it returns to its own basket place.
        const Vec2 home = c.unloading ? scene().loadZoneSprite()->getPosition()
                                      : scene().basketItem(3)->getPosition();
        const int movesBefore = scene().moves();
        const Vec2 from = pointOnSource(3);
        press(from);
        ASSERT_TRUE(scene().holding());
        const Sprite* held = scene().itemInHand();
        EXPECT_EQ(source->getOpacity(), 0);
        slide({500, 650});
        lift();

        EXPECT_EQ(scene().moves(), movesBefore);
        wait(0.2);
        EXPECT_NEAR(held->getPositionX(), home.x, 0.5f);
        EXPECT_NEAR(held->getPositionY(), home.y, 0.5f);
        wait(0.05);
        // Input is on again, but the source is still fading in.
        EXPECT_NE(source->getOpacity(), 255);
        // The same spot as the first press, about 0.25 s after the release: an item whose source
        // is not fully opaque yet cannot be taken. About 0.1 s later it can.
        tap(from);
        EXPECT_FALSE(scene().holding());
        wait(0.1);
        EXPECT_EQ(source->getOpacity(), 255);
        EXPECT_EQ(scene().itemInHand(), nullptr);  // the one that went back is gone
        carry(3, c.unloading ? basketCentre() : zoneCentre());
        EXPECT_EQ(scene().moves(), movesBefore + 1);
    }
}

TEST_F(MachineDishwashTest, ASuccessfulMoveIsPraisedExactlyWhenTheDrawIsEven) {
    int evens = 0, odds = 0;
    for (int i = 0; i < kItemCount; ++i) {
        // The draw that the release makes comes from the seeded source.
        const uint32_t seed = 100 + i;
        engine::seedRandom(seed);
        const bool even = engine::random32() % 2 == 0;
        (even ? evens : odds)++;
        SCOPED_TRACE("seed " + std::to_string(seed));

        const Vec2 from = pointOnSource(i);
        press(from);
        slide(zoneCentre());
        // Seeding again right before the release rewinds the source, so lift() draws the very
        // number looked at above, whatever press and slide may have drawn in between.
        engine::seedRandom(seed);
        clearTrace();
        lift();
        EXPECT_EQ(praises(), even ? 1 : 0);
        wait(0.25);
    }
    // Guards the test itself: if seeds 100 to 107 gave one parity only, half of the rule would go
    // untested.
    ASSERT_GT(evens, 0);
    ASSERT_GT(odds, 0);
    EXPECT_EQ(scene().moves(), kItemCount);
}

TEST_F(MachineDishwashTest, TheLevelCompletesOnTheSixteenthMoveAndThenNothingMoves) {
    reachUnloading();
    EXPECT_EQ(scene().moves(), 8);
    EXPECT_FALSE(levelMarkedDone());
    EXPECT_FALSE(stn_MachineDish->settingsOpen);
    EXPECT_EQ(bigSparkles(), 0);

    const int order[] = {6, 0, 4, 2, 7, 1, 5, 3};
    for (int n = 0; n < kItemCount; ++n) {
        const int i = order[n];
        SCOPED_TRACE("item " + std::to_string(i));
        EXPECT_FALSE(levelMarkedDone());
        carry(i, basketCentre());
        EXPECT_EQ(scene().moves(), 9 + n);
        EXPECT_EQ(scene().machineItem(i)->getOpacity(), kGone);
        const Sprite* back = scene().basketItem(i);
        EXPECT_EQ(back->getOpacity(), kLocked);
        EXPECT_EQ(back->getTexture(), "MD_BasketClean_Items_" + std::to_string(i + 1) + ".png");
        EXPECT_EQ(back->getPosition(), kItemPlaces[i].basketPos);
    }
    EXPECT_TRUE(levelMarkedDone());
    EXPECT_TRUE(stn_MachineDish->settingsOpen);
    EXPECT_EQ(bigSparkles(), 1);

    // Touches on every item, the door and the zone while the completion panel shows.
    wait(1);
    clearTrace();
    // 18 spots in all: zone, door, and the basket and machine place of each item. Basket places
    // are in layer coordinates and machine places in the machine's, hence the two conversions.
    std::vector<Vec2> spots{zoneCentre(), drawnFromMachine(scene().doorSprite()->getPosition())};
    for (int i = 0; i < kItemCount; ++i) {
        spots.push_back(drawn(scene().basketItem(i)->getPosition()));
        spots.push_back(drawnFromMachine(scene().machineItem(i)->getPosition()));
    }
    for (const Vec2& p : spots) {
        press(p);
        EXPECT_FALSE(scene().holding());
        slide(basketCentre());
        lift();
        // Waits out the input gap after a release; otherwise the next press could be ignored for
        // that reason alone and prove nothing.
        wait(0.25);
    }
    EXPECT_EQ(scene().moves(), 16);
    EXPECT_EQ(tapSounds(), 0);
    EXPECT_EQ(praises(), 0);
    EXPECT_EQ(scene().doorSprite()->getOpacity(), kDone);
    EXPECT_EQ(runningSceneName(), "Machine_Dishwash");
}

TEST_F(MachineDishwashTest, TheDemoPlaysTheSceneToItsEnd) {
    DemoFinger finger(host());
    finger.setDeadline(engine::Director::instance().time() + 120);
    EXPECT_TRUE(playRunningMachine(finger));
    EXPECT_TRUE(levelMarkedDone());
    EXPECT_EQ(scene().moves(), 16);
    // 2 * 8 + 2 = 18: one touch for each move and two for the door, so the demo has no touch to
    // spare.
    EXPECT_LE(finger.touches(), 2 * kItemCount + 2);
}

// Under a banner the layer is squeezed towards the top: the machine's door and items are hit
// where they are drawn, right up to their edges.
class MachineUnderBannerTest : public MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        options.frameSize = {1280, 720};
        showScene(engine::Scene::create());
        // The order matters: the listener has to be there before the banner commands, and the
        // banner before the scene is built. A banner of 90 in a frame 720 high leaves 630 / 720 =
        // 0.875, the scale checked below.
        BridgeClass::scaleAfterAd();  // the title screen's listener shows the banner
        std::string error;
        for (const char* line : {"ad-available home yes", "ad-height 90", "ad-banner home"})
            ASSERT_TRUE(host().runCommand(line, error)) << line << ": " << error;
        openMachine();
        ASSERT_FLOAT_EQ(scene().getScaleY(), 0.875f);
    }
    // A drawn point just inside (or just outside) the top edge of a machine child's box.
    Vec2 nearTopEdge(const Sprite* child, float inside) const {
        // The offset is applied in the machine's own coordinates and converted last; a positive
        // value lies below the top edge, a negative one above it. Horizontally the point is
        // centred.
        const Rect box = child->getBoundingBox();
        return drawnFromMachine({box.minX() + box.size.width / 2, box.maxY() - inside});
    }
};

TEST_F(MachineUnderBannerTest, TheMachinesChildrenAreHitWhereTheyAreDrawn) {
    loadAll();
    struct Case {
        const char* what;
        float inside;  // drawn points below the top edge; negative: above it
        bool hit;
    };
    // The miss has to come first: the hit closes the door and starts the wash, after which there
    // is no open door to miss.
    const Case doorCases[] = {{"just above the open door", -3, false},
                              {"just inside the open door", 3, true}};
    for (const Case& c : doorCases) {
        SCOPED_TRACE(c.what);
        const Vec2 p = nearTopEdge(scene().doorSprite(), c.inside);
        tap(p);
        EXPECT_EQ(scene().doorSprite()->getTexture(),
                  c.hit ? kDoorClosedPicture : kDoorOpenPicture);
    }
    wait(2.8);
    const Vec2 open = nearTopEdge(scene().doorSprite(), 3);
    tap(open);
    ASSERT_TRUE(scene().unloading());

    // Item 0's slot is the highest one: its top edge is free of the others.
    const Vec2 above = nearTopEdge(scene().machineItem(0), -3);
    tap(above);
    EXPECT_FALSE(scene().holding());
    const Vec2 inside = nearTopEdge(scene().machineItem(0), 3);
    press(inside);
    EXPECT_TRUE(scene().holding());
    EXPECT_EQ(scene().heldItem(), 0);
    slide(basketCentre());
    lift();
    wait(0.25);
    EXPECT_EQ(scene().basketItem(0)->getOpacity(), kLocked);

    // The demo takes over partway, with item 0 already back in the basket, and has to finish with
    // the other seven.
    DemoFinger finger(host());
    EXPECT_TRUE(playRunningMachine(finger));
    EXPECT_TRUE(isLevel_Done[kLevelDishWashing]);
}

}  // namespace
